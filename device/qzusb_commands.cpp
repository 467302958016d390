// The device link's command set: keyboard and receiver commands, and the
// firmware-loader commands. Each function is one or two whole exchanges
// (send, receive, reading hid_data) under one DeviceLinkLock, run through
// runDeviceWork so that the GUI thread keeps painting meanwhile.
#include "qzusb.h"

#include "platform/linkconfig.h"

#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

// Result of the transport part of an exchange: 0 when a reply has landed in
// hid_data, otherwise the negative transport failure.
int exchange(HidDeviceRef device, uint8_t command, const uint8_t *payload, int n)
{
    // Bounds the count before it is narrowed to uint8_t below: 253 is the most a frame carries,
    // and a larger or negative count would change its value when narrowed (256 would become 0). It
    // gives -1 with nothing sent.
    if (n < 0 || n > MaxCommandPayload)
        return -1;
    const int sent = sendCommand_IO(device, command, const_cast<uint8_t *>(payload), uint8_t(n));
    // A send failure (-1 for a null device, or the platform error) is passed up as it is and no
    // reply is awaited, so hid_data still holds the reply of the previous exchange.
    if (sent < 0)
        return sent;
    return recvRepsonse_IO(device);
}

// A command whose result is its reply's status.
int statusCommand(HidDeviceRef device, uint8_t command, const uint8_t *payload = nullptr, int n = 0)
{
    const int rc = exchange(device, command, payload, n);
    // Transport failures are negative and statuses run 0..255, so the two share one int without
    // overlap: a checksum mismatch stays -2, a status of 3 gives 3.
    return rc != 0 ? rc : int(hid_data.status);
}

// The reply data of the exchange just made.
const uint8_t *replyData()
{
    // Frame byte 2 is the echoed command and byte 3 the status, so the reply data begin at byte 4.
    return hid_data.buf + 4;
}

// A query: on status 0 the reply data are copied to `out`, at most `capacity`
// bytes; the number copied goes to *copied. The lock is the caller's.
int queryCommand(HidDeviceRef device, uint8_t command, const uint8_t *payload, int n, void *out, int capacity,
                 int *copied = nullptr)
{
    const int rc = exchange(device, command, payload, n);
    if (rc != 0)
        return rc;
    // A non-zero status returns before any copy, so the caller's buffer keeps what it held.
    if (hid_data.status != 0)
        return hid_data.status;
    // Copies the smaller of the reply length and the capacity, a negative capacity counting as 0:
    // a 40-byte reply into a 30-byte buffer copies 30, a 4-byte reply copies 4.
    const int count = std::clamp(int(hid_data.len), 0, std::max(capacity, 0));
    // With a null out nothing is copied, but *copied still receives the count the buffer would
    // have taken.
    if (out && count > 0)
        std::memcpy(out, replyData(), size_t(count));
    if (copied)
        *copied = count;
    return 0;
}

// A version text: at most `capacity` bytes, zero-terminated when it leaves
// room (a text that fills the buffer is read bounded, by decodeVersionText).
int versionQuery(HidDeviceRef device, uint8_t command, char *out, int capacity)
{
    int copied = 0;
    const int rc = queryCommand(device, command, nullptr, 0, out, capacity, &copied);
    // Terminates only when the copy left room: with capacity 30, a 12-byte text gets a zero at
    // out[12], while a 30-byte text gets none and must be read through decodeVersionText.
    if (rc == 0 && out && copied < capacity)
        out[copied] = '\0';
    return rc;
}

// Sends one LED-script line as keyboard command 0x47 and gives its status. The lambda captures the
// list by reference, which holds because runDeviceWork returns only once the work has run.
int instruction(const std::initializer_list<uint8_t> &payload)
{
    return runDeviceWork([&]() -> int {
        DeviceLinkLock lock;
        if (!lock)
            return -1;
        return statusCommand(myIOHIDDeviceRef, 0x47, payload.begin(), int(payload.size()));
    });
}

// The handle of a loader command's handle type; false for a type above 2.
bool loaderHandle(uint8_t type, HidDeviceRef *device)
{
    // The table has three entries (keyboard, receiver, loader), so a type above HANDLE_ISP would
    // index past its end.
    if (type > HANDLE_ISP)
        return false;
    *device = *hidHandleTable[type];
    return true;
}

