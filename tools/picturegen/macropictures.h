#pragma once
// The pictures of the macro page and its dialogs: the macro-key strips and
// key caps drawn from the page's geometry table (a cap under every button),
// the icons of the assignment dialog and the recorder's rows, and the help
// pictures of the shortcut and emoji pages.

#include "pictures.h"

namespace PictureGen {

QVector<Picture> macroPagePictures();

} // namespace PictureGen
