#include "qzusb.h"

#include "following_p.h"

#include "codec/framecodec.h"
#include "platform/hidapibackend.h"
#include "platform/hidbackend.h"
#include "platform/linkconfig.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <thread>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

Q_LOGGING_CATEGORY(lcDeviceLink, "orvane.device")

HidDeviceRef myIOHIDDeviceRef = nullptr;
HidDeviceRef dongleIOHIDDeviceRef = nullptr;
HidDeviceRef ispIOHIDDeviceRef = nullptr;
HidDeviceRef *const hidHandleTable[3] = {&myIOHIDDeviceRef, &dongleIOHIDDeviceRef, &ispIOHIDDeviceRef};

std::atomic<int> usb_pid{NO_DEVICE_PID};
std::atomic<int> isp_pid{NO_DEVICE_PID};
char usb_model[32] = {};
HidReply hid_data = {};

namespace {

// By default the reply waits are bounded by time alone: the polls are not
// counted.
constexpr int UncountedPolls = std::numeric_limits<int>::max();
constexpr std::chrono::milliseconds DefaultPollInterval{20};

// Product IDs that take the keyboard role.
constexpr uint16_t KeyboardPids[] = {0x0685, 0x0686, 0x0687, 0x0695, 0x0788, 0x084C, 0x084D, 0x0962, 0x0965,
                                     0x0966, 0x0B08, 0x103B, 0x8871, 0x8873, 0x9085, 0x9086, 0x9087, 0x9089};

struct LinkState
{
    QPointer<HidBackend> backend;
    bool started = false;
    bool connected = false;   // the backend's notifications reach the callbacks
    // The reply wait: at most so many polls and so many milliseconds of
    // wall time (0: polls only), on a worker thread and for an exchange
    // started on the GUI thread. Read before the link is taken (the GUI
    // thread's wait for the link is bounded by its reply wait), hence atomic.
    std::atomic<int> maxPolls{UncountedPolls};
    std::atomic<long long> waitMs{LinkConfig::WorkerReplyWaitMs};
    std::atomic<int> guiMaxPolls{UncountedPolls};
    std::atomic<long long> guiWaitMs{LinkConfig::GuiReplyWaitMs};
    std::atomic<long long> pollIntervalMs{DefaultPollInterval.count()};
    // The last command sent and to which device, to notice a reply that
    // echoes another command (accepted, but worth a warning).
    HidDeviceRef lastDevice = nullptr;
    uint8_t lastCommand = 0;
    // The keyboard that held the keyboard role before the loader took it
    // over, while it stays attached: it gets the role back when the loader
    // leaves (a receiver's loader must not make a keyboard look unplugged).
    HidDeviceRef keyboardBehindLoader = nullptr;
    // The loaders attached: the one holding the loader role and those a
    // later loader displaced from it, until each is unplugged.
    QList<HidDeviceRef> loaders;
    // A family device that could not be opened, not yet told to the user.
    // Set and taken on the GUI thread.
    QList<DeviceAccessProblem> accessProblems;
};

// Told of every keyboard or receiver that attaches as itself; set once by
// whoever keeps track of devices in update mode, and kept across resets.
AsItselfObserver &asItselfObserver()
{
    static AsItselfObserver observer;
    return observer;
}

void tellAttachedAsItself(HidDeviceRef device, HidHandleType role)
{
    if (const AsItselfObserver &observer = asItselfObserver())
        observer(*device, role);
}

std::atomic<int> g_attachCounts[3] = {};
std::atomic<int> g_replyCounts[3] = {};
// The devices of the latest attaches per role: attach n of a role is at
// index (n - 1) % AttachJournalSize while it is among the last
// AttachJournalSize. Written with the link held, on the GUI thread.
HidDeviceRef g_attachJournal[3][AttachJournalSize] = {};

// Counts an attach of `device` to `role` and notes which device it was.
void noteAttach(HidHandleType role, HidDeviceRef device)
{
    const int n = ++g_attachCounts[role];
    g_attachJournal[role][(n - 1) % AttachJournalSize] = device;
}

// The devices go with their backend: none may be named any more.
void forgetAttachedDevices()
{
    for (auto &journal : g_attachJournal)
        std::fill(std::begin(journal), std::end(journal), nullptr);
}

void forgetAttaches()
{
    for (std::atomic<int> &count : g_attachCounts)
        count = 0;
    forgetAttachedDevices();
}

LinkState &state()
{
    static LinkState s;
    return s;
}

// Attach and removal notifications whose role changes wait for the link.
struct Notification
{
    enum Kind { Attach, Removal } kind;
    HidDeviceRef device;
    // Numbers the notification as it was queued. Devices handed back when a
    // following ends are numbered then, though they go ahead of the
    // notifications already waiting.
    uint64_t arrival;
};

std::atomic<uint64_t> g_arrivals{0};

struct PendingNotifications
{
    std::mutex lock;
    std::deque<Notification> queue;
};

PendingNotifications &pending()
{
    static PendingNotifications p;
    return p;
}

// Operations of the GUI thread under way, and its own device waits: while
// there are any, attach and removal notices wait in the queue. Changed and
// read on the GUI thread.
std::atomic<int> g_noticeHolds{0};

bool hasPending()
{
    std::lock_guard<std::mutex> guard(pending().lock);
    return !pending().queue.empty();
}

// How many DeviceLinkLocks this thread holds.
thread_local int t_linkDepth = 0;
// Set on the thread that runs the GUI thread's exchanges: they keep the GUI
// thread's budget.
thread_local bool t_forGui = false;

// The thread on which notifications arrive and roles change: the
// application's. Without an application object every thread counts as it.
bool onGuiThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

// Whether this thread's exchanges take the GUI thread's budget.
bool withGuiBudget()
{
    return t_forGui || onGuiThread();
}

// Takes the mutex for the link's own set-up: waits, whatever the thread.
class SetupLock
{
public:
    SetupLock()
    {
        deviceLinkMutex().lock();
        ++t_linkDepth;
    }
    ~SetupLock()
    {
        --t_linkDepth;
        deviceLinkMutex().unlock();
    }
};

bool isKeyboardPid(uint32_t pid)
{
    for (uint16_t known : KeyboardPids) {
        if (known == pid)
            return true;
    }
    return false;
}

bool holdsAnyRole(HidDeviceRef device)
{
    for (HidDeviceRef *handle : hidHandleTable) {
        if (*handle == device)
            return true;
    }
    return false;
}

// Gives `role` the device; a replaced device that no role holds any more
// (and that does not wait behind the loader) is closed.
void assignRole(HidDeviceRef &role, HidDeviceRef device)
{
    HidDeviceRef previous = role;
    role = device;
    if (previous && previous != device && !holdsAnyRole(previous) && previous != state().keyboardBehindLoader)
        previous->close();
}

// Copies a product string into usb_model: zero-filled, at most 31 bytes,
// never cutting a UTF-8 sequence in two.
void storeModel(const QByteArray &utf8)
{
    std::memset(usb_model, 0, sizeof usb_model);
    int length = qMin(utf8.size(), int(sizeof usb_model) - 1);
    if (length < utf8.size()) {
        // Step back over continuation bytes (10xxxxxx) to a character start.
        while (length > 0 && (uint8_t(utf8[length]) & 0xC0) == 0x80)
            --length;
    }
    std::memcpy(usb_model, utf8.constData(), size_t(length));
}

// Gives the keyboard role back to a keyboard that stayed attached.
void restoreKeyboardRole(HidDeviceRef keyboard)
{
    myIOHIDDeviceRef = keyboard;
    usb_pid = int(keyboard->productId());
    std::memset(usb_model, 0, sizeof usb_model);
    if (const std::optional<QByteArray> product = keyboard->productString())
        storeModel(*product);
    qCDebug(lcDeviceLink, "(Keyboard role back to productID = %04X)", unsigned(keyboard->productId()));
}

void connectBackend(HidBackend *backend, void *context)
{
    QObject::connect(backend, &HidBackend::deviceAttached, backend, [backend, context](HidDevice *device) {
        deviceMatchingCallback(context, 0, backend, device);
    });
    QObject::connect(backend, &HidBackend::deviceRemoved, backend, [backend, context](HidDevice *device) {
        deviceRemovalCallback(context, 0, backend, device);
    });
    QObject::connect(backend, &HidBackend::deviceInaccessible, backend,
                     [](const QString &node, const QString &reason, int error, quint16 productId) {
                         qCWarning(lcDeviceLink, "(Cannot open device %s: %s)", qPrintable(node), qPrintable(reason));
                         QList<DeviceAccessProblem> &problems = state().accessProblems;
                         const DeviceAccessProblem problem{node, reason, error, productId};
                         const auto known = std::find_if(problems.begin(), problems.end(),
                                                         [&](const DeviceAccessProblem &p) { return p.node == node; });
                         if (known != problems.end())
                             *known = problem;
                         else
                             problems.append(problem);
                     });
}

} // namespace

