#include "updatemode.h"

#include "device/qzusb.h"

#include <QMutex>

namespace {

struct State
{
    QMutex lock;
    int device = UpdateMode::None;
    QString versions[2];
};

State &state()
{
    static State s;
    return s;
}

bool validType(int deviceType)
{
    return deviceType == HANDLE_KEYBOARD || deviceType == HANDLE_DONGLE;
}

bool loaderAttached()
{
    return get_ISP_PID() != NO_DEVICE_PID;
}

} // namespace

namespace UpdateMode {

int device()
{
    QMutexLocker locker(&state().lock);
    return state().device;
}

void enter(int deviceType)
{
    if (!validType(deviceType))
        return;
    QMutexLocker locker(&state().lock);
    state().device = deviceType;
}

void leave(int deviceType)
{
    QMutexLocker locker(&state().lock);
    if (state().device == deviceType)
        state().device = None;
}

Blocker blockedBy(int deviceType)
{
    if (!validType(deviceType) || !loaderAttached())
        return Blocker::None;
    const int stranded = device();
    if (stranded == deviceType)
        return Blocker::None;
    if (stranded != None)
        return stranded == HANDLE_DONGLE ? Blocker::Receiver : Blocker::Keyboard;
    return attachedAsItself(HidHandleType(deviceType)) ? Blocker::Unknown : Blocker::None;
}

bool mayBeIn(int deviceType)
{
    return validType(deviceType) && loaderAttached() && blockedBy(deviceType) == Blocker::None;
}

void noteVersion(int deviceType, const QString &version)
{
    if (!validType(deviceType) || version.isEmpty())
        return;
    QMutexLocker locker(&state().lock);
    state().versions[deviceType] = version;
}

QString versionBefore(int deviceType)
{
    if (!validType(deviceType))
        return {};
    QMutexLocker locker(&state().lock);
    return state().versions[deviceType];
}

void reset()
{
    QMutexLocker locker(&state().lock);
    state().device = None;
    state().versions[0].clear();
    state().versions[1].clear();
}

} // namespace UpdateMode
