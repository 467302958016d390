#include "updatemode.h"

#include "device/qzusb.h"

#include <QMutex>

namespace {

struct State
{
    QMutex lock;
    std::optional<UpdateDevice> device;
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

} // namespace

namespace UpdateMode {

std::optional<UpdateDevice> device()
{
    QMutexLocker locker(&state().lock);
    return state().device;
}

void enter(UpdateDevice device)
{
    QMutexLocker locker(&state().lock);
    state().device = device;
}

void leave(UpdateDevice device)
{
    QMutexLocker locker(&state().lock);
    if (state().device == device)
        state().device.reset();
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
    state().device.reset();
    state().versions[0].clear();
    state().versions[1].clear();
    state().rfIdOwed = false;
}

} // namespace UpdateMode
