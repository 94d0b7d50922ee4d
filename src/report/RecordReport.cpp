#include "RecordReport.h"

#include "records/FieldSlots.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace {
// Where each data control's value goes in the table, and the tag it follows.
struct Placement {
    int line;
    const char* tag;
};

Placement placementOf(ControlKind kind, int tab)
{
    using K = ControlKind;
    switch (kind) {
    case K::ComboBox:
        if (tab == FieldSlots::CarType)
            return {6, "<CarType>:"};
        if (tab == FieldSlots::EngineType)
            return {7, "<EngingeType>:"};
        break;
    case K::OptionButton:
        if (tab >= FieldSlots::FirstService && tab <= FieldSlots::LastService)
            return {8, "<ServieMode>:"};
        break;
    case K::TextBox:
        switch (tab) {
        case FieldSlots::Licence:
            return {9, "<Vihicle_License>:"};
        case FieldSlots::Distance:
            return {10, "<RUN_KM>:"};
        case FieldSlots::CustomerName:
            return {12, "<NAME>:"};
        case FieldSlots::Telephone:
            return {13, "<TEL_Num>:"};
        case FieldSlots::Mobile:
            return {14, "<Mobile>:"};
        case FieldSlots::City:
            return {15, "<City>:"};
        case FieldSlots::Address:
            return {16, "<Adress>:"};
        case FieldSlots::IdentityNumber:
            return {17, "<ID>:"};
        }
        break;
    case K::Label:
        switch (tab) {
        case FieldSlots::FileNumber:
            return {2, "<Com_NUM>:"};
        case FieldSlots::RecordDate:
            return {3, "<Record_Date>:"};
        case FieldSlots::RecordTime:
            return {4, "<Record_Time>:"};
        case FieldSlots::CoverCount:
            return {5, "<Remove_Times>:"};
        }
        break;
    default:
        break;
    }
    return {-1, nullptr};
}
} // namespace

RecordReport::Table RecordReport::tableFromWindow(const FormControls& controls,
                                                  const QString& totalLine)
{
    Table table;
    table[0] = totalLine;
    table[1] = QStringLiteral("==============Vihicle_Data") + QString(107, QLatin1Char('='));
    // Controls arrive in inOrder order, so when two placed controls share a line, the later one
    // wins.
    for (const FormControl& control : controls.inOrder()) {
        const Placement place = placementOf(control.kind, control.tab);
        if (place.line < 0)
            continue;
        const QString tag = QLatin1String(place.tag);
        QObject* object = control.object;
        switch (control.kind) {
        case ControlKind::ComboBox:
            table[place.line] = tag + qobject_cast<QComboBox*>(object)->currentText();
            break;
        case ControlKind::OptionButton:
            if (auto* option = qobject_cast<QAbstractButton*>(object); option->isChecked())
                table[place.line] = tag + option->text();
            break;
        case ControlKind::TextBox: {
            const QString text = qobject_cast<QLineEdit*>(object)->text();
            // Only the customer's name is wrapped in brackets; for example, text X gives
            // "<NAME>:(X)".
            table[place.line] = control.tab == FieldSlots::CustomerName
                                    ? tag + QLatin1Char('(') + text + QLatin1Char(')')
                                    : tag + text;
            break;
        }
        case ControlKind::Label:
            table[place.line] = tag + qobject_cast<QLabel*>(object)->text();
            break;
        default:
            break;
        }
    }
    table[11] =
        QStringLiteral("-----------------------Custom_info") + QString(178, QLatin1Char('-'));
    return table;
}

QStringList RecordReport::compose(const Table& table, const std::array<QString, 36>& itemLines,
                                  int itemLineTop)
{
    QStringList report;
    report << QStringLiteral("=========FILE_START..") + table[2] + QString(74, QLatin1Char('='));
    for (const QString& line : table)
        report << line;
    report << QStringLiteral("=============Repair Item") + QString(85, QLatin1Char('='));
    // Items run from top down to 0, with top capped at 35, the array's last index. Top 2 gives
    // items 2, 1, 0 and a 24-line report (1 head + 18 + 1 + 3 + 1 foot); top -1 gives no items.
    for (int i = std::min(itemLineTop, int(itemLines.size()) - 1); i >= 0; --i)
        report << itemLines[std::size_t(i)];
    report << QStringLiteral("==========FILE_END..") + table[2] + QString(83, QLatin1Char('='));
    return report;
}

void RecordReport::write(QListWidget* list, const FormControls& controls, const QString& totalLine,
                         const std::array<QString, 36>& itemLines, int itemLineTop)
{
    // addItems appends, so reports build up below what the list already shows.
    list->addItems(compose(tableFromWindow(controls, totalLine), itemLines, itemLineTop));
}