// Runs `work` on the device of a loader handle type, the device link held;
// -1 where the link is not to be had or the type has no handle.
int onLoaderDevice(uint8_t type, const std::function<int(HidDeviceRef)> &work)
{
    // The handle is read inside the work, with the link already held, so the command's exchange
    // goes to the device that held the role when the lock was taken.
    return runDeviceWork([&]() -> int {
        DeviceLinkLock lock;
        if (!lock)
            return -1;
        HidDeviceRef device = nullptr;
        if (!loaderHandle(type, &device))
            return -1;
        return work(device);
    });
}

int loaderStatusCommand(uint8_t type, uint8_t command, const uint8_t *payload = nullptr, int n = 0)
{
    return onLoaderDevice(type, [&](HidDeviceRef device) { return statusCommand(device, command, payload, n); });
}

// enterISP / enterLdromISP: the size and the two extra bytes are taken from
// the reply frame whatever its status.
int enterLoader(uint8_t type, uint8_t command, uint8_t *sizeKB, uint8_t *extra)
{
    // Unlike queryCommand, this fills the outputs whatever the status. Only a transport failure
    // returns before them and leaves them untouched.
    return onLoaderDevice(type, [&](HidDeviceRef device) -> int {
        const int rc = exchange(device, command, nullptr, 0);
        if (rc != 0)
            return rc;
        if (sizeKB)
            *sizeKB = hid_data.buf[4];
        if (extra) {
            extra[0] = hid_data.buf[5];
            extra[1] = hid_data.buf[6];
        }
        return hid_data.status;
    });
}

int enterLoaderWord(uint8_t type, uint8_t command, uint8_t *sizeKB, uint16_t *word)
{
    uint8_t extra[2] = {};
    const int rc = enterLoader(type, command, sizeKB, extra);
    // rc >= 0 covers every status, so the word is set whenever a reply came: extra {0x34, 0x12}
    // gives 0x1234. On a transport failure the word is not written.
    if (rc >= 0 && word)
        *word = uint16_t(extra[0] | (extra[1] << 8));
    return rc;
}

} // namespace

// ---- queries ----

int getFirmwareVersion(char *out, int capacity)
{
    return runDeviceWork([&]() -> int {
        DeviceLinkLock lock;
        if (!lock)
            return -1;
        // The keyboard handle is read inside the lock, and the version text is zero-terminated by
        // versionQuery when it leaves room.
        return versionQuery(myIOHIDDeviceRef, 0xA6, out, capacity);
    });
}

int getFirmwareVersion4Dongle(char *out, int capacity)
{
    return runDeviceWork([&]() -> int {
        DeviceLinkLock lock;
        if (!lock)
            return -1;
        return versionQuery(dongleIOHIDDeviceRef, 0xB0, out, capacity);
    });
}

int Vell_GetKeyboardInfo(char *out, int capacity)
{
    return runDeviceWork([&]() -> int {
        DeviceLinkLock lock;
        if (!lock)
            return -1;
        return queryCommand(myIOHIDDeviceRef, 0xB6, nullptr, 0, out, capacity);
    });
}

int Vell_GetDongleID(char *out, int capacity)
{
    return runDeviceWork([&]() -> int {
        DeviceLinkLock lock;
        if (!lock)
            return -1;
        return queryCommand(dongleIOHIDDeviceRef, 0xF6, nullptr, 0, out, capacity);
    });
}

QString decodeVersionText(const char *buffer, int capacity)
{
    if (!buffer || capacity <= 0)
        return QString();
    // qstrnlen stops at the first zero or at capacity, whichever comes first, so a text that fills
    // its buffer to the last byte is not read past it.
    return QString::fromUtf8(buffer, int(qstrnlen(buffer, uint(capacity))));
}

// ---- macros ----

int eraseMacro()
{
    return runDeviceWork([&]() -> int {
        DeviceLinkLock lock;
        if (!lock)
            return -1;
        return statusCommand(myIOHIDDeviceRef, 0x29);
    });
}

int readAllMacro(int count, char **pages, int pageCapacity)
{
    // Both early returns come before runDeviceWork, so no exchange is made. Above 255, the
    // one-byte page number would wrap.
    if (count <= 0)
        return 0;
    if (count > 255 || !pages)
        return -1;
    // The page number takes byte 0, so the data may use only pageCapacity - 1 bytes: a capacity of
    // 65 allows 64 and a capacity of 33 allows 32.
    const int limit = std::min(MacroPageDataLimit, pageCapacity - 1);
    return runDeviceWork([&]() -> int {
        DeviceLinkLock lock;
        if (!lock)
            return -1;
        // All pages are read under one lock, so no other exchange comes between them.
        for (int page = 1; page <= count; ++page) {
            const uint8_t number = uint8_t(page);
            const int rc = statusCommand(myIOHIDDeviceRef, 0x2B, &number, 1);
            // A transport failure or a non-zero status ends the read, and the pages already read
            // keep their contents.
            if (rc != 0)
                return rc;
            // Checked before the target is touched, so a page that is too long leaves its buffer
            // as it was.
            if (int(hid_data.len) > limit)
                return -1;
            char *target = pages[page - 1];
            if (!target)
                return -1;
            target[0] = char(number);
            std::memcpy(target + 1, replyData(), hid_data.len);
        }
        return 0;
    });
}

