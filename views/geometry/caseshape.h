// The case of an interactive keyboard view's picture, derived from the
// view's key table: the keys' field (every button together with its LED
// frame, of the keys that lie on the picture label) with a margin, kept
// inside the label. The pictures draw the keyboard's case there, and the
// previews clip their overlay to it, so that nothing of a preview shows
// outside the keyboard.
#pragma once

#include "views/geometry/viewgeometry.h"

namespace ViewGeometry {

// A rounded rectangle in the picture label's pixels.
struct CaseShape
{
    Rect rect;
    int radius;
};

inline constexpr int CaseMargin = 12;
inline constexpr int CaseRadius = 16;
// The face of an unlit key (0xRRGGBB): the pictures' filled windows and
// the dark backing the views keep beneath their clear windows, so that a
// lit key stands out in any colour, white included.
inline constexpr unsigned UnlitKeyRgb = 0x2A303B;

namespace detail {
constexpr int minOf(int a, int b) { return a < b ? a : b; }
constexpr int maxOf(int a, int b) { return a > b ? a : b; }

constexpr Rect united(const Rect &a, const Rect &b)
{
    const int left = minOf(a.x, b.x);
    const int top = minOf(a.y, b.y);
    return {left, top, maxOf(a.right(), b.right()) - left, maxOf(a.bottom(), b.bottom()) - top};
}
} // namespace detail

// Button and LED frame of `key` together, in the picture label's pixels.
constexpr Rect keyInPicture(const FormGeometry &form, const KeyRow &key)
{
    return inPicture(form, detail::united(key.buttonRect, frameInKeyContainer(form, key)));
}

// Whether `key` lies on the picture label at all (some views keep keys
// beside their picture).
constexpr bool keyOnPicture(const FormGeometry &form, const KeyRow &key)
{
    const Rect label{0, 0, form.pictureRect.width, form.pictureRect.height};
    return keyInPicture(form, key).intersects(label);
}

constexpr CaseShape caseShape(const FormGeometry &form)
{
    bool any = false;
    Rect field{0, 0, 0, 0};
    for (std::size_t i = 0; i < form.keyCount; ++i) {
        if (!keyOnPicture(form, form.keys[i]))
            continue;
        const Rect key = keyInPicture(form, form.keys[i]);
        field = any ? detail::united(field, key) : key;
        any = true;
    }
    const int left = detail::maxOf(0, field.x - CaseMargin);
    const int top = detail::maxOf(0, field.y - CaseMargin);
    const int right = detail::minOf(form.pictureRect.width, field.right() + CaseMargin);
    const int bottom = detail::minOf(form.pictureRect.height, field.bottom() + CaseMargin);
    return {{left, top, right - left, bottom - top}, CaseRadius};
}

// The case in the coordinates of the view (the key container lies at the
// view's origin once the view is built).
constexpr Rect caseInView(const FormGeometry &form)
{
    return caseShape(form).rect.translated(form.pictureRect.x, form.pictureRect.y);
}

} // namespace ViewGeometry
