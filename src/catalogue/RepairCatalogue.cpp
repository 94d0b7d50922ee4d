#include "RepairCatalogue.h"

#include "core/ModelRange.h"
#include "platform/Colors.h"
#include "platform/ControlEvents.h"
#include "platform/DbSession.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QSqlRecord>
#include <QVariant>

const QStringList RepairCatalogue::WageEndings{"Oil service wage", "Inspection 1 wage",
                                               "Inspection 2 wage"};

namespace {
constexpr quint32 Blue = 0xFF0000;

QCheckBox* itemBox(const WindowContext& form, int box)
{
    return form.ui.check(box);
}

// Blue, not underlined and unticked; unticking runs the box's handler.
void restAndUntick(QCheckBox* box)
{
    setForeColour(box, colorFromBgr(Blue));
    QFont font = box->font();
    font.setUnderline(false);
    box->setFont(font);
    box->setChecked(false);
}
} // namespace

RepairCatalogue::RepairCatalogue(const WindowContext& form, ItemGrid& grid)
    : m_form(form)
    , m_grid(grid)
{}

void RepairCatalogue::connectHandlers()
{
    using ControlEvents::onSwitchedOn;
    onSwitchedOn(m_form.ui.option(1), [this] { option1Click(); });
    onSwitchedOn(m_form.ui.option(2), [this] { option2Click(); });
    onSwitchedOn(m_form.ui.option(3), [this] { option3Click(); });
}

Status RepairCatalogue::readItemTable(const QString& databasePath, const QString& table,
                                      ItemGrid& grid)
{
    // A connection that may write: its first read rolls back what a program killed in the middle
    // of a save left unfinished, where a read-only one would fail. It writes nothing else.
    DbSession session(databasePath);
    if (!session.isOpen())
        return Status::failure(
            session.failure() == DbSession::Failure::InUse
                ? session.error()
                : QStringLiteral("the database cannot be opened (%1)").arg(session.error()));
    QSqlQuery query = session.query();
    if (!session.exec(
            query,
            QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(session.quotedTable(table))))
        return Status::failure(session.error());
    const int columns = query.record().count();
    if (columns < ModelRange::ItemTableColumns)
        return Status::failure(QStringLiteral("it has %1 columns instead of %2")
                                   .arg(columns)
                                   .arg(ModelRange::ItemTableColumns));
    int row = 0;
    bool anyRow = false;
    while (row < ItemGrid::Rows && query.next()) {
        anyRow = true;
        const QVariant name = query.value(ItemGrid::Name);
        if (name.isNull() || name.toString().isEmpty())
            break;
        for (int column = 0; column < ModelRange::ItemTableColumns; ++column) {
            const QVariant value = query.value(column);
            grid.cell(row, column) = value.isNull() ? QStringLiteral("**") : value.toString();
        }
        ++row;
    }
    if (!anyRow)
        return Status::failure(QStringLiteral("it has no rows"));
    return Status::success();
}

void RepairCatalogue::loadRepairItems(const QString& table)
{
    m_grid.clear();
    const Status read = readItemTable(m_form.databasePath, table, m_grid);
    if (!read)
        m_grid.clear();
    for (int box = 1; box <= 32; ++box) {
        QCheckBox* check = itemBox(m_form, box);
        // Unticking runs the box's handler, which finds its line by the caption it still has.
        restAndUntick(check);
        const QString& name = m_grid.ofBox(box, ItemGrid::Name);
        check->setText(name.isEmpty() ? QString() : QString::number(box) + QLatin1Char('.') + name);
        if (check->text().isEmpty())
            check->setEnabled(false);
    }
    // Said after the pass, whose unticks write the total label.
    if (!read)
        m_form.ui.labelTotal->setText(
            QStringLiteral("The repair items of table \"%1\" cannot be loaded: %2.")
                .arg(table, read.error()));
}

void RepairCatalogue::applyServiceType(int serviceType)
{
    for (int box = 1; box <= 32; ++box) {
        QCheckBox* check = itemBox(m_form, box);
        restAndUntick(check);
        if (m_grid.ofBox(box, serviceType) == QLatin1String("v")) {
            check->setEnabled(true);
            const QString caption = check->text();
            if (std::any_of(WageEndings.begin(), WageEndings.end(),
                            [&](const QString& wage) { return caption.endsWith(wage); }))
                check->setChecked(true);
        } else {
            check->setEnabled(false);
        }
    }
}
