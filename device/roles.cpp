#include "roles.h"

#include "following_p.h"
#include "qzusb.h"

#include "platform/hidbackend.h"

#include <QByteArray>
#include <QLoggingCategory>

#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcDeviceLink)

RoleSnapshot takeRoleSnapshot()
{
    RoleSnapshot snapshot;
    for (HidHandleType role : {HANDLE_KEYBOARD, HANDLE_DONGLE, HANDLE_ISP}) {
        snapshot.devices[role] = *hidHandleTable[role];
        snapshot.attaches[role] = attachCount(role);
    }
    return snapshot;
}

RoleChange roleChangeSince(const RoleSnapshot &before, std::initializer_list<HidHandleType> roles)
{
    for (HidHandleType role : roles) {
        if (role > HANDLE_ISP)
            continue;
        const HidDeviceRef was = before.devices[role];
        const HidDeviceRef now = *hidHandleTable[role];
        const bool attachedSince = attachCount(role) != before.attaches[role];
        RoleChangeKind kind = RoleChangeKind::None;
        if (was && !now)
            // A device that another displaced is closed, not unplugged: it
            // was never told gone.
            kind = attachedSince && !was->isGone() ? RoleChangeKind::CameAndWent : RoleChangeKind::Left;
        else if (!was && now)
            kind = RoleChangeKind::Came;
        else if (was != now || (now && attachedSince))
            kind = RoleChangeKind::Replaced;
        if (kind != RoleChangeKind::None)
            return RoleChange{role, kind};
    }
    return {};
}

namespace {

// ---- What a device says of the device followed ----

// One device that took the followed device's role or the loader's, judged
// by where it is plugged in and its product ID.
enum class Candidate {
    ItsOwn,      // at the device's port, under the device's own product ID
    ItsLoader,   // at the device's port, under the loader's product ID
    Another,     // at another port, or at its port under another product ID
    Unplaced,    // the system does not say where it is plugged in
};

// `ownPid` is the device's own product ID, 0 while it has shown itself only
// as its loader (then any other product ID at its port is taken for its own).
Candidate judge(const HidDevice &candidate, const QByteArray &port, int ownPid)
{
    const QByteArray where = candidate.location();
    if (where.isEmpty())
        return Candidate::Unplaced;
    if (where != port)
        return Candidate::Another;
    if (candidate.productId() == ISP_PID)
        return Candidate::ItsLoader;
    if (ownPid == 0 || candidate.productId() == ownPid)
        return Candidate::ItsOwn;
    return Candidate::Another;
}

// The device chosen: the one that held its role, or the loader it was in.
HidDeviceRef chosenDevice(const RoleSnapshot &chosen, HidHandleType deviceRole)
{
    return chosen.devices[deviceRole] ? chosen.devices[deviceRole] : chosen.devices[HANDLE_ISP];
}

int ownProductId(const HidDevice &device)
{
    return device.productId() != ISP_PID ? device.productId() : 0;
}

// The devices seen on the trail of the device followed.
struct Trail
{
    QByteArray port;
    int ownPid = 0;
    bool unplaced = false;   // a device whose place is not known took a role

    // Whether `candidate` may be the device or its loader. The device's own
    // product ID is learnt the first time it shows itself; one whose place
    // is not known leaves the trail open, unless another is known.
    bool admits(const HidDevice &candidate)
    {
        switch (judge(candidate, port, ownPid)) {
        case Candidate::ItsOwn:
            if (ownPid == 0)
                ownPid = candidate.productId();
            return true;
        case Candidate::ItsLoader:
            return true;
        case Candidate::Unplaced:
            unplaced = true;
            return true;
        case Candidate::Another:
            break;
        }
        return false;
    }
};

// ---- The following of one update ----

struct Following
{
    bool active = false;
    RoleSnapshot chosen;
    HidHandleType deviceRole = HANDLE_KEYBOARD;
    QByteArray port;   // the chosen device's; empty when not known
    int ownPid = 0;    // its own product ID, 0 until it has shown itself
    // Where its port is not known: a loader, or the device back as itself,
    // may take its role when its attach came after this notification.
    std::optional<uint64_t> loaderAfter;
    std::optional<uint64_t> returnAfter;
    // The devices left aside, in the order they came, and where those that
    // came were plugged in (kept when they leave again).
    QList<HidDeviceRef> aside;
    int cameAtItsPort = 0;
    int cameElsewhere = 0;

    bool usesRole(HidHandleType role) const
    {
        // A receiver's loader takes the keyboard role as well.
        return role == deviceRole || role == HANDLE_ISP || (deviceRole == HANDLE_DONGLE && role == HANDLE_KEYBOARD);
    }
    bool isOwn(const HidDevice &device, HidHandleType role) const
    {
        return role == deviceRole && (ownPid == 0 || device.productId() == ownPid);
    }
    bool follows(const RoleSnapshot &snapshot, HidHandleType role) const
    {
        if (!active || role != deviceRole)
            return false;
        for (HidHandleType r : {HANDLE_KEYBOARD, HANDLE_DONGLE, HANDLE_ISP}) {
            if (snapshot.devices[r] != chosen.devices[r] || snapshot.attaches[r] != chosen.attaches[r])
                return false;
        }
        return true;
    }
};

Following &following()
{
    static Following f;
    return f;
}

// The link for the following's own state: waits, whatever the thread.
class LinkHold
{
public:
    LinkHold() { deviceLinkMutex().lock(); }
    ~LinkHold() { deviceLinkMutex().unlock(); }
    LinkHold(const LinkHold &) = delete;
    LinkHold &operator=(const LinkHold &) = delete;
};

} // namespace

