#pragma once

// Registers the Debian faces that stand in for design faces missing on this system:
// Liberation Sans for "Arial", Liberation Sans Narrow for "Arial Narrow", a heavy Liberation
// Sans for "Arial Black" (it has no metric twin) and AR PL UMing for "新細明體".
// Call once after the application object exists.
void registerFontSubstitutes();

// The design's "Arial Black": the face where installed, else the heaviest Liberation Sans.
class QFont;
void applyDesignFace(QFont& font, const class QString& family);
