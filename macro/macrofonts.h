// Fonts shared by the macro page's windows.
#pragma once

#include <QFont>
#include <QStringList>

namespace MacroFonts {

// The colour emoji face at 40 points: Apple's where it exists, Noto's on
// Linux. Its glyph is about 60 x 56 pixels, larger than the 50 x 50 cells
// that show it, so the cells centre it.
inline QFont emojiFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("Apple Color Emoji"), QStringLiteral("Noto Color Emoji")});
    font.setPointSize(40);
    return font;
}

} // namespace MacroFonts