void beginFollowing(const RoleSnapshot &chosen, HidHandleType deviceRole)
{
    const LinkHold link;
    Following &f = following();
    f = Following{};
    f.active = true;
    f.chosen = chosen;
    f.deviceRole = deviceRole;
    if (const HidDeviceRef device = chosenDevice(chosen, deviceRole)) {
        f.port = device->location();
        f.ownPid = ownProductId(*device);
    }
    qCDebug(lcDeviceLink, "(Following the device at %s)", f.port.isEmpty() ? "an unknown port" : f.port.constData());
}

void expectLoader()
{
    const LinkHold link;
    if (following().active)
        following().loaderAfter = latestArrival();
}

void expectReturn()
{
    const LinkHold link;
    if (following().active)
        following().returnAfter = latestArrival();
}

void endFollowing()
{
    QList<HidDeviceRef> aside;
    {
        const LinkHold link;
        std::swap(aside, following().aside);
        following() = Following{};
    }
    if (!aside.isEmpty())
        qCDebug(lcDeviceLink, "(Following ended: %d device(s) left aside attach now)", int(aside.size()));
    deliverAttachesFirst(aside);
}

Newcomer judgeNewcomer(HidDeviceRef device, HidHandleType role, uint64_t arrival)
{
    Following &f = following();
    if (!f.active || !device || !f.usesRole(role))
        return Newcomer::Takes;
    const bool loader = role == HANDLE_ISP;
    const QByteArray where = device->location();
    bool itsOwn = false;
    if (!f.port.isEmpty()) {
        // The device back at its port, or its loader there.
        itsOwn = where == f.port && (loader || f.isOwn(*device, role));
    } else {
        // No port to tell it by: the one arrival expected now.
        std::optional<uint64_t> &expected = loader ? f.loaderAfter : f.returnAfter;
        itsOwn = expected && arrival > *expected && (loader || f.isOwn(*device, role));
        if (itsOwn)
            expected.reset();
    }
    if (itsOwn) {
        if (!loader && f.ownPid == 0)
            f.ownPid = device->productId();
        return Newcomer::Takes;
    }
    if (!f.port.isEmpty() && where == f.port)
        ++f.cameAtItsPort;
    else
        ++f.cameElsewhere;
    f.aside.append(device);
    qCDebug(lcDeviceLink, "(Left aside while an update runs: productID = %04X at %s)", unsigned(device->productId()),
            where.isEmpty() ? "an unknown port" : where.constData());
    return Newcomer::Aside;
}

bool forgetAside(HidDeviceRef device)
{
    return following().aside.removeOne(device);
}

void forgetFollowing()
{
    following() = Following{};
}

TrailVerdict followSince(const RoleSnapshot &chosen, HidHandleType deviceRole)
{
    if (deviceRole != HANDLE_KEYBOARD && deviceRole != HANDLE_DONGLE)
        return TrailVerdict::Untold;
    const HidDeviceRef device = chosenDevice(chosen, deviceRole);
    if (!device || device->location().isEmpty())
        return TrailVerdict::NoPort;
    Trail trail{device->location(), ownProductId(*device)};

    // Every device that took its roles since it was chosen must be itself or
    // its loader.
    for (HidHandleType role : {HANDLE_ISP, deviceRole}) {
        for (int n = chosen.attaches[role] + 1; n <= attachCount(role); ++n) {
            const HidDeviceRef candidate = attachedDevice(role, n);
            if (!candidate)
                return TrailVerdict::Untold;
            if (!trail.admits(*candidate))
                return TrailVerdict::Other;
        }
    }

    // And so must the devices holding them now.
    const HidDeviceRef own = *hidHandleTable[deviceRole];
    if (!own && !ispIOHIDDeviceRef) {
        // Not attached. What came meanwhile was left aside: at its port it
        // took the device's place; elsewhere it may be the device, moved.
        const Following &f = following();
        if (!f.follows(chosen, deviceRole))
            return TrailVerdict::Gone;
        if (f.cameAtItsPort > 0)
            return TrailVerdict::Other;
        return f.cameElsewhere > 0 ? TrailVerdict::Elsewhere : TrailVerdict::Gone;
    }
    for (HidDeviceRef holder : {own, ispIOHIDDeviceRef}) {
        if (holder && !trail.admits(*holder))
            return TrailVerdict::Other;
    }
    return trail.unplaced ? TrailVerdict::Untold : TrailVerdict::Followed;
}

bool returnedSince(const RoleSnapshot &chosen, HidHandleType deviceRole, int since)
{
    const TrailVerdict trail = followSince(chosen, deviceRole);
    if (trail != TrailVerdict::Followed && trail != TrailVerdict::NoPort)
        return false;
    const HidDeviceRef holder = *hidHandleTable[deviceRole];
    const int latest = attachCount(deviceRole);
    if (!holder || holder->productId() == ISP_PID || latest <= since || holder != attachedDevice(deviceRole, latest))
        return false;
    // Where its port is not known, only the device the following let take
    // the role as the one coming back can hold it.
    return trail == TrailVerdict::Followed || following().follows(chosen, deviceRole);
}