QRecursiveMutex &deviceLinkMutex()
{
    static QRecursiveMutex mutex;
    return mutex;
}

void setHidBackend(HidBackend *backend)
{
    SetupLock lock;
    if (state().backend && state().backend != backend) {
        // The old backend's devices go with it: no role may keep one.
        for (HidDeviceRef *handle : hidHandleTable)
            *handle = nullptr;
        usb_pid = NO_DEVICE_PID;
        isp_pid = NO_DEVICE_PID;
        std::memset(usb_model, 0, sizeof usb_model);
        state().lastDevice = nullptr;
        state().keyboardBehindLoader = nullptr;
        state().loaders.clear();
        forgetAttachedDevices();
        forgetFollowing();
        {
            std::lock_guard<std::mutex> guard(pending().lock);
            pending().queue.clear();
        }
        delete state().backend.data();
    }
    if (state().backend != backend)
        state().connected = false;
    state().backend = backend;
    state().started = false;
}

HidBackend *hidBackend()
{
    return state().backend.data();
}

void setReplyPolling(int maxPolls, std::chrono::milliseconds interval, int guiMaxPolls)
{
    SetupLock lock;
    const int worker = qMax(1, maxPolls);
    const int gui = qMax(1, guiMaxPolls < 0 ? maxPolls : guiMaxPolls);
    const long long perPoll = qMax<long long>(0, interval.count());
    state().maxPolls = worker;
    state().guiMaxPolls = gui;
    state().pollIntervalMs = perPoll;
    state().waitMs = worker * perPoll;
    state().guiWaitMs = gui * perPoll;
}

