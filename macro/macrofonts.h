// Fonts shared by the macro page's windows.
#pragma once

#include <QFont>
#include <QStringList>

namespace MacroFonts {

// The colour emoji face at 40 points: Apple's where it exists, Noto's on
// Linux. The application's font rule (support/appfonts.h) takes the 40 points
// as 40 pixels, which keeps the glyph (about 45 x 42 pixels) inside the
// 50 x 50 cells that centre it.
inline QFont emojiFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("Apple Color Emoji"), QStringLiteral("Noto Color Emoji")});
    font.setPointSize(40);
    return font;
}

} // namespace MacroFonts
