// The device link's HID transport: finds the keyboard, the RF receiver and the
// firmware loader among the attached HID devices, keeps one process-wide
// handle for each role, and exchanges framed commands and replies with them
// over 8-byte feature reports (report ID 1).
//
// Plain functions over process-wide state. One exchange (send, receive and
// the reading of hid_data) must be complete before the next begins: callers
// that read hid_data hold a DeviceLinkLock across the whole exchange.
//
// The command functions called on the GUI thread run their exchanges on a
// thread of the link's own while the GUI thread waits in an event loop that
// paints and answers the window system but takes no user input (see
// runDeviceWork): a slow or silent device never stops the window.
//
// Attach and removal notifications arrive on the GUI thread and never wait
// for an exchange: a removed device is marked gone at once (an exchange on it
// fails at its next report), and the role changes (handles, usb_pid,
// isp_pid, usb_model) are made on the GUI thread as soon as no exchange runs
// and no operation of the window (DeviceOperation) is under way.
#pragma once

#include "roles.h"

#include <QList>
#include <QRecursiveMutex>
#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>

class HidBackend;

// The last reply received.
struct HidReply
{
    uint8_t buf[300];   // the reply frame as received: first report, then continuation reports
    uint16_t len;       // the reply's length byte minus 3 (data bytes)
    uint8_t cmd;        // echoed command (frame byte 2)
    uint8_t status;     // frame byte 3; 0 = success
};

constexpr int NO_DEVICE_PID = 0xFFFF;
constexpr uint16_t DONGLE_PID = 0x0012;
constexpr uint16_t ISP_PID = 0x0001;

extern HidDeviceRef myIOHIDDeviceRef;       // keyboard (while the loader is attached: the loader)
extern HidDeviceRef dongleIOHIDDeviceRef;   // RF receiver
extern HidDeviceRef ispIOHIDDeviceRef;      // firmware loader
extern HidDeviceRef *const hidHandleTable[3];   // handle type -> handle variable

extern std::atomic<int> usb_pid;   // product ID of the attached keyboard, 0xFFFF when none
extern std::atomic<int> isp_pid;   // 1 while the firmware loader is attached, else 0xFFFF
extern char usb_model[32];         // product string of the attached keyboard, zero-terminated UTF-8
extern HidReply hid_data;

// A device-matching rule: vendor ID on the generic desktop page, usage 0x80.
struct HidMatchingDictionary
{
    uint32_t vendorId;
    uint32_t primaryUsage;
    uint32_t primaryUsagePage;
};

int Initialize_HID(void *context);
HidMatchingDictionary *createMatchingDictionary(uint32_t vendorID);
void deviceMatchingCallback(void *context, int result, void *sender, HidDeviceRef device);
void deviceRemovalCallback(void *context, int result, void *sender, HidDeviceRef device);
bool IOHIDDevice_GetUInt32Property(HidDeviceRef device, const char *key, uint32_t *out);

// Sends one command frame: 0, -1 for a null device or more than 253 data
// bytes (nothing sent), or the platform error of the first report that failed.
int sendCommand_IO(HidDeviceRef device, uint8_t command, uint8_t *data, uint8_t n);
int recvRepsonse_IO(HidDeviceRef device);
int sendCommand_Dongle(uint8_t command, uint8_t *data, uint8_t n);

int get_USB_PID();
int get_ISP_PID();
const char *get_USB_Model();

// How many devices have taken `role` since the link was started (the loader
// counts for the keyboard role as well as its own). A wait for a device that
// restarts compares it with the count from before the restart, so that a
// device that has not left yet is not taken for the one that came back.
int attachCount(HidHandleType role);

// How many replies (passing their checksum) the device holding `role` has
// given since the link was started; a device that answers again after it
// fell silent raises it.
int replyCount(HidHandleType role);

// Which device holds a role, and whether it changed hands: device/roles.h.