void resetDeviceLink()
{
    SetupLock lock;
    setHidBackend(nullptr);
    for (HidDeviceRef *handle : hidHandleTable)
        *handle = nullptr;
    usb_pid = NO_DEVICE_PID;
    isp_pid = NO_DEVICE_PID;
    std::memset(usb_model, 0, sizeof usb_model);
    std::memset(&hid_data, 0, sizeof hid_data);
    {
        std::lock_guard<std::mutex> guard(pending().lock);
        pending().queue.clear();
    }
    state().maxPolls = UncountedPolls;
    state().waitMs = LinkConfig::WorkerReplyWaitMs;
    state().guiMaxPolls = UncountedPolls;
    state().guiWaitMs = LinkConfig::GuiReplyWaitMs;
    state().pollIntervalMs = DefaultPollInterval.count();
    state().lastDevice = nullptr;
    state().lastCommand = 0;
    state().keyboardBehindLoader = nullptr;
    state().loaders.clear();
    forgetAttaches();
    forgetFollowing();
    for (std::atomic<int> &count : g_replyCounts)
        count = 0;
    state().accessProblems.clear();
}

bool DeviceAccessProblem::isPermission() const
{
    return error == EACCES || error == EPERM;
}

QList<DeviceAccessProblem> takeDeviceAccessProblems()
{
    QList<DeviceAccessProblem> problems;
    std::swap(problems, state().accessProblems);
    return problems;
}

HidMatchingDictionary *createMatchingDictionary(uint32_t vendorID)
{
    auto *dictionary = new (std::nothrow) HidMatchingDictionary{vendorID, 0x80, 0x01};
    if (!dictionary)
        qCDebug(lcDeviceLink, "%s: CFDictionaryCreateMutable failed.",
                "CFMutableDictionaryRef createMatchingDictionary(uint32_t)");
    return dictionary;
}

int Initialize_HID(void *context)
{
    static const char *const label = "int Initialize_HID(void *)";
    SetupLock lock;
    LinkState &link = state();
    // Once started, the watch runs until the process ends: a second call
    // must neither connect the notifications twice nor start a second watch.
    if (link.started)
        return 0;
    if (!link.backend)
        link.backend = new (std::nothrow) HidapiBackend;
    if (!link.backend) {
        qCDebug(lcDeviceLink, "%s: Could not create IOHIDManager.", label);
        return -1;
    }

    // Matching list: the two further vendor IDs, then the family's.
    QList<uint16_t> vendorIds;
    for (uint32_t vendor : {uint32_t(LinkConfig::ExtraVendorId1), uint32_t(LinkConfig::ExtraVendorId2),
                            uint32_t(LinkConfig::FamilyVendorId)}) {
        if (HidMatchingDictionary *dictionary = createMatchingDictionary(vendor)) {
            vendorIds.append(uint16_t(dictionary->vendorId));
            delete dictionary;
        }
    }

    if (!link.connected) {
        connectBackend(link.backend, context);
        link.connected = true;
    }
    const int opened = link.backend->start(vendorIds);
    if (opened != 0) {
        qCDebug(lcDeviceLink, "%s: Could not open IOHIDManager (error 0x%08X).", label, unsigned(opened));
        return -2;
    }
    link.started = true;
    qCDebug(lcDeviceLink, "IOHIDManager (%p) created and opened!", static_cast<void *>(link.backend.data()));
    return 0;
}

