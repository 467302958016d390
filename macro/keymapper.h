// The keyboard usage (USB HID, keyboard page) of a key event on Linux, for
// the macro recorder.
//
// On xcb and Wayland a key event's native scan code is the X keycode, which
// is the kernel's evdev code + 8: it names the key's position, whatever the
// layout, so the recorder stores the key the user pressed and not the symbol
// it types. The native virtual key is a keysym and depends on the layout; it
// is never used. Events without a scan code (offscreen, synthetic) fall back
// on their Qt::Key: with the keypad modifier the keypad keys, and a modifier
// key as its left-hand key.
//
// Only the 103 usages that the key-code conversion knows are produced:
// 0x04..0x31, 0x33..0x63 and 0xE0..0xE7. Anything else gives 0.
#pragma once

#include <Qt>

class QKeyEvent;

namespace KeyMapper {

int hidUsage(const QKeyEvent &event);

// The usage of an evdev key code; 0 when it has none.
int usageFromEvdev(int evdevCode);
// The usage of a Qt key with its modifiers; 0 when it has none.
int usageFromQtKey(int key, Qt::KeyboardModifiers modifiers);

} // namespace KeyMapper