// ---- Keyboard and receiver command set ----
//
// Every command function runs one or two whole exchanges under a
// DeviceLinkLock and returns, by one convention:
//   negative  a transport failure, passed up unchanged: -1 no device, a reply
//             report that cannot be read or no reply; -2 reply checksum
//             mismatch; otherwise the platform error of a report that could
//             not be sent. readAllMacro also gives -1 for an over-long page.
//   0..255    the status byte of the (last) reply; 0 is success.
//
// Queries copy reply data into the caller's buffer only on status 0, and
// never more than `capacity` bytes (the trailing parameter, defaulting to the
// size the callers give): a longer reply is cut to the buffer. A version text
// may fill its buffer to the last byte and is zero-terminated only when it
// is shorter: read it with decodeVersionText. A query with a non-zero status
// leaves the buffer alone.
//
// Payloads given by the caller (writeMacro, the test commands) carry at most
// MaxCommandPayload bytes; a longer one gives -1 and nothing is sent.

constexpr int MaxCommandPayload = 253;

// Reply-buffer sizes the callers provide.
constexpr int FirmwareVersionCapacity = 30;
constexpr int DongleVersionCapacity = 20;   // the smaller of the two caller buffers (20 and 30)
constexpr int KeyboardInfoCapacity = 30;
constexpr int DongleIdCapacity = 4;
constexpr int MacroPageCapacity = 65;       // page number + 64 stored bytes
constexpr int MacroPageDataLimit = 64;
constexpr int BluetoothTestCapacity = 8;
constexpr int RfTestCapacity = 32;

// Keyboard 0xA6: the firmware version text ('/'-separated parts).
int getFirmwareVersion(char *out, int capacity = FirmwareVersionCapacity);
// Receiver 0xB0: the receiver's firmware version text.
int getFirmwareVersion4Dongle(char *out, int capacity = DongleVersionCapacity);
// Keyboard 0xB6: the 30-byte keyboard information block.
int Vell_GetKeyboardInfo(char *out, int capacity = KeyboardInfoCapacity);
// Receiver 0xF6: the 4-byte RF id.
int Vell_GetDongleID(char *out, int capacity = DongleIdCapacity);

// The text of a version buffer: its bytes up to the first zero or the
// buffer's end, whichever comes first.
QString decodeVersionText(const char *buffer, int capacity);

// Keyboard 0x29: empties every macro slot.
int eraseMacro();
// Keyboard 0x2B [page] for page = 1..count: page p lands in pages[p - 1],
// byte 0 the page number, then the reply data. count <= 0 sends nothing and
// gives 0; count above 255 (pages are numbered by one byte) gives -1 and
// sends nothing. The first failing page ends the read; earlier pages stay
// filled. A page of more than 64 data bytes (or more than pageCapacity - 1)
// gives -1 and is left untouched.
int readAllMacro(int count, char **pages, int pageCapacity = MacroPageCapacity);
// Keyboard 0x2A: one macro record of n bytes.
int writeMacro(uint8_t *record, uint8_t n);

// LED scripts: 0x44 erases a slot, 0x45 opens it for the instruction lines
// (0x47 [line, opcode, operands]) that follow, up to the end line.
int scriptErase(uint8_t slot);
int scriptStartProgram(uint8_t slot);
int scriptAssignVariable(uint8_t line, int32_t value);         // [line, 80 0F, value lo, hi]
int scriptWriteWait(uint8_t line, int32_t milliseconds);       // [line, C0, ms lo, hi]
int scriptSetGlobalIntensity(uint8_t line, uint8_t level);     // [line, 06, level]
int scriptWriteSingleKeyEffect(uint8_t line, uint8_t effect, uint8_t key, uint8_t red, uint8_t green,
                               uint8_t blue);                  // [line, 44, code, key, r, g, b]
int scriptWriteAllKeyEffect(uint8_t line, uint8_t effect, uint8_t red, uint8_t green, uint8_t blue,
                            uint8_t speed);                    // [line, 4A, code | speed, r, g, b]
int scriptDeductVariable(uint8_t line);                        // [line, 88 0F 01 00]
int scriptIfGo(uint8_t line);                                  // [line, E4 0F 00 00 04 00]
int scriptGoto(uint8_t line);                                  // [line, F0 00 00]
int scriptWriteEnd(uint8_t line);                              // [line, FF]

// Effect number -> instruction code. Single-key effects 0..7 have codes
// (0 -> 0x10, 1..7 -> 02 04 05 06 07 08 09); larger numbers get 0x10 (no
// effect). All-key: 2..14 by table (6 -> 0x70, 7 -> 0x60), everything else
// 0x10; the speed is OR-ed in by scriptWriteAllKeyEffect.
uint8_t singleKeyEffectCode(uint8_t effect);
uint8_t allKeyEffectCode(uint8_t effect);

