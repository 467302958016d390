#include "updatemode.h"

#include "device/qzusb.h"
#include "platform/hidbackend.h"

#include <QMutex>

namespace {

// A device left in update mode: by which route, and where.
struct Stranded
{
    UpdateDevice device;
    UpdateRoute route;
    UpdateMode::Place place;
};

struct State
{
    QMutex lock;
    std::optional<Stranded> stranded;
    QString versions[2];
    bool rfIdOwed = false;
};

State &state()
{
    static State s;
    return s;
}

bool loaderAttached()
{
    return get_ISP_PID() != NO_DEVICE_PID;
}

// Whether `device`, attached as itself in the role of the device in update
// mode, is that device back: of its model, at its port or while its loader
// is not attached at its port (it may have moved); where no port is known,
// only while no loader is attached (the one attached may still hold it).
bool isItsOwnBack(const Stranded &memory, const HidDevice &device)
{
    if (!UpdateMode::isOfItsModel(memory.device, memory.place, device.productId()))
        return false;
    const QByteArray &port = memory.place.port;
    if (port.isEmpty())
        return loadersAttached() == 0;
    return device.location() == port || !loaderAttachedAt(port);
}

// Told by the link as a keyboard or receiver attaches as itself (on the GUI
// thread, the link held).
void forgetWhenBack(const HidDevice &device, HidHandleType role)
{
    QMutexLocker locker(&state().lock);
    std::optional<Stranded> &memory = state().stranded;
    if (memory && ownRoleOf(memory->device) == role && isItsOwnBack(*memory, device))
        memory.reset();
}

// The link tells every attach as itself from the start of the process, on
// the thread that applies them, before any device is remembered.
const bool g_observing = [] {
    setAsItselfObserver(&forgetWhenBack);
    return true;
}();

std::optional<Stranded> stranded()
{
    QMutexLocker locker(&state().lock);
    return state().stranded;
}

// The loader holding the role is not the one of the device in update mode,
// which is attached at its port.
bool anotherLoaderHoldsTheRole(const Stranded &memory)
{
    const HidDeviceRef holder = ispIOHIDDeviceRef;
    return holder && holder->location() != memory.place.port && loaderAttachedAt(memory.place.port);
}

} // namespace

namespace UpdateMode {

std::optional<UpdateDevice> device()
{
    if (const std::optional<Stranded> memory = stranded())
        return memory->device;
    return std::nullopt;
}

UpdateRoute routeOf(UpdateDevice device, UpdateRoute otherwise)
{
    const std::optional<Stranded> memory = stranded();
    return memory && memory->device == device ? memory->route : otherwise;
}

UpdateDevice deviceOf(Blocker blocker)
{
    return blocker == Blocker::Receiver || blocker == Blocker::ReceiverAndAnother
                   || blocker == Blocker::ReceiverAmongLoaders
               ? UpdateDevice::Receiver
               : UpdateDevice::Keyboard;
}

bool isOfItsModel(UpdateDevice device, const Place &place, int productId)
{
    return device == UpdateDevice::Receiver || place.ownPid == 0 || productId == place.ownPid;
}

Place placeOf(UpdateDevice device, const RoleSnapshot &roles, int modelPid)
{
    Place place;
    const HidDeviceRef loader = roles.devices[HANDLE_ISP];
    const HidDeviceRef flashed = loader ? loader : roles.devices[ownRoleOf(device)];
    if (flashed)
        place.port = flashed->location();
    if (device == UpdateDevice::Receiver) {
        place.ownPid = DONGLE_PID;
    } else if (flashed && !loader) {
        place.ownPid = flashed->productId();
    } else {
        const std::optional<Stranded> memory = stranded();
        if (memory && memory->device == device)
            place.ownPid = memory->place.ownPid;
        else if (modelPid > 0 && modelPid < NO_DEVICE_PID)
            place.ownPid = modelPid;
    }
    return place;
}

void enter(UpdateDevice device, UpdateRoute route, const Place &place)
{
    const Stranded memory{device, route, place};
    // Already back as itself: nothing to remember of it.
    const HidDeviceRef asItself = deviceAsItself(ownRoleOf(device));
    const bool back = asItself && isItsOwnBack(memory, *asItself);
    QMutexLocker locker(&state().lock);
    if (!back)
        state().stranded = memory;
    else if (state().stranded && state().stranded->device == device)
        state().stranded.reset();
}

void leave(UpdateDevice device)
{
    QMutexLocker locker(&state().lock);
    if (state().stranded && state().stranded->device == device)
        state().stranded.reset();
}

Blocker blockedBy(UpdateDevice device)
{
    if (!loaderAttached())
        return Blocker::None;
    const bool several = loadersAttached() > 1;
    const std::optional<Stranded> memory = stranded();
    if (!memory) {
        if (several)
            return Blocker::Loaders;
        return attachedAsItself(ownRoleOf(device)) ? Blocker::Unknown : Blocker::None;
    }
    const bool receiver = memory->device == UpdateDevice::Receiver;
    if (anotherLoaderHoldsTheRole(*memory))
        return receiver ? Blocker::ReceiverAndAnother : Blocker::KeyboardAndAnother;
    // Its own loader is not at its port, or no port is known: while it is
    // the only loader, it may be its; beside another, neither can be told.
    if (several && !loaderAttachedAt(memory->place.port))
        return receiver ? Blocker::ReceiverAmongLoaders : Blocker::KeyboardAmongLoaders;
    if (memory->device == device)
        return Blocker::None;
    return receiver ? Blocker::Receiver : Blocker::Keyboard;
}

bool mayBeIn(UpdateDevice device)
{
    return loaderAttached() && blockedBy(device) == Blocker::None;
}

void noteVersion(UpdateDevice device, const QString &version)
{
    if (version.isEmpty())
        return;
    QMutexLocker locker(&state().lock);
    state().versions[deviceTypeOf(device)] = version;
}

QString versionBefore(UpdateDevice device)
{
    QMutexLocker locker(&state().lock);
    return state().versions[deviceTypeOf(device)];
}

void oweRfIdCheck(bool owed)
{
    QMutexLocker locker(&state().lock);
    state().rfIdOwed = owed;
}

bool rfIdCheckOwed()
{
    QMutexLocker locker(&state().lock);
    return state().rfIdOwed;
}

void reset()
{
    QMutexLocker locker(&state().lock);
    state().stranded.reset();
    state().versions[0].clear();
    state().versions[1].clear();
    state().rfIdOwed = false;
}

} // namespace UpdateMode