HidDeviceRef attachedDevice(HidHandleType role, int n)
{
    if (role > HANDLE_ISP || n < 1 || n > g_attachCounts[role] || n <= g_attachCounts[role] - AttachJournalSize)
        return nullptr;
    return g_attachJournal[role][(n - 1) % AttachJournalSize];
}

bool attachedAsItself(HidHandleType role)
{
    return deviceAsItself(role) != nullptr;
}

HidDeviceRef deviceAsItself(HidHandleType role)
{
    if (role == HANDLE_DONGLE)
        return dongleIOHIDDeviceRef;
    if (role != HANDLE_KEYBOARD)
        return nullptr;
    const int pid = usb_pid;
    if (myIOHIDDeviceRef && pid != NO_DEVICE_PID && pid != int(ISP_PID))
        return myIOHIDDeviceRef;
    return state().keyboardBehindLoader;
}

bool loaderAttachedAt(const QByteArray &port)
{
    if (port.isEmpty())
        return false;
    const QList<HidDeviceRef> &loaders = state().loaders;
    return std::any_of(loaders.begin(), loaders.end(),
                       [&port](HidDeviceRef loader) { return loader->location() == port; });
}

int loadersAttached()
{
    return int(state().loaders.size());
}

void setAsItselfObserver(AsItselfObserver observer)
{
    asItselfObserver() = std::move(observer);
}

bool IOHIDDevice_GetUInt32Property(HidDeviceRef device, const char *key, uint32_t *out)
{
    if (!device || !key || !out)
        return false;
    if (std::strcmp(key, "VendorID") == 0)
        *out = device->vendorId();
    else if (std::strcmp(key, "ProductID") == 0)
        *out = device->productId();
    else if (std::strcmp(key, "PrimaryUsagePage") == 0)
        *out = device->usagePage();
    else if (std::strcmp(key, "PrimaryUsage") == 0)
        *out = device->usage();
    else
        return false;
    return true;
}

namespace {

// The role changes of an attach; run with the link held, on the GUI thread.
void applyAttach(HidDeviceRef device, uint64_t arrival)
{
    uint32_t productId = 0;
    if (!IOHIDDevice_GetUInt32Property(device, "ProductID", &productId))
        productId = 0;
    const std::optional<HidHandleType> role = roleOfProductId(productId);
    if (!role)
        return;
    // While an update's device is followed, no other device takes its roles.
    if (judgeNewcomer(device, *role, arrival) == Newcomer::Aside)
        return;
    if (productId == DONGLE_PID) {
        assignRole(dongleIOHIDDeviceRef, device);
        noteAttach(HANDLE_DONGLE, device);
        qCDebug(lcDeviceLink, "(Dongle Open device)");
        tellAttachedAsItself(device, HANDLE_DONGLE);
        return;
    }
    LinkState &link = state();
    if (productId == ISP_PID) {
        if (myIOHIDDeviceRef && myIOHIDDeviceRef != ispIOHIDDeviceRef && usb_pid != int(ISP_PID))
            link.keyboardBehindLoader = myIOHIDDeviceRef;
    } else if (HidDeviceRef waiting = link.keyboardBehindLoader) {
        // A keyboard attached anew: the one behind the loader is not coming back.
        link.keyboardBehindLoader = nullptr;
        if (!holdsAnyRole(waiting))
            waiting->close();
    }
    assignRole(myIOHIDDeviceRef, device);
    noteAttach(HANDLE_KEYBOARD, device);
    usb_pid = int(productId);
    qCDebug(lcDeviceLink, "(Open device - vendorID = %04X, productID = %04X)", unsigned(LinkConfig::FamilyVendorId),
            unsigned(productId));
    if (const std::optional<QByteArray> product = device->productString()) {
        storeModel(*product);
        qCDebug(lcDeviceLink, "%s", usb_model);
    }
    if (productId == ISP_PID) {
        assignRole(ispIOHIDDeviceRef, device);
        isp_pid = 1;
        noteAttach(HANDLE_ISP, device);
        if (!link.loaders.contains(device))
            link.loaders.append(device);
        qCDebug(lcDeviceLink, "(QZISP Open device)");
        return;
    }
    tellAttachedAsItself(device, HANDLE_KEYBOARD);
}

void applyRemoval(HidDeviceRef device)
{
    if (forgetAside(device)) {
        // It never took a role.
        device->close();
        return;
    }
    state().loaders.removeOne(device);
    bool held = false;
    if (myIOHIDDeviceRef == device) {
        usb_pid = NO_DEVICE_PID;
        std::memset(usb_model, 0, sizeof usb_model);
        myIOHIDDeviceRef = nullptr;
        held = true;
    }
    if (dongleIOHIDDeviceRef == device) {
        dongleIOHIDDeviceRef = nullptr;
        held = true;
    }
    if (ispIOHIDDeviceRef == device) {
        ispIOHIDDeviceRef = nullptr;
        isp_pid = NO_DEVICE_PID;
        held = true;
    }
    if (held)
        device->close();

    LinkState &link = state();
    if (link.keyboardBehindLoader == device) {
        link.keyboardBehindLoader = nullptr;
        if (!held)
            device->close();
    } else if (link.keyboardBehindLoader && !myIOHIDDeviceRef && !ispIOHIDDeviceRef) {
        // The loader has left while the keyboard it displaced is still attached.
        restoreKeyboardRole(link.keyboardBehindLoader);
        link.keyboardBehindLoader = nullptr;
    }
}

// Applies the waiting notifications in the order they arrived. The link is
// held by this thread, which is the GUI thread, and no exchange of its own
// is under way.
void drainPending()
{
    for (;;) {
        Notification next;
        {
            std::lock_guard<std::mutex> guard(pending().lock);
            if (pending().queue.empty())
                return;
            next = pending().queue.front();
            pending().queue.pop_front();
        }
        if (next.kind == Notification::Attach)
            applyAttach(next.device, next.arrival);
        else
            applyRemoval(next.device);
    }
}

// On the GUI thread: applies the waiting notifications now when the link is
// free; otherwise the exchange that holds it hands them back when it ends.
void tryDrainPending()
{
    if (!onGuiThread() || t_linkDepth > 0)
        return;   // an exchange of this thread is under way: its end drains
    if (g_noticeHolds > 0)
        return;   // an operation is under way: its end drains
    if (!deviceLinkMutex().tryLock())
        return;   // another thread's exchange: its end posts a drain
    ++t_linkDepth;
    drainPending();
    --t_linkDepth;
    deviceLinkMutex().unlock();
}

// After a thread let go of the link: notifications that arrived meanwhile
// are applied on the GUI thread.
void afterRelease()
{
    if (!hasPending())
        return;
    if (onGuiThread()) {
        tryDrainPending();
        return;
    }
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] { tryDrainPending(); }, Qt::QueuedConnection);
}

