#pragma once

#include <QString>

// The kinds of controls a form is made of.
enum class ControlKind {
    Timer,
    CommonDialog,
    Frame,
    CommandButton,
    OptionButton,
    CheckBox,
    ComboBox,
    ListBox,
    TextBox,
    Label,
    Line,
    Picture,
    Menu,
    MenuEntry,
};

struct FontSpec {
    QString family{}; // empty: the form's font
    qreal points = 0;
    bool bold = false;
    bool italic = false;
};

namespace ControlFlag {
enum : unsigned {
    Disabled = 1u << 0,
    Hidden = 1u << 1,
    Border = 1u << 2,         // labels: single border
    Centred = 1u << 3,        // labels: centred text
    AutoSize = 1u << 4,       // labels: sized to their caption from the top-left corner
    Graphical = 1u << 5,      // buttons and options drawn with their own background
    MultiLine = 1u << 6,      // text boxes
    RightAligned = 1u << 7,   // labels
    Checkable = 1u << 8,      // menu entries that carry a checkmark
    Checked = 1u << 9,        // menu entries checked at creation
    WindowColours = 1u << 10, // window background and window text
    Beneath = 1u << 11,       // drawn beneath its overlapping siblings
    Stretch = 1u << 12,       // pictures stretched to their box
};
}

inline constexpr qint64 NoColour = -1;

// One control of a form's design. Positions are twips inside the parent (the window's client
// area when parent is empty). Lines run from (left, top) to (x2, y2).
struct ControlSpec {
    QString name{};
    ControlKind kind = ControlKind::Label;
    QString parent{};
    QString caption{};
    int tab = -1;
    QString tag{};
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    FontSpec font{};
    qint64 foreColour = NoColour;
    qint64 backColour = NoColour;
    unsigned flags = 0;
    int x2 = 0;
    int y2 = 0;
    int lineWidth = 1;
    QString picture{};      // resource path of a picture
    int interval = 0;       // timers, milliseconds
    QString captionLabel{}; // the label whose caption names this control
};
