// Writing the lighting slots of the key registry to the keyboard: one slot
// from a lighting page, or every non-empty slot of a page from "Download
// All". Each run checks every program it is about to send before the first
// instruction goes out, stops at the first failing instruction and tells
// the outcome in a message box whose parent is the widget given.
#pragma once

#include "lighting/ledscripts.h"

#include <QString>

class Keyboard;
class QWidget;

class LedDownload
{
public:
    // The texts a download shows, translated in the context of the class
    // that runs it.
    struct Texts
    {
        QString noKeyboardTitle;   // the pages' own check before a slot download
        QString noKeyboardText;
        QString emptyTitle;        // nothing programmed
        QString emptyText;
        QString successTitle;
        QString successText;
    };

    // Texts of the backlight page, the coding page, and of the main window's
    // download of every backlight or coding slot.
    static Texts backlitPageTexts();
    static Texts codingPageTexts();
    static Texts backlitAllTexts();
    static Texts codingAllTexts();

    LedDownload(Keyboard &keyboard, QWidget *parent);

    // Writes one slot (0..7) of the scheme's lists; the success box uses
    // `texts`. True when the whole program was written. A page's download
    // first shows texts.noKeyboard* when no keyboard is attached (the model
    // is not compared) and texts.empty* for an empty slot, then calls this
    // with its own texts and itself as the parent.
    bool writeSlot(LedScripts::Scheme scheme, int slot, const Texts &texts);

    // Writes every non-empty slot of the scheme in slot order, with the main
    // window's texts. True when all were written.
    bool writeAll(LedScripts::Scheme scheme);

private:
    LedScripts::Program compile(LedScripts::Scheme scheme, int slot) const;
    std::optional<LedScripts::Message> check(LedScripts::Scheme scheme, int slot) const;

    Keyboard &m_keyboard;
    QWidget *m_parent;
};