void deliver(Notification::Kind kind, HidDeviceRef device)
{
    {
        std::lock_guard<std::mutex> guard(pending().lock);
        pending().queue.push_back({kind, device, ++g_arrivals});
    }
    tryDrainPending();
}

void holdNotices()
{
    ++g_noticeHolds;
}

// The end of the outermost hold applies what came meanwhile, in its order.
void releaseNotices()
{
    if (--g_noticeHolds == 0)
        tryDrainPending();
}

int guiLockWaitMs()
{
    long long total = state().guiWaitMs.load();
    if (total <= 0) {
        // Polls without sleeps: at least 1 ms a poll.
        total = qMax(1, state().guiMaxPolls.load());
    }
    return int(qMin<long long>(total, std::numeric_limits<int>::max()));
}

} // namespace

uint64_t latestArrival()
{
    return g_arrivals.load();
}

std::optional<HidHandleType> roleOfProductId(uint32_t productId)
{
    if (productId == DONGLE_PID)
        return HANDLE_DONGLE;
    if (productId == ISP_PID)
        return HANDLE_ISP;
    if (isKeyboardPid(productId))
        return HANDLE_KEYBOARD;
    return std::nullopt;
}

void deliverAttachesFirst(const QList<HidDeviceRef> &devices)
{
    if (devices.isEmpty())
        return;
    QList<HidDeviceRef> gone;
    {
        std::lock_guard<std::mutex> guard(pending().lock);
        std::deque<Notification> &queue = pending().queue;
        QList<HidDeviceRef> attaching;
        for (HidDeviceRef device : devices) {
            const auto removal = std::find_if(queue.begin(), queue.end(), [device](const Notification &n) {
                return n.kind == Notification::Removal && n.device == device;
            });
            if (removal != queue.end()) {
                queue.erase(removal);
                gone.append(device);
            } else {
                attaching.append(device);
            }
        }
        const uint64_t first = g_arrivals.fetch_add(uint64_t(attaching.size())) + 1;
        for (int i = int(attaching.size()) - 1; i >= 0; --i)
            queue.push_front({Notification::Attach, attaching.at(i), first + uint64_t(i)});
    }
    // Left aside, they never held a role.
    for (HidDeviceRef device : qAsConst(gone))
        device->close();
    tryDrainPending();
}

