/*
 * Turns a StatisticsResult into flat rows of group, name, jobs, revenue and note for a table view,
 * and gives the same rows as text for a CSV file. setResult rebuilds every row inside one model
 * reset, always in this order: months, the undated row when those jobs are counted, the total,
 * services, items and models. data formats numbers in the current locale for display and gives the
 * raw numbers under Qt::UserRole; csvRows writes them without any formatting. Items carry no
 * revenue, so their revenue cell stays empty.
 */
#include "StatisticsTableModel.h"

#include "core/Counted.h"

#include <QLocale>

StatisticsTableModel::StatisticsTableModel(QObject* parent)
    : QAbstractTableModel(parent)
{}

QString StatisticsTableModel::sourceText(StatisticsResult::ItemSource source)
{
    switch (source) {
    case StatisticsResult::ItemSource::SavedLines:
        return QStringLiteral("lines saved with the jobs");
    case StatisticsResult::ItemSource::Catalogue:
        return QStringLiteral("ticked boxes, today's catalogue");
    case StatisticsResult::ItemSource::BoxNumber:
        return QStringLiteral("ticked boxes, no name known");
    case StatisticsResult::ItemSource::Mixed:
        return QStringLiteral("saved lines and today's catalogue");
    }
    // A value that no case handles gives an empty note.
    return QString();
}

void StatisticsTableModel::setResult(const StatisticsResult& result)
{
    // All rows are replaced between beginResetModel and endResetModel, so attached views drop
    // their old indexes together.
    beginResetModel();
    m_rows.clear();
    // Month names come from the C locale so that the rows read the same in any region; month 3 of
    // 2024 shows as "Mar 2024".
    const QLocale english = QLocale::c();
    for (const StatisticsResult::Month& month : result.months)
        m_rows.push_back({QStringLiteral("Month"),
                          QStringLiteral("%1 %2")
                              .arg(english.monthName(month.month, QLocale::ShortFormat))
                              .arg(month.year),
                          month.figure.jobs, month.figure.revenue, QString()});
    // Undated jobs get a row of their own only when the result counts them; otherwise the total
    // row mentions them in its note.
    if (result.undatedCounted)
        m_rows.push_back({QStringLiteral("Month"), QStringLiteral("undated"), result.undated.jobs,
                          result.undated.revenue, QStringLiteral("date cannot be read")});
    QString totalNote;
    // The note of the total gathers up to two remarks, undated jobs left out and jobs without a
    // total, joined by "; " when both apply.
    if (!result.undatedCounted && result.undated.jobs > 0)
        totalNote = QStringLiteral("%1 not placed")
                        .arg(counted(result.undated.jobs, QStringLiteral("undated job"),
                                     QStringLiteral("undated jobs")));
    if (result.withoutTotal > 0) {
        if (!totalNote.isEmpty())
            totalNote += QStringLiteral("; ");
        totalNote +=
            QStringLiteral("%1 without a total")
                .arg(counted(result.withoutTotal, QStringLiteral("job"), QStringLiteral("jobs")));
    }
    m_rows.push_back({QStringLiteral("Total"), result.period.caption(), result.total.jobs,
                      result.total.revenue, totalNote});
    for (const StatisticsResult::Line& service : result.services)
        m_rows.push_back({QStringLiteral("Service"), service.name, service.figure.jobs,
                          service.figure.revenue, QString()});
    for (const StatisticsResult::Item& item : result.topItems)
        m_rows.push_back(
            {QStringLiteral("Item"), item.name, item.uses, std::nullopt, sourceText(item.source)});
    for (const StatisticsResult::Line& model : result.models)
        m_rows.push_back({QStringLiteral("Model"), model.name, model.figure.jobs,
                          model.figure.revenue, QString()});
    endResetModel();
}

void StatisticsTableModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

int StatisticsTableModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int StatisticsTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant StatisticsTableModel::data(const QModelIndex& index, int role) const
{
    // An invalid index or a row past the end gives an empty value.
    if (!index.isValid() || index.row() >= rowCount())
        return QVariant();
    const Row& row = m_rows[std::size_t(index.row())];
    // Only the Jobs and Revenue columns carry a number; every other column gets nullopt.
    const std::optional<qint64> number = index.column() == Jobs      ? row.jobs
                                         : index.column() == Revenue ? row.revenue
                                                                     : std::nullopt;
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case Group:
            return row.group;
        case Name:
            return row.name;
        case Note:
            return row.note;
        default:
            // The default case takes the Jobs and Revenue columns; the current locale groups the
            // digits, so 12345 shows as "12,345" in an English locale.
            return number ? QLocale().toString(*number) : QString();
        }
    case Qt::UserRole:
        // The raw number for sorting or checking, and an empty QVariant for cells without one.
        return number ? QVariant(*number) : QVariant();
    case Qt::TextAlignmentRole:
        if (index.column() == Jobs || index.column() == Revenue)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant StatisticsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and roles other than display are left to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Group:
        return QStringLiteral("Group");
    case Name:
        return QStringLiteral("Name");
    case Jobs:
        return QStringLiteral("Jobs");
    case Revenue:
        return QStringLiteral("Revenue");
    case Note:
        return QStringLiteral("Note");
    default:
        return QVariant();
    }
}

int StatisticsTableModel::rowOf(const QString& group, const QString& name) const
{
    for (std::size_t k = 0; k < m_rows.size(); ++k) {
        // A linear search that returns the first match, so a name repeated within a group only
        // ever finds its earliest row.
        if (m_rows[k].group == group && m_rows[k].name == name)
            return int(k);
    }
    return -1;
}

std::vector<QStringList> StatisticsTableModel::csvRows() const
{
    std::vector<QStringList> rows{{QStringLiteral("Group"), QStringLiteral("Name"),
                                   QStringLiteral("Jobs"), QStringLiteral("Revenue"),
                                   QStringLiteral("Note")}};
    const auto plain = [](std::optional<qint64> number) {
        // Plain digits without group separators, so that 12345 is written as 12345 and a CSV
        // reader does not split it or read it as text.
        return number ? QString::number(*number) : QString();
    };
    for (const Row& row : m_rows)
        rows.push_back({row.group, row.name, plain(row.jobs), plain(row.revenue), row.note});
    return rows;
}