// Keyboard 0xF1 [00 00 FF] (its status ignored), then 0xFF; the second
// reply's status.
int Vell_LoadFactoryDefault();

// Keyboard 0xFB with the caller's payload; reply data to `out`.
int testBluetoothState(uint8_t *payload, uint8_t n, uint8_t *out, int capacity = BluetoothTestCapacity);
// Keyboard, the caller's command and payload; reply data to `out` and, on
// status 0 only, the number of bytes copied to *outLength.
int testRFKeyboard(uint8_t command, uint8_t *payload, uint8_t n, uint8_t *out, uint8_t *outLength,
                   int capacity = RfTestCapacity);
// Receiver, the caller's command and payload; reply data to `out`.
int testRFDongle(uint8_t command, uint8_t *payload, uint8_t n, uint8_t *out, int capacity = RfTestCapacity);

// ---- Firmware-loader commands ----
//
// The first argument is the handle type (0 keyboard, 1 receiver, 2 loader);
// a value above 2 gives -1 and nothing is sent. The handle is read once per
// command. Otherwise the convention above.

constexpr int ProfileBlockSize = 10;
constexpr int MaxFlashBlock = MaxCommandPayload - 2;   // 251: the address takes two payload bytes

// 0xB4 with the family's two-byte profile tag (LinkConfig::ProfileTag).
int checkProfileOld(uint8_t type);
// 0xA5 with the 10 profile bytes of the image.
int checkProfile(uint8_t type, const uint8_t *profile);
// 0xA0 (application image) / 0xAA (loader-region image): enter the loader.
// Whatever the status, reply data byte 0 (the flash size in KiB) goes to
// *sizeKB and data bytes 1 and 2, as stored, to extra[0] and extra[1].
int enterISP(uint8_t type, uint8_t *sizeKB, uint8_t *extra);
int enterLdromISP(uint8_t type, uint8_t *sizeKB, uint8_t *extra);
// The same, with the two extra bytes read as one little-endian word.
int enterISP(uint8_t type, uint8_t *sizeKB, uint16_t *word);
int enterLdromISP(uint8_t type, uint8_t *sizeKB, uint16_t *word);
// 0xA9 [on]: J2734 loader mode on (1) or off (0).
int enterJ2734ISP(uint8_t type, uint8_t on);
// 0xA2 [bank]: the 64 KiB flash bank the following writes address.
int programPage(uint8_t type, uint8_t bank);
// 0xA4: erases the flash.
int eraseChip(uint8_t type);
// 0xA1 [address hi, address lo, n data bytes]; n at most 251 (more gives -1,
// nothing sent).
int writeFlash(uint8_t type, uint16_t address, const uint8_t *data, uint8_t n);
// 0xA8: protects the flash.
int protectChip(uint8_t type);
// 0xAF: restarts the device.
int resetKB(uint8_t type);

// ---- The link's own set-up, beyond the transport functions ----

// The mutex that makes one exchange at a time. Recursive: the transport
// functions take it themselves, and callers hold it across a whole exchange.
// Take it through DeviceLinkLock, which keeps the rules below.
QRecursiveMutex &deviceLinkMutex();

// Holds the link for one whole exchange (send, receive, reading hid_data).
//
// On a worker thread it waits for the exchange in progress. For an exchange
// of the GUI thread (the thread of the application object, where attach and
// removal notifications arrive; also when runDeviceWork runs it elsewhere)
// it waits at most as long as that thread's reply wait and then gives up:
// check it, and treat a lock not taken as a transport failure (-1). The GUI
// thread thus never waits long on an exchange it does not own.
//
// Never hold it across a nested event loop (a modal box, HelperUtils::wait):
// attach and removal notifications delivered meanwhile are held back until
// the outermost lock of the thread is released.
class DeviceLinkLock
{
public:
    DeviceLinkLock();
    ~DeviceLinkLock();
    DeviceLinkLock(const DeviceLinkLock &) = delete;
    DeviceLinkLock &operator=(const DeviceLinkLock &) = delete;

    bool isLocked() const { return m_locked; }
    explicit operator bool() const { return m_locked; }

private:
    bool m_locked = false;
};

