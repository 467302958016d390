// Finds the texts a window does not show whole.
//
// Each widget that shows a text (label, button, radio, check box, group
// title, combo box item) is painted alone onto a device that draws nothing
// and records what the widget's style asks it to draw: every run of text
// with its advance in the font it is drawn in, and every picture. A text
// does not fit when
//   - what was drawn is not the whole text (the style elided it),
//   - its advance reaches past the room it was given: the clip its style
//     set, the widget's rectangle or the part of it its parents show
//     (a word-wrapped label: a line below the room),
//   - an icon or background picture drawn by the same widget covers it.
// The comparison is between measured advances and rectangles, never
// between rendered pixels.
#pragma once

#include <QRectF>
#include <QString>
#include <QStringList>

class QWidget;

namespace TextFit {

// Pixels a text may overhang its room: the rounding of advances and of the
// style's rectangles.
constexpr qreal Tolerance = 1.0;

struct Clip
{
    QString form;     // the window or page the widget belongs to
    QString widget;   // object name (or class) of the widget
    QString text;     // the whole text
    QString problem;  // what does not fit, with the figures

    QString toString() const;
};

// Every visible widget of `root` (itself included) that shows a text, with
// each text that does not fit. Combo boxes are checked for every item.
QList<Clip> check(QWidget *root, const QString &form);

QStringList describe(const QList<Clip> &clips);

} // namespace TextFit
