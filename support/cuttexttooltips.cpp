/*
 * A delegate that, on each tooltip request, rebuilds the style option the view would paint the row
 * with. It then measures the row's text against the room the style gives it, and either shows the
 * whole text or hides any tooltip on show. Rows whose model gives a tooltip of their own are left
 * to the base delegate.
 */
#include "cuttexttooltips.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

CutTextToolTipDelegate *CutTextToolTipDelegate::install(QAbstractItemView *view)
{
    auto *delegate = new CutTextToolTipDelegate(view);
    view->setItemDelegate(delegate);
    return delegate;
}

bool CutTextToolTipDelegate::isCut(const QAbstractItemView *view, const QModelIndex &index) const
{
    if (!index.isValid())
        return false;
    // The option is built as for painting: the viewport's state, the row's rectangle and the
    // view's font, then the model's data for the row.
    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    option.rect = view->visualRect(index);
    option.font = view->font();
    option.fontMetrics = view->fontMetrics();
    initStyleOption(&option, index);
    QStyle *style = view->style();
    const QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &option, view);
    // The style keeps a margin each side of the text inside that rectangle
    // and elides what does not fit between them.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const int advance = QFontMetrics(option.font).horizontalAdvance(option.text);
    const int left = room.left() + margin;
    // Cut when the text is wider than the room between the margins, or when it begins left of the
    // viewport or ends past its right edge. For example, room 100 wide, margin 3, advance 95: 95 >
    // 94, so the text is cut.
    return advance > room.width() - 2 * margin || left < 0 || left + advance > view->viewport()->width();
}

bool CutTextToolTipDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                       const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() == QEvent::ToolTip && index.isValid() && !index.data(Qt::ToolTipRole).isValid()) {
        if (isCut(view, index)) {
            QToolTip::showText(event->globalPos(), index.data(Qt::DisplayRole).toString(), view->viewport(),
                               option.rect);
        } else {
            QToolTip::hideText();
        }
        // True marks the tooltip request as handled.
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
