/*
 * Table model over a vector of due entries. setEntries replaces the whole list in one reset and
 * removeEntry drops a single row. text() renders each cell and is shared by data(), the printout
 * and the CSV export. The date given with the entries decides which rows read as overdue.
 */
#include "DueListModel.h"

#include "core/JobFacts.h"

#include <QThreadPool>
#include <utility>

DueListModel::DueListModel(QObject* parent)
    : QAbstractTableModel(parent)
{}

QStringList DueListModel::headers()
{
    return {QStringLiteral("Licence"), QStringLiteral("Customer"), QStringLiteral("Telephone"),
            QStringLiteral("Mobile"),  QStringLiteral("Service"),  QStringLiteral("Due at"),
            QStringLiteral("Due on"),  QStringLiteral("State")};
}

void DueListModel::setEntries(std::vector<DueEntry> entries, QDate today)
{
    beginResetModel();
    // std::exchange moves the new entries in and the old ones out in one step, inside the reset
    // bracket, so views never see a half-replaced vector.
    std::vector<DueEntry> shown = std::exchange(m_entries, std::move(entries));
    m_today = today;
    endResetModel();
    // The rows shown before are let go of in a worker: for a million jobs that is hundreds of
    // thousands of rows, long enough to hold up the window.
    if (!shown.empty())
        QThreadPool::globalInstance()->start([rows = std::move(shown)] {});
}

void DueListModel::removeEntry(int row)
{
    // Out-of-range rows, including -1 from an invalid index, are ignored.
    if (row < 0 || row >= rowCount())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_entries.erase(m_entries.begin() + row);
    endRemoveRows();
}

int DueListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

int DueListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString DueListModel::text(int row, int column) const
{
    // No bounds check here: callers pass rows below rowCount().
    const DueEntry& entry = m_entries[std::size_t(row)];
    switch (column) {
    case Licence:
        return entry.licence;
    case Customer:
        return entry.customer;
    case Telephone:
        return entry.telephone;
    case Mobile:
        return entry.mobile;
    case Service:
        return JobFacts::serviceName(entry.due.service);
    case DueKm:
        // An entry without a due distance leaves the cell empty.
        return entry.due.dueKm ? ServiceDue::kmText(*entry.due.dueKm) + QStringLiteral(" KM")
                               : QString();
    case DueDate:
        return entry.due.dueDate ? ServiceDue::dayText(*entry.due.dueDate) : QString();
    case State:
        // A due date on or before the list's day is overdue; for example, due on the 3rd with the
        // list made on the 3rd. Otherwise the label says whether distance or months set the due
        // point.
        if (entry.due.dueDate && *entry.due.dueDate <= m_today)
            return QStringLiteral("overdue");
        return entry.due.distanceFirst ? QStringLiteral("due (distance, projected)")
                                       : QStringLiteral("due (months)");
    default:
        return QString();
    }
}

QVariant DueListModel::data(const QModelIndex& index, int role) const
{
    // Rows past the end get an empty value instead of reaching text().
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::DisplayRole)
        return text(index.row(), index.column());
    // Only the distance column is right-aligned, so its figures line up.
    if (role == Qt::TextAlignmentRole && index.column() == DueKm)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant DueListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Sections are checked against ColumnCount because headers() holds exactly ColumnCount names
    // and at() requires a valid index.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < ColumnCount)
        return headers().at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}