int writeMacro(uint8_t *record, uint8_t n)
{
    return runDeviceWork([&]() -> int {
        DeviceLinkLock lock;
        if (!lock)
            return -1;
        // n is at most 255 here; exchange refuses 254 and 255 with -1 before anything is sent.
        return statusCommand(myIOHIDDeviceRef, 0x2A, record, n);
    });
}

// ---- LED scripts ----

int scriptErase(uint8_t slot)
{
    return runDeviceWork([&]() -> int {
        DeviceLinkLock lock;
        if (!lock)
            return -1;
        // The slot number goes as a one-byte payload, passed by its address.
        return statusCommand(myIOHIDDeviceRef, 0x44, &slot, 1);
    });
}

int scriptStartProgram(uint8_t slot)
{
    return runDeviceWork([&]() -> int {
        DeviceLinkLock lock;
        if (!lock)
            return -1;
        return statusCommand(myIOHIDDeviceRef, 0x45, &slot, 1);
    });
}

uint8_t singleKeyEffectCode(uint8_t effect)
{
    static constexpr uint8_t codes[8] = {0x10, 0x02, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09};
    // For example, effect 3 gives 0x05 and effect 9 gives 0x10.
    return effect < 8 ? codes[effect] : 0x10;
}

uint8_t allKeyEffectCode(uint8_t effect)
{
    static constexpr uint8_t codes[15] = {0x10, 0x10, 0x20, 0x30, 0x40, 0x50, 0x70, 0x60,
                                          0x80, 0x90, 0xB0, 0xC0, 0xD0, 0xE0, 0xF0};
    // Entries 0 and 1 match the fallback 0x10. All the codes have a zero low nibble, which leaves
    // room for the speed.
    return effect < 15 ? codes[effect] : 0x10;
}

int scriptAssignVariable(uint8_t line, int32_t value)
{
    // Only the low 16 bits are sent, low byte first: 1000 (0x03E8) goes as E8 03.
    return instruction({line, 0x80, 0x0F, uint8_t(value & 0xFF), uint8_t((value >> 8) & 0xFF)});
}

int scriptWriteWait(uint8_t line, int32_t milliseconds)
{
    // Low byte first: 500 ms (0x01F4) goes as F4 01.
    return instruction({line, 0xC0, uint8_t(milliseconds & 0xFF), uint8_t((milliseconds >> 8) & 0xFF)});
}

int scriptSetGlobalIntensity(uint8_t line, uint8_t level)
{
    return instruction({line, 0x06, level});
}

int scriptWriteSingleKeyEffect(uint8_t line, uint8_t effect, uint8_t key, uint8_t red, uint8_t green, uint8_t blue)
{
    // For example, effect 2 on key 0x10 in full red sends [line, 44, 04, 10, FF, 00, 00].
    return instruction({line, 0x44, singleKeyEffectCode(effect), key, red, green, blue});
}

int scriptWriteAllKeyEffect(uint8_t line, uint8_t effect, uint8_t red, uint8_t green, uint8_t blue, uint8_t speed)
{
    // The speed is OR-ed into the effect code: effect 2 (0x20) with speed 3 gives 0x23.
    return instruction({line, 0x4A, uint8_t(allKeyEffectCode(effect) | speed), red, green, blue});
}

int scriptDeductVariable(uint8_t line)
{
    return instruction({line, 0x88, 0x0F, 0x01, 0x00});
}

int scriptIfGo(uint8_t line)
{
    return instruction({line, 0xE4, 0x0F, 0x00, 0x00, 0x04, 0x00});
}

int scriptGoto(uint8_t line)
{
    return instruction({line, 0xF0, 0x00, 0x00});
}

int scriptWriteEnd(uint8_t line)
{
    return instruction({line, 0xFF});
}

// ---- factory default and tests ----

