/*
 * Keeps the registered view classes in one list, created on first use.
 */
#include "state/viewclasses.h"

#include <algorithm>

namespace ViewClasses {

namespace {
QVector<Entry> &entries()
{
    static QVector<Entry> list;
    return list;
}
} // namespace

void add(const Entry &entry)
{
    QVector<Entry> &list = entries();
    // Duplicates are judged by the frame-list pointer alone, so a second entry for that list is
    // dropped.
    const bool known = std::any_of(list.cbegin(), list.cend(),
                                   [&](const Entry &e) { return e.frames == entry.frames; });
    if (!known)
        list.append(entry);
}

const QVector<Entry> &all()
{
    return entries();
}

} // namespace ViewClasses
