/*
 * Maps a control's kind and tab index to the record slot it shows, or -1 when the index lies
 * outside that kind's range.
 */
#include "FieldSlots.h"

namespace FieldSlots {

int slotOf(ControlKind kind, int tab)
{
    const auto within = [tab](int low, int high) { return tab >= low && tab <= high; };
    switch (kind) {
    case ControlKind::CheckBox:
        // A check box with tab 33 gives -1, since 33 is past LastItem (32).
        return within(FirstItem, LastItem) ? tab : -1;
    case ControlKind::ComboBox:
        return within(CarType, EngineType) ? tab : -1;
    case ControlKind::OptionButton:
        return within(FirstService, LastService) ? tab : -1;
    case ControlKind::TextBox:
        return within(Licence, IdentityNumber) ? tab : -1;
    case ControlKind::Label:
        return within(FileNumber, CoverCount) ? tab : -1;
    default:
        return -1;
    }
}

} // namespace FieldSlots
