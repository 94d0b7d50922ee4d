/*
 * Holds one model's catalogue items in a vector and shows them as a Qt table. Item numbers are
 * rewritten to the row order after every load, insert, remove and move. Edited cells are stored as
 * typed text and mark the model modified, while setItems clears that mark. The two amount columns
 * are worked out by CatalogueItem itself, with the decimal places given at construction.
 */
#include "CatalogueItemModel.h"

#include <QBrush>
#include <QPalette>

CatalogueItemModel::CatalogueItemModel(int decimalPlaces, QObject* parent)
    : QAbstractTableModel(parent)
    , m_places(decimalPlaces)
{}

// The load happens inside a reset, and the modified mark is cleared after it, so loaded items
// never count as an edit.
void CatalogueItemModel::setItems(std::vector<CatalogueItem> items)
{
    beginResetModel();
    m_items = std::move(items);
    renumber();
    endResetModel();
    m_modified = false;
}

std::vector<CatalogueItem> CatalogueItemModel::items() const
{
    return m_items;
}

// Row 0 gets item number 1, and so on down the table.
void CatalogueItemModel::renumber()
{
    for (std::size_t i = 0; i < m_items.size(); ++i)
        m_items[i].itemNo = int(i) + 1;
}

void CatalogueItemModel::changed()
{
    m_modified = true;
}

// Refused at MaxItems. Any row outside 0 to size, including the default -1, appends.
bool CatalogueItemModel::insertItem(int row)
{
    if (int(m_items.size()) >= MaxItems)
        return false;
    if (row < 0 || row > int(m_items.size()))
        row = int(m_items.size());
    beginInsertRows(QModelIndex(), row, row);
    CatalogueItem item;
    item.marks = {false, false, false};
    item.quantity = QStringLiteral("1");
    item.unitPrice = QStringLiteral("0");
    // A new item takes the first item's total factor, or "1" in an empty table.
    item.totalFactor = m_items.empty() ? QStringLiteral("1") : m_items.front().totalFactor;
    m_items.insert(m_items.begin() + row, item);
    renumber();
    endInsertRows();
    // Every item number below the new row shifts by one, so the whole number column is signalled.
    Q_EMIT dataChanged(index(0, ItemNumber), index(rowCount() - 1, ItemNumber));
    changed();
    return true;
}

void CatalogueItemModel::removeItem(int row)
{
    if (row < 0 || row >= int(m_items.size()))
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_items.erase(m_items.begin() + row);
    renumber();
    endRemoveRows();
    // An empty table has no rows to signal, and index(0) to index(-1) would not be valid indexes.
    if (!m_items.empty())
        Q_EMIT dataChanged(index(0, ItemNumber), index(rowCount() - 1, ItemNumber));
    changed();
}

// Only steps of +1 or -1 are taken, and both ends of the move must lie inside the table. Because
// the two rows are next to each other, swapping them is the same as moving one.
bool CatalogueItemModel::moveItem(int row, int step)
{
    const int to = row + step;
    if (row < 0 || to < 0 || row >= int(m_items.size()) || to >= int(m_items.size()) ||
        (step != 1 && step != -1))
        return false;
    // Qt counts the destination before the move: one further down when moving down.
    beginMoveRows(QModelIndex(), row, row, QModelIndex(), step > 0 ? to + 1 : to);
    std::swap(m_items[std::size_t(row)], m_items[std::size_t(to)]);
    renumber();
    endMoveRows();
    // Only the two rows that swapped get new numbers.
    Q_EMIT dataChanged(index(std::min(row, to), ItemNumber), index(std::max(row, to), ItemNumber));
    changed();
    return true;
}

int CatalogueItemModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

int CatalogueItemModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

// The three mark columns answer only the check-state role, as check boxes with no text. Apart from
// the fitted alignment, text columns left-align and the rest right-align. The computed amounts are
// drawn in the palette's disabled text colour.
QVariant CatalogueItemModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_items.size()))
        return {};
    const CatalogueItem& item = m_items[std::size_t(index.row())];
    const int column = index.column();
    if (column >= OilService && column <= Inspection2) {
        if (role == Qt::CheckStateRole)
            return item.marks[std::size_t(column - OilService)] ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    if (role == Qt::TextAlignmentRole && column != Name && column != PartNumber && column != Unit)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::ForegroundRole && (column == LineAmount || column == FactoredAmount))
        return QBrush(QPalette().color(QPalette::Disabled, QPalette::Text));
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (column) {
    case ItemNumber:
        return item.itemNo;
    case Name:
        return item.name;
    case PartNumber:
        return item.partNumber;
    case Quantity:
        return item.quantity;
    case Unit:
        return item.unit;
    case UnitPrice:
        return item.unitPrice;
    case LineAmount:
        return item.lineAmount(m_places);
    case TotalFactor:
        return item.totalFactor;
    case FactoredAmount:
        return item.factoredAmount(m_places);
    default:
        return {};
    }
}

bool CatalogueItemModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= int(m_items.size()))
        return false;
    CatalogueItem& item = m_items[std::size_t(index.row())];
    const int column = index.column();
    if (column >= OilService && column <= Inspection2) {
        if (role != Qt::CheckStateRole)
            return false;
        // The check state is accepted either as a Qt::CheckState or as its int value.
        item.marks[std::size_t(column - OilService)] =
            value.value<Qt::CheckState>() == Qt::Checked || value.toInt() == Qt::Checked;
    } else {
        if (role != Qt::EditRole)
            return false;
        // Cells are kept as typed; the rules check them when the catalogue is saved.
        const QString text = value.toString().trimmed();
        switch (column) {
        case Name:
            item.name = text;
            break;
        case PartNumber:
            item.partNumber = text;
            break;
        case Quantity:
            item.quantity = text;
            break;
        case Unit:
            item.unit = text;
            break;
        case UnitPrice:
            item.unitPrice = text;
            break;
        case TotalFactor:
            item.totalFactor = text;
            break;
        default:
            // The number and the amount columns cannot be set.
            return false;
        }
    }
    // The whole row is signalled, because the amounts depend on the quantity, price and factor
    // cells.
    Q_EMIT dataChanged(this->index(index.row(), 0), this->index(index.row(), ColumnCount - 1));
    changed();
    return true;
}

// Mark columns are checkable, the number and amount columns are read-only, and every other column
// is editable.
Qt::ItemFlags CatalogueItemModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const int column = index.column();
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (column >= OilService && column <= Inspection2)
        return flags | Qt::ItemIsUserCheckable;
    if (column == ItemNumber || column == LineAmount || column == FactoredAmount)
        return flags;
    return flags | Qt::ItemIsEditable;
}

QVariant CatalogueItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Rows are numbered from 1 at the side.
    if (orientation == Qt::Vertical)
        return section + 1;
    // The titles follow the order of the Column enum, one per column.
    static const char* const Titles[ColumnCount] = {
        "No.",        "Oil service", "Inspection 1", "Inspection 2",
        "Name",       "Part number", "Quantity",     "Unit",
        "Unit price", "Line amount", "Total factor", "Factored amount"};
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(Titles[section])
                                                 : QVariant();
}
