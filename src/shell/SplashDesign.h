#pragma once

#include "platform/ControlSpec.h"

#include <vector>

// The splash window "frmSplash" as designed: one frame holding the product name, the company,
// the logo, the prompt, the platform line and the version.
namespace SplashDesign {

inline constexpr int ClientWidth = 7380; // twips
inline constexpr int ClientHeight = 4245;

const std::vector<ControlSpec>& controls();

} // namespace SplashDesign
