#pragma once
// Painting helpers that the generator's picture files share.

#include <QPainterPath>
#include <QString>

namespace PictureGen {

// `text` in Liberation Sans (bold or regular) as an unhinted outline with
// its baseline at y = 0 and its pen start at x = 0. Needs loadFonts().
QPainterPath textOutline(const QString &text, qreal pixelSize, bool bold = false);

} // namespace PictureGen
