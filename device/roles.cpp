#include "roles.h"

#include "following_p.h"
#include "qzusb.h"

#include "platform/hidbackend.h"

#include <QByteArray>
#include <QLoggingCategory>

#include <optional>
#include <utility>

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

// ---- Telling the device followed ----

// What a device is to the device followed.
enum class Candidate {
    ItsOwn,      // the device itself: at its port, under a product ID of its role and its own
    ItsLoader,   // its loader: at its port, under the loader's product ID
    Another,     // at another port, or at its port under another product ID
    Unplaced,    // the system does not say where it is plugged in
};

// The device chosen: the loader when one was attached (an update goes into
// it, whatever holds the device's own role), else the one that held its role.
HidDeviceRef chosenDevice(const RoleSnapshot &chosen, HidHandleType deviceRole)
{
    return chosen.devices[HANDLE_ISP] ? chosen.devices[HANDLE_ISP] : chosen.devices[deviceRole];
}

// The device followed, as the trail of an update and its newcomers are
// judged against it: one rule for both.
struct FollowedDevice
{
    HidHandleType role = HANDLE_KEYBOARD;   // the role it holds as itself
    QByteArray port;                        // where it is plugged in; empty when not known
    int ownPid = 0;                         // its own product ID; 0 while it has shown itself
                                            // only as its loader

    static FollowedDevice of(const RoleSnapshot &chosen, HidHandleType deviceRole)
    {
        FollowedDevice followed;
        followed.role = deviceRole;
        if (const HidDeviceRef device = chosenDevice(chosen, deviceRole)) {
            followed.port = device->location();
            if (device->productId() != ISP_PID)
                followed.ownPid = device->productId();
        }
        return followed;
    }

    // Whether `device` is of its kind, wherever it is plugged in: a loader,
    // or a device whose product ID takes the device's role and is its own
    // (any such while its own is not known yet).
    Candidate kindOf(const HidDevice &device) const
    {
        const int pid = device.productId();
        if (pid == ISP_PID)
            return Candidate::ItsLoader;
        if (roleOfProductId(uint32_t(pid)) == role && (ownPid == 0 || pid == ownPid))
            return Candidate::ItsOwn;
        return Candidate::Another;
    }

    // By where `device` is plugged in, then by its kind. Only where the
    // device's own port is known.
    Candidate judge(const HidDevice &device) const
    {
        const QByteArray where = device.location();
        if (where.isEmpty())
            return Candidate::Unplaced;
        if (where != port)
            return Candidate::Another;
        return kindOf(device);
    }

    // `device` was taken for the device itself: its product ID is the
    // device's own from now on.
    void learn(const HidDevice &device)
    {
        if (ownPid == 0 && device.productId() != ISP_PID)
            ownPid = device.productId();
    }
};

// The devices seen on the trail of the device followed.
struct Trail
{
    FollowedDevice followed;
    bool unplaced = false;   // a device whose place is not known took a role

    // Whether `candidate` may be the device or its loader. One whose place
    // is not known leaves the trail open, unless another is known.
    bool admits(const HidDevice &candidate)
    {
        switch (followed.judge(candidate)) {
        case Candidate::ItsOwn:
            followed.learn(candidate);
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
    FollowedDevice followed;   // its role, its port and its own product ID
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
        return role == followed.role || role == HANDLE_ISP
               || (followed.role == HANDLE_DONGLE && role == HANDLE_KEYBOARD);
    }
    bool follows(const RoleSnapshot &snapshot, HidHandleType role) const
    {
        if (!active || role != followed.role)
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
    f.followed = FollowedDevice::of(chosen, deviceRole);
    qCDebug(lcDeviceLink, "(Following the device at %s)",
            f.followed.port.isEmpty() ? "an unknown port" : f.followed.port.constData());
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

Newcomer judgeNewcomer(HidDeviceRef newcomer, HidHandleType role, uint64_t arrival)
{
    Following &f = following();
    if (!f.active || !newcomer || !f.usesRole(role))
        return Newcomer::Takes;
    const QByteArray &port = f.followed.port;
    const QByteArray where = newcomer->location();
    // The device followed, or its loader.
    bool followedOrItsLoader = false;
    if (!port.isEmpty()) {
        // The device back at its port, or its loader there.
        const Candidate candidate = f.followed.judge(*newcomer);
        followedOrItsLoader = candidate == Candidate::ItsOwn || candidate == Candidate::ItsLoader;
    } else if (const Candidate kind = f.followed.kindOf(*newcomer); kind != Candidate::Another) {
        // No port to tell it by: the one arrival of its kind expected now.
        std::optional<uint64_t> &expected = kind == Candidate::ItsLoader ? f.loaderAfter : f.returnAfter;
        followedOrItsLoader = expected && arrival > *expected;
        if (followedOrItsLoader)
            expected.reset();
    }
    if (followedOrItsLoader) {
        f.followed.learn(*newcomer);
        return Newcomer::Takes;
    }
    if (!port.isEmpty() && where == port)
        ++f.cameAtItsPort;
    else
        ++f.cameElsewhere;
    f.aside.append(newcomer);
    qCDebug(lcDeviceLink, "(Left aside while an update runs: productID = %04X at %s)", unsigned(newcomer->productId()),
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
    Trail trail{FollowedDevice::of(chosen, deviceRole)};
    if (trail.followed.port.isEmpty())
        return TrailVerdict::NoPort;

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
    // A device that held its role before it was chosen (another keyboard
    // beside the loader the update went into, say, or one given the role
    // back as that loader left) did not take its place.
    auto attachedSince = [&chosen](HidHandleType role, HidDeviceRef device) {
        for (int n = chosen.attaches[role] + 1; n <= attachCount(role); ++n) {
            if (attachedDevice(role, n) == device)
                return true;
        }
        return false;
    };
    const std::pair<HidHandleType, HidDeviceRef> holders[] = {{deviceRole, own}, {HANDLE_ISP, ispIOHIDDeviceRef}};
    for (const auto &[role, holder] : holders) {
        if (holder && (holder == chosenDevice(chosen, deviceRole) || attachedSince(role, holder))
            && !trail.admits(*holder))
            return TrailVerdict::Other;
    }
    return trail.unplaced ? TrailVerdict::Untold : TrailVerdict::Followed;
}

bool leftAsideAtItsPort(const RoleSnapshot &chosen, HidHandleType deviceRole)
{
    const Following &f = following();
    return f.follows(chosen, deviceRole) && f.cameAtItsPort > 0;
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
