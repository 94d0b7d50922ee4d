/*
 * Builds, once, a table with one Field per slot that gives the slot's database column, caption,
 * form control, report line and tag, and, for searchable slots, a search position and name.
 * fields() and field() hand out the static table; slotOfSearchPosition() and searchFieldNames()
 * look at the search positions, and displayName() turns a caption into a short label.
 */
#include "FieldTable.h"

#include <QRegularExpression>
#include <algorithm>

namespace FieldTable {

namespace {
std::vector<Field> makeFields()
{
    using namespace FieldSlots;
    // Every slot gets its own index; members that set, report or search never touch keep their
    // defaults from Field.
    std::vector<Field> table(Count);
    for (int slot = 0; slot < Count; ++slot)
        table[std::size_t(slot)].slot = slot;
    // Returning the Field lets report and search be chained onto set in one statement.
    const auto set = [&table](int slot, const char* column, const char* caption,
                              const char* control) -> Field& {
        Field& field = table[std::size_t(slot)];
        field.column = QLatin1String(column);
        field.caption = QString::fromUtf8(caption);
        field.control = QLatin1String(control);
        return field;
    };
    const auto report = [](Field& field, int line, const char* tag) -> Field& {
        field.reportLine = line;
        field.reportTag = QLatin1String(tag);
        return field;
    };
    const auto search = [](Field& field, int position, const char* name) {
        field.searchPosition = position;
        field.searchName = QLatin1String(name);
    };

    set(Sequence, "seq", "Sequence number", "");
    for (int box = FirstItem; box <= LastItem; ++box) {
        Field& item = table[std::size_t(box)];
        // Box 5 becomes column "item_05", caption "Item 5" and control "Check5".
        item.column = QStringLiteral("item_%1").arg(box, 2, 10, QLatin1Char('0'));
        item.caption = QStringLiteral("Item %1").arg(box);
        item.control = QStringLiteral("Check%1").arg(box);
    }
    report(set(CarType, "car_type", "1.CarType:", "Combo1"), 6, "<CarType>:");
    report(set(EngineType, "engine_type", "2.Engine_Type", "Combo2"), 7, "<EngingeType>:");
    search(report(set(Licence, "licence", "3.Vihicle_License", "Text1"), 9, "<Vihicle_License>:"),
           0, "Vihicle_License");
    search(report(set(Distance, "distance", "4.Run_Km", "Text2"), 10, "<RUN_KM>:"), 1, "Run_Km");
    report(set(37, "oil_service", "(1)Oil Service", "Option1"), 8, "<ServieMode>:");
    report(set(38, "inspection_1", "(2)Inspection_1", "Option2"), 8, "<ServieMode>:");
    report(set(39, "inspection_2", "(3)Inspection_2", "Option3"), 8, "<ServieMode>:");
    search(report(set(CustomerName, "customer_name", "NAME:", "Text3"), 12, "<NAME>:"), 2, "NAME");
    search(report(set(Telephone, "telephone", "TEL:", "Text4"), 13, "<TEL_Num>:"), 3, "TEL");
    search(report(set(Mobile, "mobile", "Mobile:", "Text5"), 14, "<Mobile>:"), 4, "Mobile");
    search(report(set(City, "city", "City:", "Text6"), 15, "<City>:"), 5, "City");
    search(report(set(Address, "address", "Adress:", "Text7"), 16, "<Adress>:"), 6, "Adress");
    search(report(set(IdentityNumber, "identity_no", "ID:", "Text8"), 17, "<ID>:"), 7, "ID");
    // Search positions run from 0 to 11, each used by one slot.
    search(report(set(FileNumber, "file_number", "FileNum:", "LabelCon_Num"), 2, "<Com_NUM>:"), 8,
           "Com_Num");
    search(report(set(RecordDate, "record_date", "Date:", "LabelDate"), 3, "<Record_Date>:"), 9,
           "Record_Date");
    search(report(set(RecordTime, "record_time", "Time:", "LabelTime"), 4, "<Record_Time>:"), 10,
           "Record_Time");
    search(report(set(CoverCount, "cover_count", "Remove-Record:", "LabelRemoveR"), 5,
                  "<Remove_Times>:"),
           11, "RemoveTimes");
    report(set(TotalLine, "total_line", "TOTAL", ""), 0, "");
    return table;
}
} // namespace

const std::vector<Field>& fields()
{
    // The table is built on the first call; the language makes that initialisation happen once
    // even with several threads.
    static const std::vector<Field> table = makeFields();
    return table;
}

const Field& field(int slot)
{
    // A slot outside the table makes at() throw std::out_of_range.
    return fields().at(std::size_t(slot));
}

int slotOfSearchPosition(int position)
{
    if (position < 0)
        return -1;
    // This is a linear scan, and the first slot with that position is returned.
    for (const Field& field : fields()) {
        if (field.searchPosition == position)
            return field.slot;
    }
    return -1;
}

QStringList searchFieldNames()
{
    std::vector<const Field*> searchable;
    for (const Field& field : fields()) {
        if (field.searchPosition >= 0)
            searchable.push_back(&field);
    }
    // Sorting by search position gives the names in position order, whatever the slot order.
    std::sort(searchable.begin(), searchable.end(),
              [](const Field* a, const Field* b) { return a->searchPosition < b->searchPosition; });
    QStringList names;
    for (const Field* field : searchable)
        names << field->searchName;
    return names;
}

QString displayName(int slot)
{
    QString name = field(slot).caption;
    static const QRegularExpression number(QStringLiteral("^\\d+\\."));
    static const QRegularExpression colon(QStringLiteral(":\\s*$"));
    // "3.Vihicle_License" becomes "Vihicle_License" and "NAME:" becomes "NAME"; "(1)Oil Service"
    // keeps its prefix because no digits and point start it.
    name.remove(number);
    name.remove(colon);
    return name.trimmed();
}

} // namespace FieldTable
