// The key caps that an interactive view's picture draws, and with them where
// a click picks a key. A cap lies round its key's button and LED frame (or
// round the button alone) with a margin; the key's button, invisible over
// the picture, reaches over its whole cap: over its own LED frame and the
// cap's rim as well as its own rectangle. The part of a cap beyond its button
// must therefore lie clear of every other key's button, frame and cap.
#pragma once

#include "views/geometry/caseshape.h"

namespace ViewGeometry {

struct KeyCaps
{
    int marginX; // the cap beyond what it lies round
    int marginY;
    // What a cap lies round: the key's button and LED frame together; or
    // the button alone, where frames are larger than their buttons and
    // overlap their neighbours (a cap round them would reach over the
    // neighbours' buttons).
    enum Around { ButtonAndFrame, Button } around = ButtonAndFrame;
};

// The cap of `key` in the key container's coordinates (where its button is).
constexpr Rect capInKeyContainer(const FormGeometry &form, const KeyRow &key, const KeyCaps &caps)
{
    const Rect core = caps.around == KeyCaps::Button
        ? key.buttonRect
        : detail::united(key.buttonRect, frameInKeyContainer(form, key));
    return {core.x - caps.marginX, core.y - caps.marginY, core.width + 2 * caps.marginX,
            core.height + 2 * caps.marginY};
}

namespace detail {
constexpr Rect intersected(const Rect &a, const Rect &b)
{
    const int left = maxOf(a.x, b.x);
    const int top = maxOf(a.y, b.y);
    return {left, top, minOf(a.right(), b.right()) - left, minOf(a.bottom(), b.bottom()) - top};
}

constexpr bool contains(const Rect &outer, const Rect &inner)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.right() <= outer.right()
        && inner.bottom() <= outer.bottom();
}

// Whether `cap`, the cap of the key with button `own`, touches `other`
// (another key's button, frame or cap) only inside its own button.
constexpr bool growthClearOf(const Rect &cap, const Rect &own, const Rect &other)
{
    return !cap.intersects(other) || contains(own, intersected(cap, other));
}
} // namespace detail

// Every cap of `form`'s picture stays on its own key: where it reaches
// beyond its button it covers no other key's button, LED frame or cap.
constexpr bool capsStayOnTheirKeys(const FormGeometry &form, const KeyCaps &caps)
{
    for (std::size_t i = 0; i < form.keyCount; ++i) {
        const KeyRow &key = form.keys[i];
        if (!keyOnPicture(form, key))
            continue;
        const Rect cap = capInKeyContainer(form, key, caps);
        for (std::size_t j = 0; j < form.keyCount; ++j) {
            const KeyRow &other = form.keys[j];
            if (j == i)
                continue;
            if (!detail::growthClearOf(cap, key.buttonRect, other.buttonRect)
                || !detail::growthClearOf(cap, key.buttonRect, frameInKeyContainer(form, other)))
                return false;
            if (keyOnPicture(form, other)
                && !detail::growthClearOf(cap, key.buttonRect, capInKeyContainer(form, other, caps)))
                return false;
        }
    }
    return true;
}

} // namespace ViewGeometry
