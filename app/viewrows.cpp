// The model -> view table of the main window: which keyboard view each model
// gets, what the window offers with it, and the statics its page switches
// call. A view class joins by adding its row here.
#include "mainwindow.h"

#include "model/vidpid.h"
#include "views/formkeyboard96.h"
#include "views/formkeyboardgn374u.h"
#include "views/formkeyboardgn59u.h"
#include "views/formkeyboardgn59y.h"
#include "views/formkeyboardgn71y.h"
#include "views/formkeyboardt71a.h"
#include "views/formt325emoji.h"
#include "views/formt325emojia.h"
#include "views/formt325rgb.h"
#include "views/pictureonlyviews.h"

#include <type_traits>
#include <utility>

// The row of a picture-only view: made with the window as parent and kept
// in its member; nothing happens to it on the macro page.
template<auto Member>
MainWindow::ViewRow MainWindow::picture(const QStringList &names, ViewKind kind)
{
    using View = std::remove_pointer_t<std::remove_reference_t<decltype(std::declval<MainWindow &>().*Member)>>;
    return {names, kind, [](MainWindow &w) -> QWidget * { return w.*Member = new View(&w); }, {}};
}

QVector<MainWindow::ViewRow> &MainWindow::viewRows()
{
    // Comparison order of the model names; a view class adds its row at
    // its place in this order:
    //   W71A/W71, V35, V71, V325, Q325 (also "Q325/Q325A"), Q325A, K71, K42,
    //   Q53A, T325A, T325, T35, T71, Q53J, Q31, GN59u, GN374u, GN71Y, GN59Y,
    //   T325U, T71A, T325A RGB, T325A Emoji Pro, T325A Emoji.
    static QVector<ViewRow> rows = {
        {{VidPid::W71A, VidPid::W71},
         ViewKind::Interactive,
         [](MainWindow &w) -> QWidget * { return w.m_formKeyboard96 = new FormKeyboard96(&w); },
         {true, {&FormKeyboard96::clearCodeMask, &FormKeyboard96::clearBacklitColor}, true}},
        picture<&MainWindow::m_formKeyboardV35>({VidPid::V35}),
        picture<&MainWindow::m_formKeyboardV71>({VidPid::V71}),
        picture<&MainWindow::m_formKeyboardV325>({VidPid::V325}),
        picture<&MainWindow::m_formKeyboardQ325>({VidPid::Q325, QStringLiteral("Q325/Q325A")}),
        picture<&MainWindow::m_formKeyboardQ325A>({VidPid::Q325A}),
        picture<&MainWindow::m_formKeyboardK71>({VidPid::K71}, ViewKind::Restricted),
        picture<&MainWindow::m_formKeyboardK42>({VidPid::K42}, ViewKind::Restricted),
        picture<&MainWindow::m_formKeyboardQ53A>({VidPid::Q53A}),
        picture<&MainWindow::m_formKeyboardT325A>({VidPid::T325A}),
        picture<&MainWindow::m_formKeyboardT325>({VidPid::T325}),
        picture<&MainWindow::m_formKeyboardT35>({VidPid::T35}),
        picture<&MainWindow::m_formKeyboardT71>({VidPid::T71}),
        picture<&MainWindow::m_formKeyboardQ53J>({VidPid::Q53J}),
        picture<&MainWindow::m_formKeyboardQ31>({VidPid::Q31}),
        {{VidPid::GN59u},
         ViewKind::InteractiveMenuOff,
         [](MainWindow &w) -> QWidget * { return w.m_formKeyboardGN59u = new FormKeyboardGN59u(&w); },
         {true, {&FormKeyboardGN59u::clearBacklitColor, &FormKeyboardGN59u::clearCodeMask}, true}},
        {{VidPid::GN374u},
         ViewKind::InteractiveMenuOff,
         [](MainWindow &w) -> QWidget * { return w.m_formKeyboardGN374u = new FormKeyboardGN374u(&w); },
         {true, {&FormKeyboardGN374u::clearBacklitColor, &FormKeyboardGN374u::clearCodeMask}, false}},
        {{VidPid::GN71Y},
         ViewKind::Interactive,
         [](MainWindow &w) -> QWidget * { return w.m_formKeyboardGN71Y = new FormKeyboardGN71Y(&w); },
         {true, {&FormKeyboardGN71Y::clearBacklitColor, &FormKeyboardGN71Y::clearCodeMask}, true}},
        {{VidPid::GN59Y},
         ViewKind::Interactive,
         [](MainWindow &w) -> QWidget * { return w.m_formKeyboardGN59Y = new FormKeyboardGN59Y(&w); },
         {true, {&FormKeyboardGN59Y::clearBacklitColor, &FormKeyboardGN59Y::clearCodeMask}, false}},
        picture<&MainWindow::m_formKeyboardT325u>({VidPid::T325U}),
        // The T views: the macro switch only stops the preview.
        {{VidPid::T71A},
         ViewKind::Interactive,
         [](MainWindow &w) -> QWidget * { return w.m_formKeyboardT71A = new FormKeyboardT71A(&w); },
         {true, {}, false}},
        {{VidPid::T325ARGB},
         ViewKind::Interactive,
         [](MainWindow &w) -> QWidget * { return w.m_formT325RGB = new FormT325RGB(&w); },
         {true, {}, false}},
        {{VidPid::T325EmojiA},
         ViewKind::Interactive,
         [](MainWindow &w) -> QWidget * { return w.m_formT325EmojiA = new FormT325EmojiA(&w); },
         {true, {}, false}},
        {{VidPid::T325Emoji},
         ViewKind::Interactive,
         [](MainWindow &w) -> QWidget * { return w.m_formT325Emoji = new FormT325Emoji(&w); },
         {true, {}, false}},
    };
    return rows;
}

QVector<MainWindow::ViewStatic> &MainWindow::lightingSwitchClears()
{
    // Every interactive view class of the W71 and GN series, whichever
    // model is on show; a class without a view has no frames to clear.
    static QVector<ViewStatic> clears = {
        &FormKeyboard96::clearCodeMask,      &FormKeyboard96::clearBacklitColor,
        &FormKeyboardGN71Y::clearBacklitColor, &FormKeyboardGN71Y::clearCodeMask,
        &FormKeyboardGN59u::clearBacklitColor, &FormKeyboardGN59u::clearCodeMask,
        &FormKeyboardGN374u::clearBacklitColor, &FormKeyboardGN374u::clearCodeMask,
        &FormKeyboardGN59Y::clearCodeMask,   &FormKeyboardGN59Y::clearBacklitColor,
        // The T views' key marks; their LED frames stay lit.
        &FormKeyboardT71A::clearCodeMask, &FormT325RGB::clearCodeMask, &FormT325EmojiA::clearCodeMask,
        &FormT325Emoji::clearCodeMask,
    };
    return clears;
}
