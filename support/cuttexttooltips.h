// Tooltips for the rows of an item view whose text it does not show whole:
// hovering a row whose text is elided, or runs past the part of the row the
// view shows, shows the whole text; a row shown whole gets no tooltip. A
// row's own tooltip, if it has one, is shown as usual.
#pragma once

#include <QStyledItemDelegate>

class QAbstractItemView;

class CutTextToolTipDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Gives `view` this delegate (owned by the view) and returns it.
    static CutTextToolTipDelegate *install(QAbstractItemView *view);

    // Whether `view` shows the text of `index` cut short, as it stands now.
    bool isCut(const QAbstractItemView *view, const QModelIndex &index) const;

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;
};
