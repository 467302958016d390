// The device link's HID transport: finds the keyboard, the RF receiver and the
// firmware loader among the attached HID devices, keeps one process-wide
// handle for each role, and exchanges framed commands and replies with them
// over 8-byte feature reports (report ID 1).
//
// Plain functions over process-wide state. One exchange (send, receive and
// the reading of hid_data) must be complete before the next begins: callers
// that read hid_data hold a DeviceLinkLock across the whole exchange.
#pragma once

#include <QRecursiveMutex>

#include <atomic>
#include <chrono>
#include <cstdint>

class HidBackend;
class HidDevice;

using HidDeviceRef = HidDevice *;

// Device handle types.
enum HidHandleType : uint8_t {
    HANDLE_KEYBOARD = 0,
    HANDLE_DONGLE = 1,
    HANDLE_ISP = 2,
};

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

int sendCommand_IO(HidDeviceRef device, uint8_t command, uint8_t *data, uint8_t n);
int recvRepsonse_IO(HidDeviceRef device);
int sendCommand_Dongle(uint8_t command, uint8_t *data, uint8_t n);

int get_USB_PID();
int get_ISP_PID();
const char *get_USB_Model();

// ---- The link's own set-up, beyond the transport functions ----

// The mutex that makes one exchange at a time. Recursive: the transport
// functions take it themselves, and callers hold it across a whole exchange.
QRecursiveMutex &deviceLinkMutex();

class DeviceLinkLock
{
public:
    DeviceLinkLock() { deviceLinkMutex().lock(); }
    ~DeviceLinkLock() { deviceLinkMutex().unlock(); }
    DeviceLinkLock(const DeviceLinkLock &) = delete;
    DeviceLinkLock &operator=(const DeviceLinkLock &) = delete;
};

// Installs the backend that Initialize_HID starts (ownership passes to the
// link). Without one, Initialize_HID creates the hidapi backend.
void setHidBackend(HidBackend *backend);
HidBackend *hidBackend();

// The reply wait: at most `maxPolls` get-reports, `interval` apart.
// Defaults: 60,000 polls, 20 ms.
void setReplyPolling(int maxPolls, std::chrono::milliseconds interval);

// Back to the state before Initialize_HID (no backend, no handles, empty
// reply record, default polling). For tests.
void resetDeviceLink();