DeviceLinkLock::DeviceLinkLock()
{
    if (withGuiBudget()) {
        m_locked = deviceLinkMutex().tryLock(guiLockWaitMs());
        if (!m_locked) {
            qCWarning(lcDeviceLink, "The device link is busy with another exchange: this one is given up");
            return;
        }
    } else {
        deviceLinkMutex().lock();
        m_locked = true;
    }
    // The GUI thread brings the roles up to date before its exchange, unless
    // an operation keeps them as they were at its start.
    if (++t_linkDepth == 1 && onGuiThread() && g_noticeHolds == 0)
        drainPending();
}

DeviceLinkLock::~DeviceLinkLock()
{
    if (!m_locked)
        return;
    const bool outermost = --t_linkDepth == 0;
    deviceLinkMutex().unlock();
    if (outermost)
        afterRelease();
}

namespace {

// The thread that runs the exchanges started on the GUI thread, one at a
// time, while the GUI thread waits in an event loop.
class ExchangeThread
{
public:
    ~ExchangeThread()
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    void run(std::function<void()> job)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_thread.joinable())
            m_thread = std::thread([this] { loop(); });
        m_job = std::move(job);
        m_wake.notify_all();
    }

private:
    void loop()
    {
        t_forGui = true;
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> guard(m_lock);
                m_wake.wait(guard, [this] { return m_stop || m_job; });
                if (m_stop)
                    return;
                job = std::move(m_job);
                m_job = nullptr;
            }
            job();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::function<void()> m_job;
    bool m_stop = false;
    std::thread m_thread;
};

ExchangeThread &exchangeThread()
{
    static ExchangeThread thread;
    return thread;
}

// Device work of the GUI thread under way (0 or 1: it does not nest).
std::atomic<int> g_guiWorkDepth{0};

struct GuiWaitHooks
{
    std::function<void()> begin;
    std::function<void()> end;
};

GuiWaitHooks &guiWaitHooks()
{
    static GuiWaitHooks hooks;
    return hooks;
}

// A copy of a kept input event, to be posted once the wait has ended.
std::unique_ptr<QEvent> copyOfInput(const QEvent *event)
{
    if (const auto *key = dynamic_cast<const QKeyEvent *>(event))
        return std::make_unique<QKeyEvent>(*key);
    if (const auto *enter = dynamic_cast<const QEnterEvent *>(event))
        return std::make_unique<QEnterEvent>(*enter);
    if (const auto *hover = dynamic_cast<const QHoverEvent *>(event))
        return std::make_unique<QHoverEvent>(*hover);
    return std::make_unique<QEvent>(*event);
}

// Whether `object` is the device link's: its backend or below it (the udev
// monitor's notifier).
bool ofDeviceLink(const QObject *object)
{
    const QObject *backend = hidBackend();
    for (; backend && object; object = object->parent()) {
        if (object == backend)
            return true;
    }
    return false;
}

// Keys that press the focused button, a dialog's default button or close a
// dialog: kept, they would act late.
bool activates(const QEvent *event)
{
    switch (static_cast<const QKeyEvent *>(event)->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Select:
        return true;
    default:
        return false;
    }
}

// What reaches the GUI thread while it waits for device work.
//
// The link's own socket notifiers (the udev monitor's) wait until the work
// has ended: the glib event dispatcher serves notifiers whatever the event
// loop's flags, so one of the link's that fires is disabled here and enabled
// again afterwards, when it fires for what is still to be read. Other
// notifiers (the window system's connection among them) go on.
//
// At the wait's own level (a box opened meanwhile takes its input as usual):
// key presses and releases, and pointer enter, leave and hover events, are
// kept and posted to their receivers in their order once the wait has ended,
// so that no typed key is lost and no hover reaction (a popup) comes up in
// the middle of the work; clicks, wheel, drags, shortcuts, the keys that
// press a button or close a dialog, and other input are dropped, so that
// nothing acts late or twice; and a window closed from the window system
// stays open.
class WaitGate : public QObject
{
public:
    explicit WaitGate(int loopLevel) : m_loopLevel(loopLevel) {}

    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        if (event->type() == QEvent::SockAct) {
            auto *notifier = qobject_cast<QSocketNotifier *>(receiver);
            if (!notifier || !ofDeviceLink(notifier))
                return false;
            notifier->setEnabled(false);
            m_notifiers.append(notifier);
            return true;
        }
        if (QThread::currentThread()->loopLevel() != m_loopLevel)
            return false;
        switch (event->type()) {
        case QEvent::Close:
            if (!event->spontaneous())
                return false;
            event->ignore();
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if (activates(event))
                return true;
            m_kept.push_back({receiver, copyOfInput(event)});
            return true;
        case QEvent::Enter:
        case QEvent::Leave:
        case QEvent::HoverEnter:
        case QEvent::HoverLeave:
        case QEvent::HoverMove:
            m_kept.push_back({receiver, copyOfInput(event)});
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::InputMethod:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::NativeGesture:
        case QEvent::Gesture:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return true;
        default:
            return false;
        }
    }

    // Once the filter is off: the notifiers on again, the kept events
    // posted in the order they came.
    void release()
    {
        for (const QPointer<QSocketNotifier> &notifier : qAsConst(m_notifiers)) {
            if (notifier)
                notifier->setEnabled(true);
        }
        m_notifiers.clear();
        for (Kept &kept : m_kept) {
            if (kept.receiver)
                QCoreApplication::postEvent(kept.receiver, kept.event.release());
        }
        m_kept.clear();
    }

