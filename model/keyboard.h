// The key registry: the chosen model's keys in key order, the eight backlight
// scripts, the eight coding scripts and their repeat counts.
//
// Key index rule: index i names the same key in `keys`, in the view's list of
// key buttons and in the view's list of LED frames.
#pragma once

#include "model/constants.h"
#include "model/keycode.h"
#include "model/ledcode.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QToolButton>

#include <array>

class SingleKey
{
public:
    // The value of a mode for which nothing has been chosen.
    static constexpr qint32 NoModeValue = 65535;

    SingleKey();
    // Destroys the key's button if it is still alive.
    ~SingleKey();

    SingleKey(const SingleKey &) = delete;
    SingleKey &operator=(const SingleKey &) = delete;

    quint8 position = 0;     // 5 x column + row in a 15 x 5 matrix (68-key table only)
    quint8 macroIndex = 0;   // macro slot 1..N, 0 = none
    quint8 scanCode = 0;     // USB HID usage, 0 = none
    std::array<qint32, Constants::MODE_TOTAL> modeValues;   // per mode, NoModeValue = none
    bool isMacroKey = false; // can carry an assignment
    QString name;            // the key's label
    // The key's button in the view, owned by the key. Guarded, because the
    // view's widget tree may have destroyed the button first.
    QPointer<QToolButton> button;
    quint8 mode = Constants::MODE_DEFAULT;
    QList<KeyCode> keyCodes; // recorded macro steps, kept whatever the mode

    // Bounds-checked access to modeValues: a mode outside 0..MODE_TOTAL-1
    // reads as NoModeValue and is not written.
    qint32 modeValue(int mode) const;
    void setModeValue(int mode, qint32 value);
    // The emoji code, which may exceed 0x7FFFFFFF, as the unsigned number it is.
    quint32 emojiCode() const;
    void setEmojiCode(quint32 code);
};

class Keyboard
{
public:
    static constexpr int SlotCount = 8;
    // The most keys a model's key table gives the registry: the 108 of the
    // T325 and V325 tables. Every table is checked against it beside its
    // rows.
    static constexpr int MaxKeys = 108;

    Keyboard();
    // Releases the lists; the keys are not destroyed.
    ~Keyboard();

    Keyboard(const Keyboard &) = delete;
    Keyboard &operator=(const Keyboard &) = delete;

    QList<SingleKey *> keys;                                // not owned
    std::array<QList<LedCode>, SlotCount> codingLists;
    std::array<qint32, SlotCount> codingRepeat;             // 0 = forever, n = n times
    std::array<QList<LedCode>, SlotCount> backlitLists;

    // The number of macro-capable keys.
    int countMacroKey() const;

    // The first key in key order that matches, or null.
    SingleKey *keyByButton(const QToolButton *button) const;
    SingleKey *keyByName(const QString &name) const;
    SingleKey *keyByMacroIndex(int macroIndex) const;
    SingleKey *keyByScanCode(int scanCode) const;

    // Key tables of the models with a clickable picture. Each takes the
    // view's key buttons in key order and expects `keys` to be empty.
    void CreatePRX742Keys(QList<QToolButton *> buttons);     // 99 keys
    void CreateGN59yKeys(QList<QToolButton *> buttons);      // 82 keys
    void CreateGN374uKeys(QList<QToolButton *> buttons);     // 102 keys
    void CreateGN59uKeys(QList<QToolButton *> buttons);      // 87 keys
    void CreateT325ARGBKeys(QList<QToolButton *> buttons);   // 108 keys
    void CreateT325Emoji(QList<QToolButton *> buttons);      // 108 keys
    void CreateT325EmojiPro(QList<QToolButton *> buttons);   // 108 keys

    // Key tables of the models whose picture has no clickable keys: keys
    // without buttons, for the macro page. Each expects `keys` to be empty.
    void CreateV35Keys();      // 69 keys
    void CreateV71Keys();      // 99 keys
    void CreateV325Keys();     // 108 keys
    void CreateQ325Keys();     // 108 keys, Q325 and Q325A
    void CreateQ53AKeys();     // 4 keys
    void CreateQ53JKeys();     // 4 keys
    void CreateT325AKeys();    // 10 keys
    void CreateT325Keys();     // 10 keys
    void CreateT35Keys();      // 10 keys
    void CreateT71Keys();      // 10 keys
    void CreateQ31Keys();      // 10 keys
    void CreateT325uKes();     // 14 keys
    // The 68-key view's table: key i bound to button i, with HID usages and
    // matrix positions; expects exactly 68 buttons.
    void CreatePRX35hKeys(QList<QToolButton *> buttons);
};
