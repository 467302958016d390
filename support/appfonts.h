// The application's fonts: one rule for every window, page and dialog.
//
// The forms' fixed geometries were laid out where a point is a pixel: a
// form's "14 points" is a text 14 pixels high, and a widget without a font
// of its own shows the desktop's 13-pixel interface face. On a desktop of
// 96 dpi a point is 4/3 of a pixel, and the Linux desktop's interface face
// is wider, so the texts outgrow their widgets. Hence:
//   - the application font is Arial at 13 pixels (Liberation Sans, which
//     has Arial's advances, where Arial is not installed);
//   - a size that a form or the code gives a widget in points is taken as
//     that many pixels, whatever the screen's resolution, but never fewer
//     than MinimumPixelSize;
//   - the faces the forms name that a Linux desktop lacks stand for the
//     application face.
// Chinese texts take their glyphs from the CJK face that fontconfig falls
// back on (Noto Sans CJK), at the same pixel sizes.
#pragma once

#include <QFont>
#include <QRect>

class QLabel;

namespace AppFonts {

// Pixel size of the application font.
constexpr int ApplicationPixelSize = 13;
// The smallest size the rule gives a text set in points: Chinese glyphs
// smaller than this are blurs.
constexpr int MinimumPixelSize = 10;

QFont applicationFont();

// Applies the rule to the running application: its font, the faces'
// substitutes and the conversion of point sizes. Called once, after the
// application object exists and before any window is built.
void install();

// The font a widget shows under the rule, given the font it was set.
QFont inPixels(const QFont &font);

// Widens `label` about the centre of `home` (its rectangle in its form) as
// far as its text needs in the font the rule gives it, into the room beside
// it; a text that fits keeps `home`.
void widenAboutCentre(QLabel *label, const QRect &home);

} // namespace AppFonts
