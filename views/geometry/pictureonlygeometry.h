// The picture-only keyboard views as plain data: per class its form size,
// the rectangle of its one label, the picture the label stretches and the
// picture's own size, and what the picture shows (the keys of the model's
// key table, one keyboard row per text, legends separated by '\t'). The
// views and tools/picturegen read the same rows.
#pragma once

#include "views/geometry/viewgeometry.h"

#include <cstddef>
#include <iterator>

namespace ViewGeometry {

struct PictureView
{
    const char *className;  // the view class; form object name and translation context
    const char *model;      // the model name printed on the picture
    const char *picture;    // resource path of the label's border image
    int formWidth;
    int formHeight;
    Rect label;             // in the form
    int pictureWidth;       // the picture's own size; the label stretches it
    int pictureHeight;
    bool emptyFormStyle;    // the form itself gets the empty style sheet
    const char *const *legendRows; // the keyboard's rows, top first
    std::size_t legendRowCount;
};

namespace detail {
inline constexpr const char *V35Legends[] = {
    "Esc\tF1\tF2\tF3\tF4\tF5\tF6\tF7\tF8\tF9\tF10\tF11\tF12\tBackspace\tPgUp\tINS",
    "Tab\tQ\tW\tE\tR\tT\tY\tU\tI\tO\tP\t[\t]\t\\\tPgDn\tDEL",
    "Caps Lock\tA\tS\tD\tF\tG\tH\tJ\tK\tL\t;\t'\tEnter",
    "LShift\tZ\tX\tC\tV\tB\tN\tM\t,\t.\t/\tRShift\t↑",
    "LCtrl\tWin\tLAlt\tSpace\tRAlt\tMenu\tFn\tRCtrl\t←\t↓\t→",
};
inline constexpr const char *V71Legends[] = {
    "Esc\tF1\tF2\tF3\tF4\tF5\tF6\tF7\tF8\tF9\tF10\tF11\tF12\tDel\tM1\tM2\tM3\tM4",
    "`\t1\t2\t3\t4\t5\t6\t7\t8\t9\t0\t-\t=\tBackspace\tNum\t/\t*\t-",
    "Tab\tQ\tW\tE\tR\tT\tY\tU\tI\tO\tP\t[\t]\t\\\t7\t8\t9\t+",
    "Caps Lock\tA\tS\tD\tF\tG\tH\tJ\tK\tL\t;\t'\tEnter\t4\t5\t6",
    "LShift\tZ\tX\tC\tV\tB\tN\tM\t,\t.\t/\tRShift\t↑\t1\t2\t3\tEnter",
    "LCtrl\tWin\tLAlt\tSpace\tRAlt\tFn\tRCtrl\t←\t↓\t→\t0\t.",
};
inline constexpr const char *Legends108[] = {
    "Esc\tF1\tF2\tF3\tF4\tF5\tF6\tF7\tF8\tF9\tF10\tF11\tF12\tPsc\tSlk\tPau\tM1\tM2\tM3\tM4",
    "`\t1\t2\t3\t4\t5\t6\t7\t8\t9\t0\t-\t=\tBackspace\tIns\tHm\tPU\tNum\t/\t*\t-",
    "Tab\tQ\tW\tE\tR\tT\tY\tU\tI\tO\tP\t[\t]\t\\\tDel\tEnd\tPD\t7\t8\t9\t+",
    "Caps Lock\tA\tS\tD\tF\tG\tH\tJ\tK\tL\t;\t'\tEnter\t4\t5\t6",
    "LShift\tZ\tX\tC\tV\tB\tN\tM\t,\t.\t/\tRShift\t↑\t1\t2\t3\tEnter",
    "LCtrl\tWin\tLAlt\tSpace\tRAlt\tMenu\tFn\tRCtrl\t←\t↓\t→\t0\t.",
};
// K71 and K42 have no key table: a plain layout of their size.
inline constexpr const char *K71Legends[] = {
    "Esc\t1\t2\t3\t4\t5\t6\t7\t8\t9\t0\t-\t=\tBackspace\tDel",
    "Tab\tQ\tW\tE\tR\tT\tY\tU\tI\tO\tP\t[\t]\t\\\tPgUp",
    "Caps Lock\tA\tS\tD\tF\tG\tH\tJ\tK\tL\t;\t'\tEnter\tPgDn",
    "LShift\tZ\tX\tC\tV\tB\tN\tM\t,\t.\t/\tRShift\t↑\tEnd",
    "LCtrl\tWin\tLAlt\tSpace\tRAlt\tFn\tRCtrl\t←\t↓\t→",
};
inline constexpr const char *K42Legends[] = {
    "Esc\tQ\tW\tE\tR\tT\tY\tU\tI\tO\tP\tBackspace",
    "Tab\tA\tS\tD\tF\tG\tH\tJ\tK\tL\tEnter",
    "Shift\tZ\tX\tC\tV\tB\tN\tM\t,\t.\tShift",
    "Ctrl\tWin\tAlt\tSpace\tFn\tAlt\tCtrl",
};
// The eight small tables hold only the macro keys: the picture shows them
// as the keyboard's macro row.
inline constexpr const char *QwerLegends[] = {"Q\tW\tE\tR"};
inline constexpr const char *QToPLegends[] = {"Q\tW\tE\tR\tT\tY\tU\tI\tO\tP"};
inline constexpr const char *T325uLegends[] = {"Q\tW\tE\tR\tT\tY\tU\tI\tO\tP", "M1\tM2\tM3\tM4"};
} // namespace detail

#define ORVANE_LEGENDS(rows) detail::rows, std::size(detail::rows)

// In the order the model dispatch tests them.
inline constexpr PictureView PictureViews[] = {
    {"FormKeyboardV35", "V35", ":/images/V35.png", 1080, 421, {10, 0, 1061, 397}, 1061, 397, false,
     ORVANE_LEGENDS(V35Legends)},
    {"FormKeyboardV71", "V71", ":/images/V71.png", 1080, 397, {0, 0, 1080, 397}, 1080, 397, false,
     ORVANE_LEGENDS(V71Legends)},
    {"FormKeyboardV325", "V325", ":/images/V325.png", 1082, 397, {1, 10, 1080, 354}, 1080, 354, false,
     ORVANE_LEGENDS(Legends108)},
    {"FormKeyboardQ325", "Q325", ":/images/Q325.png", 1080, 340, {0, 0, 1080, 338}, 1080, 338, false,
     ORVANE_LEGENDS(Legends108)},
    {"FormKeyboardQ325A", "Q325A", ":/images/Q325A.png", 1080, 353, {0, 0, 1080, 353}, 1080, 353, false,
     ORVANE_LEGENDS(Legends108)},
    {"FormKeyboardK71", "K71", ":/images/K71.png", 1080, 360, {80, 4, 935, 353}, 935, 353, false,
     ORVANE_LEGENDS(K71Legends)},
    {"FormKeyboardK42", "K42", ":/images/K42.png", 1080, 353, {170, 0, 726, 353}, 726, 352, false,
     ORVANE_LEGENDS(K42Legends)},
    {"FormKeyboardQ53A", "Q53A", ":/images/Q53A.png", 1080, 361, {70, 5, 937, 353}, 867, 353, false,
     ORVANE_LEGENDS(QwerLegends)},
    {"FormKeyboardT325A", "T325A", ":/images/T325A.png", 1080, 353, {0, 0, 1080, 353}, 1080, 353, false,
     ORVANE_LEGENDS(QToPLegends)},
    {"FormKeyboardT325", "T325", ":/images/T325.png", 1080, 353, {0, 0, 1080, 353}, 1080, 353, false,
     ORVANE_LEGENDS(QToPLegends)},
    {"FormKeyboardT35", "T35", ":/images/T35.png", 1080, 421, {40, 0, 998, 410}, 1022, 420, true,
     ORVANE_LEGENDS(QToPLegends)},
    {"FormKeyboardT71", "T71", ":/images/T71.png", 1080, 397, {0, 0, 1080, 397}, 1080, 397, false,
     ORVANE_LEGENDS(QToPLegends)},
    {"FormKeyboardQ53J", "Q53J", ":/images/Q53J.png", 1080, 420, {110, 10, 867, 353}, 867, 353, false,
     ORVANE_LEGENDS(QwerLegends)},
    {"FormKeyboardQ31", "Q31", ":/images/Q31.png", 1080, 356, {0, 0, 1080, 356}, 1080, 356, false,
     ORVANE_LEGENDS(QToPLegends)},
    {"FormKeyboardT325u", "T325U", ":/images/T325u.png", 1080, 353, {0, 0, 1080, 353}, 1080, 353, false,
     ORVANE_LEGENDS(T325uLegends)},
};

#undef ORVANE_LEGENDS

// The row of `className`, or null.
constexpr const PictureView *pictureView(const char *className)
{
    for (const PictureView &v : PictureViews) {
        if (detail::sameText(v.className, className))
            return &v;
    }
    return nullptr;
}

} // namespace ViewGeometry
