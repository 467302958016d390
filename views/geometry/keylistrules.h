// Compile-time checks of key lists whose forms break one of the rules that
// ViewGeometry::isWellFormed() holds every list to: buttons that share
// pixel rows on purpose, frames larger than their buttons that overlap their
// neighbours, frame names out of position order.
#pragma once

#include "views/geometry/viewgeometry.h"

namespace ViewGeometry {

struct IndexPair
{
    int first;
    int second;
};

struct KeyListRules
{
    // Pairs of keys whose buttons may overlap (each pair in key order).
    IndexPair overlappingButtons[4];
    int overlappingButtonCount;
    // Frames may overlap one another.
    bool framesMayOverlap;
    // Pairs of keys that carry each other's frame name.
    IndexPair swappedFrameNames[2];
    int swappedFrameNameCount;
};

namespace detail {
constexpr bool listed(const IndexPair *pairs, int count, int a, int b)
{
    for (int i = 0; i < count; ++i) {
        if ((pairs[i].first == a && pairs[i].second == b) || (pairs[i].first == b && pairs[i].second == a))
            return true;
    }
    return false;
}

// The key whose frame name key `k` carries.
constexpr int frameNameOf(const KeyListRules &rules, int k)
{
    for (int i = 0; i < rules.swappedFrameNameCount; ++i) {
        if (rules.swappedFrameNames[i].first == k)
            return rules.swappedFrameNames[i].second;
        if (rules.swappedFrameNames[i].second == k)
            return rules.swappedFrameNames[i].first;
    }
    return k;
}
} // namespace detail

// As isWellFormed(), with the exceptions that `rules` names and no others:
// a pair of buttons not listed there must not overlap, and every frame name
// not swapped must match its own row and position.
template<std::size_t N, std::size_t R>
constexpr bool isWellFormed(const KeyRow (&keys)[N], const int (&rowStarts)[R], const KeyListRules &rules)
{
    if (rowStarts[0] != 0 || rowStarts[R - 1] != int(N))
        return false;
    for (std::size_t r = 0; r + 1 < R; ++r) {
        for (int k = rowStarts[r]; k < rowStarts[r + 1]; ++k) {
            if (!detail::isFrameName(keys[detail::frameNameOf(rules, k)].frame, int(r) + 1, k - rowStarts[r] + 1))
                return false;
        }
    }
    for (std::size_t i = 0; i < N; ++i) {
        if (keys[i].caption[0] == '\0')
            return false;
        for (std::size_t j = i + 1; j < N; ++j) {
            if (detail::sameText(keys[i].button, keys[j].button) || detail::sameText(keys[i].frame, keys[j].frame))
                return false;
            if (keys[i].buttonRect.intersects(keys[j].buttonRect)
                && !detail::listed(rules.overlappingButtons, rules.overlappingButtonCount, int(i), int(j)))
                return false;
            if (!rules.framesMayOverlap && keys[i].frameRect.intersects(keys[j].frameRect))
                return false;
        }
    }
    return true;
}

} // namespace ViewGeometry