// A device of the family that is attached but could not be opened: its
// node, the system's reason and its errno (EACCES or EPERM: no udev rule, or
// the user is not at the active seat).
struct DeviceAccessProblem
{
    QString node;
    QString reason;
    int error = 0;
    uint16_t productId = 0;   // as the system lists the device

    bool isPermission() const;
};
// The nodes that failed to open since the last call, each once (its latest
// failure), in the order they first failed. Given out once: the next call
// returns nothing until another node fails. Reset by resetDeviceLink.
QList<DeviceAccessProblem> takeDeviceAccessProblems();

// Installs the backend that Initialize_HID starts (ownership passes to the
// link). Without one, Initialize_HID creates the hidapi backend.
void setHidBackend(HidBackend *backend);
HidBackend *hidBackend();

// The reply wait, `interval` between polls: on a worker thread at most
// `maxPolls` get-reports and maxPolls x interval of wall time, for an
// exchange of the GUI thread `guiMaxPolls` and guiMaxPolls x interval. The
// wait ends at the first of the two bounds, checked after each poll however
// long the poll took; with a zero interval only the polls count. A negative
// `guiMaxPolls` takes `maxPolls` for both. Defaults: polls 20 ms apart and
// bounded by time alone, LinkConfig::WorkerReplyWaitMs (60 s) on a worker
// thread and LinkConfig::GuiReplyWaitMs (2 s) for the GUI thread.
void setReplyPolling(int maxPolls, std::chrono::milliseconds interval, int guiMaxPolls = -1);

// Runs device work (whole exchanges, each under its own DeviceLinkLock) and
// returns its result. Called on the GUI thread, the work runs on the link's
// exchange thread with the GUI thread's reply budget, while the GUI thread
// waits in an event loop: paints, window-system events and queued calls are
// delivered; key presses and releases (but for the keys that press a
// button or close a window: Space, Return, Enter, Escape, Select), and
// pointer enter, leave and hover events, are kept and posted to their
// receivers, in their order, once the wait has ended; other user input
// (clicks, wheel, drags, shortcuts, those keys) is dropped (unless a box
// opened meanwhile takes it); timers and the link's own socket notifiers
// (those below hidBackend(): the udev monitor's) wait until the work has
// ended (whatever the event dispatcher: one that fires meanwhile is disabled
// and enabled again after the wait, and fires then), while other notifiers
// (the window system's connection among them) are served; attach and removal notices change no role before
// the work has ended (see DeviceOperation); and a window closed from the
// window system stays open. The hooks of setGuiWaitHooks run around the
// wait. Device work that a queued call starts during the wait is given up
// (-1): it does not nest. On any other thread, or while the GUI thread holds
// the link itself, the work runs at once on the calling thread.
int runDeviceWork(const std::function<int()> &work);

// One operation of the window on the devices: a sequence of exchanges (a
// download, a read-back, a diagnostics test, the factory reset) that talks
// to one device from its first frame to its last. While one is under way on
// the GUI thread, attach and removal notices change no role: they are kept,
// and applied in their order once the outermost operation has ended, so
// that the roles end as if each had been applied when it came (a keyboard
// plugged in meanwhile is the keyboard afterwards). A removal still marks
// its device gone at once: the operation's remaining exchanges on it fail,
// and none of them goes to another device. The roles kept are those of its
// start, which the checks of the attached keyboard made just before it (no
// event loop in between) have seen; let it end before the box that tells
// the outcome. Operations nest. Elsewhere than on the GUI thread it does
// nothing.
class DeviceOperation
{
public:
    DeviceOperation();
    ~DeviceOperation();
    DeviceOperation(const DeviceOperation &) = delete;
    DeviceOperation &operator=(const DeviceOperation &) = delete;

private:
    bool m_holding = false;
};

// True while an exchange runs, the GUI thread waits for device work or an
// operation (DeviceOperation) is under way on it: a new exchange would have
// to wait or would come between the operation's (the version poll skips its
// tick).
bool isDeviceLinkBusy();

// Called on the GUI thread when it has to wait for device work (its event
// loop is about to sleep before the work has ended) and when that work has
// ended: the application shows a busy cursor meanwhile. Empty functions:
// nothing.
void setGuiWaitHooks(std::function<void()> begin, std::function<void()> end);

// Back to the state before Initialize_HID (no backend, no handles, empty
// reply record, default polling). For tests.
void resetDeviceLink();
