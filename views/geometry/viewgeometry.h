// Geometry of the interactive keyboard views as plain data: the widget tree
// of a view's form, its key list (button, LED frame, caption, font) and the
// raise order. The designer forms, the key lists of the views and the
// keyboard pictures are all generated from these tables, so this header
// depends on nothing but the C++ standard library.
#pragma once

#include <cstddef>
#include <iterator>

namespace ViewGeometry {

// x, y, width, height in pixels, relative to the parent widget.
struct Rect
{
    int x;
    int y;
    int width;
    int height;

    constexpr int right() const { return x + width; }   // one past the last column
    constexpr int bottom() const { return y + height; } // one past the last row
    // Twice the centre, so that centres compare exactly in whole numbers.
    constexpr int centreX2() const { return 2 * x + width; }
    constexpr int centreY2() const { return 2 * y + height; }
    constexpr Rect translated(int dx, int dy) const { return {x + dx, y + dy, width, height}; }
    constexpr bool intersects(const Rect &o) const
    {
        return x < o.right() && o.x < right() && y < o.bottom() && o.y < bottom();
    }
};

struct Point
{
    int x;
    int y;
};

enum class WidgetKind {
    Widget,     // QWidget
    Label,      // QLabel with empty text
    KeyButtons, // where the key buttons are created: every row of the key list
    LedFrames,  // where the LED frames are created: every row of the key list
};

// One widget of the form, in creation order. `parent` null: the form itself.
// For KeyButtons/LedFrames rows `name` is unused and `rect` is ignored (each
// key has its own).
struct WidgetRow
{
    const char *name;
    WidgetKind kind;
    const char *parent;
    Rect rect;
    const char *styleSheet; // null: none set; "" an empty style sheet set
    // KeyButtons/LedFrames rows: the part of the creation order this row
    // creates, `count` entries from `first` (-1: to the end), so that other
    // widgets can be created among the keys.
    int first = 0;
    int count = -1;
};

// One key: button i and frame i lie over the same key, and key i of the key
// registry is bound to button i.
struct KeyRow
{
    const char *button;  // object name of the QToolButton
    const char *frame;   // object name of the QFrame, "fr<row>_<position>"
    Rect buttonRect;     // in the key-button container
    Rect frameRect;      // in the frame container
    const char *caption; // the button's text, translated; names the key on the lighting pages
    const char *legend;  // what the keyboard picture prints on the key cap
    int pointSize;       // of the button's font; 0: no font set
};

// The token in a raise order that stands for every key button in key order.
inline constexpr const char *AllKeyButtons = "*keys";

struct FormGeometry
{
    const char *className; // the view class; also the form's object name and translation context
    int width;
    int height;
    const char *windowTitle;
    const char *fontFamily; // of the key buttons

    const WidgetRow *widgets;
    std::size_t widgetCount;
    const KeyRow *keys;
    std::size_t keyCount;
    // Widgets raised at the end of set-up, in this order (bottom first).
    const char *const *raiseOrder;
    std::size_t raiseCount;

    const char *keyContainer;   // parent of the key buttons and the front picture
    const char *frameContainer; // parent of the LED frames and the back picture

    // The two pictures and where they lie: `pictureRect` is the rectangle of
    // the picture labels (front in the key container, back in the frame
    // container).
    const char *frontPicture; // resource path, e.g. ":/images/W71Y-US-Effect.png"
    const char *backPicture;
    Rect pictureRect;
    // Origin of the frame container relative to the key container once the
    // view is built (the view moves the key container to the form's origin):
    // frame rectangles plus this offset are in key-container coordinates.
    Point frameOffset;

    // The order in which the form creates its key buttons and its LED
    // frames, as object names, where it is not the key order; null: key
    // order. Raising AllKeyButtons follows the buttons' creation order.
    const char *const *buttonCreation = nullptr;
    const char *const *frameCreation = nullptr;
};

// The frame of key `row`, in the coordinates of the key buttons and of the
// pictures' labels once the view is built.
constexpr Rect frameInKeyContainer(const FormGeometry &form, const KeyRow &row)
{
    return row.frameRect.translated(form.frameOffset.x, form.frameOffset.y);
}

// A key rectangle in picture pixels (key-container coordinates less the
// picture label's position).
constexpr Rect inPicture(const FormGeometry &form, const Rect &inKeyContainer)
{
    return inKeyContainer.translated(-form.pictureRect.x, -form.pictureRect.y);
}


// Compile-time checks of a key list, used by static_asserts beside each table.
namespace detail {
constexpr bool sameText(const char *a, const char *b)
{
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// "fr<row>_<position>", both numbers without leading zeros.
constexpr bool isFrameName(const char *name, int row, int position)
{
    auto number = [](const char *&p, int value) {
        char digits[12] = {};
        int n = 0;
        do {
            digits[n++] = char('0' + value % 10);
            value /= 10;
        } while (value > 0);
        while (n > 0) {
            if (*p != digits[--n])
                return false;
            ++p;
        }
        return true;
    };
    if (name[0] != 'f' || name[1] != 'r')
        return false;
    const char *p = name + 2;
    if (!number(p, row) || *p != '_')
        return false;
    ++p;
    return number(p, position) && *p == '\0';
}
} // namespace detail

// `order` names every button (or, with `frames`, every frame) of `keys`
// exactly once.
template<std::size_t N>
constexpr bool isCreationOrder(const KeyRow (&keys)[N], const char *const (&order)[N], bool frames)
{
    for (std::size_t k = 0; k < N; ++k) {
        int found = 0;
        for (std::size_t i = 0; i < N; ++i)
            found += detail::sameText(order[i], frames ? keys[k].frame : keys[k].button) ? 1 : 0;
        if (found != 1)
            return false;
    }
    return true;
}

// Every frame's centre, where the built view puts it, lies inside its own
// button.
template<std::size_t N>
constexpr bool framesCentredInButtons(const KeyRow (&keys)[N], Point frameOffset)
{
    for (const KeyRow &key : keys) {
        const Rect frame = key.frameRect.translated(frameOffset.x, frameOffset.y);
        const Rect &b = key.buttonRect;
        if (frame.centreX2() <= 2 * b.x || frame.centreX2() >= 2 * b.right() || frame.centreY2() <= 2 * b.y
            || frame.centreY2() >= 2 * b.bottom())
            return false;
    }
    return true;
}

// Button and frame names are distinct, no two buttons and no two frames
// overlap, and frame i is named after its row and position, the rows
// starting at `rowStarts` (the last entry one past the last key).
template<std::size_t N, std::size_t R>
constexpr bool isWellFormed(const KeyRow (&keys)[N], const int (&rowStarts)[R])
{
    if (rowStarts[0] != 0 || rowStarts[R - 1] != int(N))
        return false;
    for (std::size_t r = 0; r + 1 < R; ++r) {
        for (int k = rowStarts[r]; k < rowStarts[r + 1]; ++k) {
            if (!detail::isFrameName(keys[k].frame, int(r) + 1, k - rowStarts[r] + 1))
                return false;
        }
    }
    for (std::size_t i = 0; i < N; ++i) {
        if (keys[i].caption[0] == '\0')
            return false;
        for (std::size_t j = i + 1; j < N; ++j) {
            if (detail::sameText(keys[i].button, keys[j].button)
                || keys[i].buttonRect.intersects(keys[j].buttonRect)
                || keys[i].frameRect.intersects(keys[j].frameRect))
                return false;
        }
    }
    return true;
}

} // namespace ViewGeometry