private:
    struct Kept
    {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
    };

    const int m_loopLevel;
    QList<QPointer<QSocketNotifier>> m_notifiers;
    std::vector<Kept> m_kept;
};

} // namespace

int runDeviceWork(const std::function<int()> &work)
{
    // Elsewhere than on the GUI thread, or with the link already held by it
    // (the work could not take it on another thread), the work runs here.
    if (!onGuiThread() || t_linkDepth > 0 || !QCoreApplication::instance()
        || !QAbstractEventDispatcher::instance())
        return work();
    if (g_guiWorkDepth > 0) {
        // Only an event the wait lets through can get here (a queued call):
        // device work does not nest.
        qCWarning(lcDeviceLink, "Device work started while other device work runs: given up");
        return -1;
    }
    // The roles first, as the GUI thread's own lock would bring them up to date.
    tryDrainPending();

    ++g_guiWorkDepth;
    // The begin hook (a busy cursor) once the GUI thread has to wait for the
    // device: work that ends at once (no device attached) shows nothing.
    bool waited = false;
    const QMetaObject::Connection blocking =
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, [&waited] {
            if (waited)
                return;
            waited = true;
            if (guiWaitHooks().begin)
                guiWaitHooks().begin();
        });
    WaitGate gate(QThread::currentThread()->loopLevel() + 1);
    QCoreApplication::instance()->installEventFilter(&gate);
    // No role changes until the work has ended: the notices that come
    // meanwhile are applied, in their order, when it has.
    holdNotices();

    int result = -1;
    std::mutex doneLock;
    std::condition_variable doneSignal;
    bool done = false;
    QEventLoop loop;
    exchangeThread().run([&] {
        result = work();
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
        // The last touch of this frame: the GUI thread returns once it is set.
        std::lock_guard<std::mutex> guard(doneLock);
        done = true;
        doneSignal.notify_all();
    });
    // Paints, window-system events and queued calls go on; user input waits
    // or is dropped, and timers and the link's socket notifiers (the version
    // poll, the udev monitor, other timed work that may talk to a device)
    // wait until the work has ended (the gate holds the notifiers, whatever
    // the event dispatcher).
    loop.exec(QEventLoop::X11ExcludeTimers);
    {
        // The loop may also have ended because the application quits: the
        // work writes into the caller's buffers, so it is waited for all the
        // same (it is bounded by the GUI thread's reply wait).
        std::unique_lock<std::mutex> guard(doneLock);
        doneSignal.wait(guard, [&] { return done; });
    }

    QCoreApplication::instance()->removeEventFilter(&gate);
    gate.release();
    QObject::disconnect(blocking);
    if (waited && guiWaitHooks().end)
        guiWaitHooks().end();
    --g_guiWorkDepth;
    releaseNotices();
    return result;
}

DeviceOperation::DeviceOperation() : m_holding(onGuiThread())
{
    if (m_holding)
        holdNotices();
}

DeviceOperation::~DeviceOperation()
{
    if (m_holding)
        releaseNotices();
}

bool isDeviceLinkBusy()
{
    if (t_linkDepth > 0 || (onGuiThread() && (g_guiWorkDepth > 0 || g_noticeHolds > 0)))
        return true;
    if (!deviceLinkMutex().tryLock())
        return true;
    deviceLinkMutex().unlock();
    return false;
}

void setGuiWaitHooks(std::function<void()> begin, std::function<void()> end)
{
    guiWaitHooks() = {std::move(begin), std::move(end)};
}

void deviceMatchingCallback(void *context, int result, void *sender, HidDeviceRef device)
{
    qCDebug(lcDeviceLink, "(Attached - context: %p, result: 0x%08X, sender: %p, device: %p)", context,
            unsigned(result), sender, static_cast<void *>(device));

    uint32_t vendorId = 0;
    if (!IOHIDDevice_GetUInt32Property(device, "VendorID", &vendorId))
        vendorId = 0;
    if (vendorId != LinkConfig::FamilyVendorId)
        return;
    deliver(Notification::Attach, device);
}