int Vell_LoadFactoryDefault()
{
    return runDeviceWork([&]() -> int {
        DeviceLinkLock lock;
        if (!lock)
            return -1;
        static constexpr uint8_t prepare[3] = {0x00, 0x00, 0xFF};
        // Only a transport failure stops here. Both exchanges run under the one lock, so no other
        // frame comes between the preparation and the reset.
        const int first = exchange(myIOHIDDeviceRef, 0xF1, prepare, 3);
        if (first < 0)
            return first;
        // The first reply's status is not looked at: the reset is sent anyway.
        return statusCommand(myIOHIDDeviceRef, 0xFF);
    });
}

int testBluetoothState(uint8_t *payload, uint8_t n, uint8_t *out, int capacity)
{
    return runDeviceWork([&]() -> int {
        DeviceLinkLock lock;
        if (!lock)
            return -1;
        // The payload length is checked in exchange, and a count above 253 gives -1.
        return queryCommand(myIOHIDDeviceRef, 0xFB, payload, n, out, capacity);
    });
}

int testRFKeyboard(uint8_t command, uint8_t *payload, uint8_t n, uint8_t *out, uint8_t *outLength, int capacity)
{
    return runDeviceWork([&]() -> int {
        DeviceLinkLock lock;
        if (!lock)
            return -1;
        int copied = 0;
        const int rc = queryCommand(myIOHIDDeviceRef, command, payload, n, out, capacity, &copied);
        // copied never exceeds capacity, which is 32 by default.
        if (rc == 0 && outLength)
            *outLength = uint8_t(copied);
        return rc;
    });
}

int testRFDongle(uint8_t command, uint8_t *payload, uint8_t n, uint8_t *out, int capacity)
{
    return runDeviceWork([&]() -> int {
        DeviceLinkLock lock;
        if (!lock)
            return -1;
        return queryCommand(dongleIOHIDDeviceRef, command, payload, n, out, capacity);
    });
}

// ---- firmware loader ----

int checkProfileOld(uint8_t type)
{
    // The length is the size of the tag array, so the whole tag is sent.
    return loaderStatusCommand(type, 0xB4, LinkConfig::ProfileTag, int(sizeof LinkConfig::ProfileTag));
}

int checkProfile(uint8_t type, const uint8_t *profile)
{
    // A null profile sends ten zero bytes; otherwise exactly ten bytes are read from it.
    uint8_t block[ProfileBlockSize] = {};
    if (profile)
        std::memcpy(block, profile, sizeof block);
    return loaderStatusCommand(type, 0xA5, block, ProfileBlockSize);
}

int enterISP(uint8_t type, uint8_t *sizeKB, uint8_t *extra)
{
    return enterLoader(type, 0xA0, sizeKB, extra);
}

int enterLdromISP(uint8_t type, uint8_t *sizeKB, uint8_t *extra)
{
    return enterLoader(type, 0xAA, sizeKB, extra);
}

int enterISP(uint8_t type, uint8_t *sizeKB, uint16_t *word)
{
    return enterLoaderWord(type, 0xA0, sizeKB, word);
}

int enterLdromISP(uint8_t type, uint8_t *sizeKB, uint16_t *word)
{
    return enterLoaderWord(type, 0xAA, sizeKB, word);
}

int enterJ2734ISP(uint8_t type, uint8_t on)
{
    return loaderStatusCommand(type, 0xA9, &on, 1);
}

int programPage(uint8_t type, uint8_t bank)
{
    return loaderStatusCommand(type, 0xA2, &bank, 1);
}

int eraseChip(uint8_t type)
{
    return loaderStatusCommand(type, 0xA4);
}

int writeFlash(uint8_t type, uint16_t address, const uint8_t *data, uint8_t n)
{
    // Checked before the buffer is filled: 251 data bytes plus the two address bytes make the
    // 253-byte maximum, and any larger n would write past payload.
    if (type > HANDLE_ISP || n > MaxFlashBlock)
        return -1;
    // The address goes high byte first (0x1234 goes as 12 34), and the rest of the array starts
    // zeroed.
    uint8_t payload[MaxCommandPayload] = {uint8_t(address >> 8), uint8_t(address & 0xFF)};
    if (data && n)
        std::memcpy(payload + 2, data, n);
    return loaderStatusCommand(type, 0xA1, payload, n + 2);
}

int protectChip(uint8_t type)
{
    return loaderStatusCommand(type, 0xA8);
}

int resetKB(uint8_t type)
{
    // A wait for the restarted device compares attachCount with its value from before this call.
    return loaderStatusCommand(type, 0xAF);
}
