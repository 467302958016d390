/*
 * Builds the W71 view's two picture entries from its geometry table. Both take the size of the
 * form's picture rectangle and are painted by paintBacklitKeyboard with the same caps. They differ
 * only in the key-window mode: Lit for the back picture and Clear for the front. Each file name is
 * the form's resource path with its first two characters removed.
 */
#include "keyboardpictures.h"

#include "views/geometry/w71geometry.h"

#include <QPainter>

namespace PictureGen {

namespace {

void paintBack(QPainter &p, const QSize &size, int)
{
    paintBacklitKeyboard(p, size, ViewGeometry::W71Form, capsOf(ViewGeometry::W71Form), KeyWindows::Lit);
}

void paintFront(QPainter &p, const QSize &size, int)
{
    paintBacklitKeyboard(p, size, ViewGeometry::W71Form, capsOf(ViewGeometry::W71Form), KeyWindows::Clear);
}

QString file(const char *resource)
{
    return QString::fromUtf8(resource).mid(2); // drop ":/"
}

} // namespace

QVector<Picture> keyboardPictures()
{
    const ViewGeometry::FormGeometry &form = ViewGeometry::W71Form;
    const QSize size(form.pictureRect.width, form.pictureRect.height);
    return {{file(form.backPicture), size, paintBack}, {file(form.frontPicture), size, paintFront}};
}

} // namespace PictureGen
