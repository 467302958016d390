#include "updatemode.h"

#include "device/qzusb.h"

#include <QMutex>

namespace {

// A device left in update mode: by which route, and how many times its own
// role had been attached by then (an attach as itself after that is the
// device back).
struct Stranded
{
    UpdateDevice device;
    UpdateRoute route;
    int attachesBefore;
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

// The device in update mode, as every question sees it: one seen attached
// as itself since it was remembered is back, and forgotten here.
std::optional<Stranded> stranded()
{
    QMutexLocker locker(&state().lock);
    std::optional<Stranded> &memory = state().stranded;
    if (memory && attachedAsItselfSince(ownRoleOf(memory->device), memory->attachesBefore))
        memory.reset();
    return memory;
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

void enter(UpdateDevice device, UpdateRoute route)
{
    const int attaches = attachCount(ownRoleOf(device));
    QMutexLocker locker(&state().lock);
    state().stranded = Stranded{device, route, attaches};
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
    const std::optional<UpdateDevice> stranded = UpdateMode::device();
    if (stranded == device)
        return Blocker::None;
    if (stranded)
        return *stranded == UpdateDevice::Receiver ? Blocker::Receiver : Blocker::Keyboard;
    return attachedAsItself(ownRoleOf(device)) ? Blocker::Unknown : Blocker::None;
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