void deviceRemovalCallback(void *context, int result, void *sender, HidDeviceRef device)
{
    qCDebug(lcDeviceLink, "(Detached - context: %p, result: 0x%08X, sender: %p, device: %p).", context,
            unsigned(result), sender, static_cast<void *>(device));
    if (!device)
        return;
    // At once, without waiting for the link: an exchange on the device ends
    // at its next report. The roles follow as soon as no exchange runs.
    device->markGone();
    deliver(Notification::Removal, device);
}

int sendCommand_IO(HidDeviceRef device, uint8_t command, uint8_t *data, uint8_t n)
{
    if (!device)
        return -1;
    // The length byte holds n + 2: a longer payload cannot be framed.
    if (n > FrameCodec::MaxCommandData)
        return -1;
    DeviceLinkLock lock;
    if (!lock || device->isGone())
        return -1;
    const std::vector<uint8_t> frame = FrameCodec::encodeCommandFrame(command, data, n);
    state().lastDevice = device;
    state().lastCommand = command;
    for (const FrameCodec::Report &report : FrameCodec::splitCommandFrame(frame)) {
        qCDebug(lcDeviceLink, "Send command: %02X %02X %02X %02X %02X %02X %02X", report[1], report[2], report[3],
                report[4], report[5], report[6], report[7]);
        const int rc = device->setFeatureReport(report);
        if (rc != 0)
            return rc;
    }
    return 0;
}

int recvRepsonse_IO(HidDeviceRef device)
{
    if (!device)
        return -1;
    DeviceLinkLock lock;
    if (!lock)
        return -1;
    const LinkState &link = state();
    // An exchange of the GUI thread gives up sooner. Both waits are wall
    // time, however long each get-report takes: the wait ends at the first
    // poll that finds its time spent.
    const bool gui = withGuiBudget();
    const int maxPolls = gui ? link.guiMaxPolls.load() : link.maxPolls.load();
    const long long waitMs = gui ? link.guiWaitMs.load() : link.waitMs.load();
    const long long interval = link.pollIntervalMs.load();
    QElapsedTimer clock;
    clock.start();

    FrameCodec::Report report{};
    for (int poll = 1;; ++poll) {
        // A device whose removal was announced answers no more.
        if (device->isGone())
            return -1;
        report.fill(0);
        if (device->getFeatureReport(report) != 0)
            return -1;
        if (report[0] == FrameCodec::ReplyMarker)
            break;
        if (poll >= maxPolls)
            return -1;
        long long sleep = interval;
        if (waitMs > 0) {
            const long long left = waitMs - clock.elapsed();
            if (left <= 0)
                return -1;
            // The last sleep ends with the wait: one more poll at its end.
            sleep = qMin(sleep, left);
        }
        if (sleep > 0)
            QThread::msleep(ulong(sleep));
    }

    std::memcpy(hid_data.buf, report.data(), report.size());
    const uint8_t length = hid_data.buf[1];
    // A length byte below 3 leaves no room for the echo and the status.
    if (length < 3)
        return -2;

    const int continuations = FrameCodec::replyContinuationCount(length);
    for (int i = 1; i <= continuations; ++i) {
        report.fill(0);
        if (device->getFeatureReport(report) != 0)
            return -1;
        std::memcpy(hid_data.buf + i * FrameCodec::ReportSize, report.data(), report.size());
    }

    if (FrameCodec::checkReplyFrame(hid_data.buf, std::size_t(continuations + 1) * FrameCodec::ReportSize)
        != FrameCodec::ReplyCheck::Ok)
        return -2;

    hid_data.len = uint16_t(length - 3);
    hid_data.cmd = hid_data.buf[2];
    hid_data.status = hid_data.buf[3];
    for (int role = HANDLE_KEYBOARD; role <= HANDLE_ISP; ++role) {
        if (*hidHandleTable[role] == device)
            ++g_replyCounts[role];
    }
    if (link.lastDevice == device && hid_data.cmd != link.lastCommand)
        qCWarning(lcDeviceLink, "Reply echoes command %02X, the command sent was %02X", hid_data.cmd,
                  link.lastCommand);
    return 0;
}

int sendCommand_Dongle(uint8_t command, uint8_t *data, uint8_t n)
{
    DeviceLinkLock lock;
    if (!lock)
        return -1;
    return sendCommand_IO(dongleIOHIDDeviceRef, command, data, n);
}

int get_USB_PID()
{
    return usb_pid;
}

int get_ISP_PID()
{
    return isp_pid;
}

const char *get_USB_Model()
{
    return usb_model;
}

int attachCount(HidHandleType role)
{
    return role <= HANDLE_ISP ? g_attachCounts[role].load() : 0;
}

int replyCount(HidHandleType role)
{
    return role <= HANDLE_ISP ? g_replyCounts[role].load() : 0;
}
