/*
 * Describes the splash window as a list of control specifications: one top-level frame and six
 * controls whose parent is that frame. Those six are four labels in one font family, a stretched
 * logo picture and a plain prompt label. Labels flagged AutoSize are given no width or height.
 */
#include "SplashDesign.h"

using namespace ControlFlag;

namespace {
std::vector<ControlSpec> makeDesign()
{
    // This one family is shared by the four labels that carry a font; "Label1" has none and takes
    // the form's default.
    const QString ming = QString::fromUtf8("新細明體");
    const ControlKind Label = ControlKind::Label;
    return {
        {.name = "Frame1",
         .kind = ControlKind::Frame,
         .left = 120,
         .top = 60,
         .width = 7080,
         .height = 4050},
        {.name = "lblProductName",
         .kind = Label,
         .parent = "Frame1",
         .caption = "GARVEX SYSTEM",
         .left = 720,
         .top = 240,
         .font = {ming, 27.75, true, false},
         .flags = AutoSize},
        {.name = "lblCompanyProduct",
         .kind = Label,
         .parent = "Frame1",
         .caption = "JQM Corporation",
         .left = 3600,
         .top = 960,
         .font = {ming, 18, true, false},
         .flags = AutoSize},
        {.name = "imgLogo",
         .kind = ControlKind::Picture,
         .parent = "Frame1",
         .left = 120,
         .top = 795,
         .width = 3015,
         .height = 3105,
         .flags = Stretch,
         .picture = ":/images/logo.jpg"},
        {.name = "Label1",
         .kind = Label,
         .parent = "Frame1",
         .caption = "Press any key contiune....",
         .left = 3720,
         .top = 2040,
         .width = 2775,
         .height = 255},
        {.name = "lblPlatform",
         .kind = Label,
         .parent = "Frame1",
         .caption = "WIN2000,WINXP",
         .left = 4440,
         .top = 3240,
         .font = {ming, 15.75, true, false},
         .flags = AutoSize | RightAligned},
        {.name = "lblVersion",
         .kind = Label,
         .parent = "Frame1",
         .caption = "Version:1.0",
         .left = 5640,
         .top = 3720,
         .font = {ming, 12, true, false},
         .flags = AutoSize | RightAligned},
    };
}
} // namespace

namespace SplashDesign {

const std::vector<ControlSpec>& controls()
{
    // The function-local static is built on the first call, with initialisation guaranteed once by
    // the language. Every later call returns the same vector, so references to it stay valid for
    // the rest of the run.
    static const std::vector<ControlSpec> design = makeDesign();
    return design;
}

} // namespace SplashDesign
