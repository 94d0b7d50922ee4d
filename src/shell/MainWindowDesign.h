#pragma once

#include "platform/ControlSpec.h"

#include <vector>

// The main window "Form1" as designed: every control in the window's control order (each frame
// followed at once by its contents), with its kind, caption or initial text, tab index, tag,
// position in twips and starting state.
namespace MainWindowDesign {

inline constexpr int ClientWidth = 13950; // twips
inline constexpr int ClientHeight = 9210;

const std::vector<ControlSpec>& controls();

} // namespace MainWindowDesign
