#include "flashprocedure.h"

#include "device/qzusb.h"
#include "platform/hidbackend.h"
#include "platform/pacer.h"
#include "updatemode.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QMutex>

Q_LOGGING_CATEGORY(lcFlashing, "orvane.firmware")

namespace {

// How a step's command result counts. A positive status is a device's "no"
// at every step; at the steps marked Negative the procedure still goes on
// after one (the loaders of the family answer those commands with a status
// that some firmware versions set without meaning a refusal), and says so in
// the log. This table is the one place that decides it.
enum class FailsWhen { Negative, NonZero, Never };

struct StepRule
{
    FlashStep step;
    FailsWhen when;
    const char *logLine;
};

constexpr StepRule Rules[] = {
    {FlashStep::ProfileCheck, FailsWhen::Negative, "Check profile failed"},
    {FlashStep::EnterJ2734, FailsWhen::NonZero, "The keyboard does not support thsi firmware file"},
    {FlashStep::CheckProfileOld, FailsWhen::Negative, "Fail to checkProfileOld"},
    {FlashStep::BankBeforeEnter, FailsWhen::Negative, "A#Fail to set Page ID"},
    {FlashStep::Erase, FailsWhen::Negative, "Fail to erase chip"},
    {FlashStep::BankAfterErase, FailsWhen::Negative, "B#Fail to set Page ID"},
    {FlashStep::BankSwitch, FailsWhen::NonZero, "C#Fail to set Page ID"},
    {FlashStep::Write, FailsWhen::NonZero, "Fail to write flash"},
    {FlashStep::Reset, FailsWhen::NonZero, "Fail to reset"},
    {FlashStep::LeaveJ2734, FailsWhen::NonZero, "Fail to leave J2734ISP"},
};

const StepRule *ruleFor(FlashStep step)
{
    for (const StepRule &rule : Rules) {
        if (rule.step == step)
            return &rule;
    }
    return nullptr;
}

FlashResult failure(FlashStep step, int code = 0, int block = -1)
{
    return FlashResult{step, code, block};
}

// Flash sizes reported by enter replies, by device type and product ID.
struct FlashSizes
{
    QMutex lock;
    QHash<quint32, int> kb;
    static quint32 key(UpdateDevice device, int productId)
    {
        return quint32(deviceTypeOf(device)) << 16 | quint32(productId & 0xFFFF);
    }
};

FlashSizes &flashSizes()
{
    static FlashSizes sizes;
    return sizes;
}

// Whether `device` is attached as itself, not as a loader.
bool ownDeviceAttached(UpdateDevice device)
{
    const DeviceLinkLock lock;
    return lock && attachedAsItself(ownRoleOf(device));
}

} // namespace

FirmwareImage::Verdict FlashProcedure::checkFile(const QString &path)
{
    const QFileInfo info(path);   // follows links: a link to a device is a device
    if (!info.exists())
        return FirmwareImage::Verdict::Accepted;
    if (!info.isFile())
        return FirmwareImage::Verdict::NotAFile;
    if (FirmwareImage::isTooLarge(info.size()))
        return FirmwareImage::Verdict::TooLarge;
    return FirmwareImage::Verdict::Accepted;
}

int FlashProcedure::knownFlashKB(UpdateDevice device, int productId)
{
    FlashSizes &sizes = flashSizes();
    QMutexLocker locker(&sizes.lock);
    return sizes.kb.value(FlashSizes::key(device, productId), 0);
}

void FlashProcedure::forgetFlashSizes()
{
    FlashSizes &sizes = flashSizes();
    QMutexLocker locker(&sizes.lock);
    sizes.kb.clear();
}

FlashProcedure::FlashProcedure(Carrier carrier, UpdateDevice device, Pacer *pacer, Reporter report)
    : m_carrier(carrier), m_device(device), m_pacer(pacer ? pacer : Pacer::current()),
      m_report(std::move(report))
{
}

void FlashProcedure::emitReport(int p, int size) const
{
    if (m_report)
        m_report(p, size);
}

bool FlashProcedure::fails(FlashStep step, int result) const
{
    const StepRule *rule = ruleFor(step);
    if (!rule)
        return false;
    const bool failed = rule->when == FailsWhen::NonZero ? result != 0
                        : rule->when == FailsWhen::Negative ? result < 0
                                                             : false;
    if (failed)
        qCDebug(lcFlashing, "%s", rule->logLine);
    else if (result > 0)
        qCDebug(lcFlashing, "status %d tolerated at %s", result, qPrintable(failure(step).stepName()));
    return failed;
}

void FlashProcedure::expectOwnLoader() const
{
    // Where the device's port is not known, the loader that attaches next
    // is taken for its own: only when there is a device to restart.
    if (needsLoaderWait() && m_wasAttached)
        expectLoader();
}

bool FlashProcedure::needsLoaderWait() const
{
    return m_device == UpdateDevice::Receiver || !(m_image.isLoaderRegion() || m_image.isJ2734() || m_image.isLarge());
}

FlashResult FlashProcedure::run(const QString &path)
{
    m_startedInLoader = m_switched = m_entered = m_j2734On = m_eraseBegan = m_wasAttached = false;
    FlashResult result = probe(path);
    if (result.ok())
        result = detach();
    if (result.ok())
        result = write();
    if (result.ok())
        result = attach();
    // What this run established about the device: back as itself, or left
    // in its loader by this run (a run that found some loader attached and
    // stopped before erasing it learnt nothing of whose it is).
    if (result.ok()) {
        qCDebug(lcFlashing, "finished");
        emitReport(m_image.blockCount(), m_image.size());
        UpdateMode::leave(m_device);
    } else if (result.step == FlashStep::AnotherCameBack) {
        // The loader was another device's, which is back as itself: nothing
        // was learnt of this device, which is where it was (in update mode
        // when it is remembered so).
        result.updateMode = UpdateMode::device() == m_device;
    } else {
        result.updateMode = recover(result);
        if (result.updateMode && (m_eraseBegan || !m_startedInLoader)) {
            // It reads the roles: none may change meanwhile.
            const DeviceLinkLock link;
            UpdateMode::enter(m_device, route(), m_place);
        }
    }
    cleanup(result);
    return result;
}

std::initializer_list<HidHandleType> FlashProcedure::targetRoles(UpdateDevice device)
{
    static constexpr std::initializer_list<HidHandleType> keyboard{HANDLE_ISP, HANDLE_KEYBOARD};
    static constexpr std::initializer_list<HidHandleType> receiver{HANDLE_ISP, HANDLE_DONGLE};
    return device == UpdateDevice::Receiver ? receiver : keyboard;
}

FlashResult FlashProcedure::probe(const QString &path)
{
    qCDebug(lcFlashing, "Dongle update %s", path.toLocal8Bit().constData());
    // From the look at the roles to the last command of the probe, no role
    // changes hands: the commands go to the device looked at. The probe
    // takes no pause.
    const DeviceLinkLock link;
    if (m_carrier == Carrier::List)
        qCDebug(lcFlashing).nospace() << "isp_pid: " << get_ISP_PID();
    if (m_expectedRoles) {
        if (const RoleChange change = roleChangeSince(*m_expectedRoles, targetRoles(m_device))) {
            qCDebug(lcFlashing, "the device chosen for the update has changed (role %d): refused", int(change.role));
            FlashResult refused = failure(FlashStep::DeviceChanged);
            refused.change = change;
            return refused;
        }
    }
    if (m_followed) {
        const TrailVerdict trail = followSince(*m_followed, ownRoleOf(m_device));
        if (trail != TrailVerdict::Followed) {
            qCDebug(lcFlashing, "the device of the update cannot be followed (%d): refused", int(trail));
            FlashResult refused = failure(FlashStep::LostTrack);
            refused.trail = trail;
            return refused;
        }
    }
    m_startedInLoader = get_ISP_PID() != NO_DEVICE_PID;
    m_handle = m_startedInLoader ? uint8_t(HANDLE_ISP) : uint8_t(ownRoleOf(m_device));
    m_productId = m_device == UpdateDevice::Receiver ? int(DONGLE_PID) : get_USB_PID();
    m_wasAttached = !m_startedInLoader && ownDeviceAttached(m_device);
    m_place = UpdateMode::placeOf(m_device, takeRoleSnapshot(), m_modelPid);

    // The loader attached is not this device's (the other device's, left in
    // update mode by an earlier run, or another's while this device is
    // attached as itself): it would take this image.
    const UpdateMode::Blocker blocker = UpdateMode::blockedBy(m_device);
    if (m_startedInLoader && blocker != UpdateMode::Blocker::None) {
        qCDebug(lcFlashing, "the attached loader is the %s's: refused",
                blocker == UpdateMode::Blocker::Receiver   ? "receiver"
                : blocker == UpdateMode::Blocker::Keyboard ? "keyboard"
                                                           : "other device");
        FlashResult refused = failure(FlashStep::OtherInUpdateMode);
        refused.blocker = blocker;
        refused.blockerRoute = UpdateMode::routeOf(UpdateMode::deviceOf(blocker));
        return refused;
    }

    // Judged before opening: opening a pipe waits for a writer, and a
    // device never ends.
    const FirmwareImage::Verdict fileVerdict = checkFile(path);
    if (fileVerdict != FirmwareImage::Verdict::Accepted) {
        qCDebug(lcFlashing, "invalid firmware file");
        qCDebug(lcFlashing, "refused: %s", qPrintable(FirmwareImage::verdictText(fileVerdict)));
        return failure(FlashStep::Image, int(fileVerdict));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCDebug(lcFlashing, "open file failed");
        qCDebug(lcFlashing, "finished");
        emitReport(0, 0);
        return failure(FlashStep::Open);
    }
    if (FirmwareImage::isTooLarge(file.size())) {
        qCDebug(lcFlashing, "invalid firmware file");
        qCDebug(lcFlashing, "refused: %lld bytes", static_cast<long long>(file.size()));
        return failure(FlashStep::Image, int(FirmwareImage::Verdict::TooLarge));
    }
    // Never more than one byte past the largest image, whatever the file
    // has grown to since.
    QByteArray bytes = file.read(FirmwareImage::MaxSize + 1);
    if (file.error() != QFileDevice::NoError) {
        qCDebug(lcFlashing, "open file failed");
        qCDebug(lcFlashing, "finished");
        emitReport(0, 0);
        return failure(FlashStep::Open);
    }
    file.close();
    m_image = FirmwareImage(std::move(bytes));
    const int n = m_image.size();
    qCDebug(lcFlashing, "File size = %dKB", n / 1024);

    // Every check on the image comes before the first device command.
    if (!m_image.isAccepted()) {
        qCDebug(lcFlashing, "invalid firmware file");
        qCDebug(lcFlashing, "refused: %s", qPrintable(m_image.verdictText()));
        return failure(FlashStep::Image, int(m_image.verdict()));
    }

    // A device whose flash size an earlier run learnt: an image of another
    // size cannot suit it, and is refused before the device leaves its
    // firmware.
    const int knownKB = m_startedInLoader || m_image.isLoaderRegion() ? 0 : knownFlashKB(m_device, m_productId);
    if (knownKB > 0 && knownKB * 1024 != n) {
        qCDebug(lcFlashing, "Firmware file size is not correct. sizeISP = %d", knownKB);
        qCDebug(lcFlashing, "refused before entering the loader");
        return failure(FlashStep::SizeCheck, knownKB);
    }

    const QByteArray profile = m_image.profile();
    const auto *profileBytes = reinterpret_cast<const uint8_t *>(profile.constData());
    // A loader left attached by an earlier run is entered on its own handle
    // like a device: its answer tells the flash size it expects, so that an
    // image of another size is refused there too. The J2734 switch and the
    // commands ahead of entering a large image are the device's, not the
    // loader's.
    if (m_startedInLoader)
        qCDebug(lcFlashing, "the loader is attached already: entering it on its own handle");
    uint8_t sizeKB = 0;
    uint16_t word = 0;
    int entered = 0;
    if (m_image.isLoaderRegion()) {
        const int checked = checkProfile(m_handle, profileBytes);
        if (fails(FlashStep::ProfileCheck, checked))
            return failure(FlashStep::ProfileCheck, checked);
        m_switched = m_entered = true;
        expectOwnLoader();
        entered = enterLdromISP(m_handle, &sizeKB, &word);
    } else if (m_startedInLoader) {
        m_switched = m_entered = true;
        entered = enterISP(m_handle, &sizeKB, &word);
    } else {
        if (m_image.isJ2734()) {
            qCDebug(lcFlashing, "C_isJ2734firmware = TRUE");
            m_switched = true;
            const int on = enterJ2734ISP(m_handle, 1);
            if (fails(FlashStep::EnterJ2734, on))
                return failure(FlashStep::EnterJ2734, on);
            m_j2734On = true;
        }
        if (m_image.isLarge()) {
            const int old = checkProfileOld(m_handle);
            if (fails(FlashStep::CheckProfileOld, old))
                return failure(FlashStep::CheckProfileOld, old);
            const int bank = programPage(m_handle, 0);
            if (fails(FlashStep::BankBeforeEnter, bank))
                return failure(FlashStep::BankBeforeEnter, bank);
        }
        m_switched = m_entered = true;
        expectOwnLoader();
        entered = enterISP(m_handle, &sizeKB, &word);
        if (entered == 0 && sizeKB > 0) {
            FlashSizes &sizes = flashSizes();
            QMutexLocker locker(&sizes.lock);
            sizes.kb.insert(FlashSizes::key(m_device, m_productId), sizeKB);
        }
    }

    // The enter command never fails by itself; its size is checked only when
    // it answered with status 0.
    if (entered == 0 && int(sizeKB) * 1024 != n) {
        qCDebug(lcFlashing, "Firmware file size is not correct. sizeISP = %d", int(sizeKB));
        return failure(FlashStep::SizeCheck, sizeKB);
    }
    if (entered != 0)
        qCDebug(lcFlashing, "enter returned %d, going on", entered);
    return {};
}

FlashResult FlashProcedure::detach()
{
    if (!needsLoaderWait() || m_startedInLoader)
        return {};
    if (waitForLoader())
        return {};
    qCDebug(lcFlashing, "Can't connect to ISP mode1");
    return failure(FlashStep::LoaderWait);
}

bool FlashProcedure::waitForLoader()
{
    m_pacer->pause(SettleBeforePollMs);
    for (int poll = 1; poll <= MaxPolls; ++poll) {
        const int isp = get_ISP_PID();
        if (isp == 1) {
            qCDebug(lcFlashing, "Connect to ISP mode2");
            m_handle = HANDLE_ISP;
            return true;
        }
        if (m_carrier == Carrier::Single)
            qCDebug(lcFlashing).nospace() << "p: " << isp;
        m_pacer->pause(PollIntervalMs);
    }
    return false;
}

FlashResult FlashProcedure::write()
{
    char version[FirmwareVersionCapacity] = {};
    getFirmwareVersion(version, FirmwareVersionCapacity);
    qCDebug(lcFlashing).noquote().nospace() << (m_carrier == Carrier::Single ? "firmware1: " : "firmware: ")
                                            << decodeVersionText(version, FirmwareVersionCapacity);

    if (!m_image.isLoaderRegion()) {
        const QByteArray profile = m_image.profile();
        const int checked = checkProfile(m_handle, reinterpret_cast<const uint8_t *>(profile.constData()));
        if (fails(FlashStep::ProfileCheck, checked))
            return failure(FlashStep::ProfileCheck, checked);
    }
    m_eraseBegan = true;
    const int erased = eraseChip(m_handle);
    if (fails(FlashStep::Erase, erased))
        return failure(FlashStep::Erase, erased);
    if (m_image.isLarge()) {
        const int bank = programPage(m_handle, 0);
        if (fails(FlashStep::BankAfterErase, bank))
            return failure(FlashStep::BankAfterErase, bank);
    }

    const int n = m_image.size();
    int bank = 0;
    for (int i = 0; i < m_image.blockCount(); ++i) {
        const int offset = i * FirmwareImage::BlockSize;
        emitReport(i, n);
        if (m_carrier == Carrier::Single)
            qCDebug(lcFlashing, "Update address: 0x%08X", unsigned(offset & 0xFFC0));
        if (m_image.isLarge() && offset >= (bank + 1) * FirmwareImage::BankSize) {
            ++bank;
            const int selected = programPage(m_handle, uint8_t(bank));
            if (fails(FlashStep::BankSwitch, selected))
                return failure(FlashStep::BankSwitch, selected, i);
        }
        const int written = writeFlash(m_handle, uint16_t(offset & 0xFFFF), m_image.block(i),
                                       uint8_t(FirmwareImage::BlockSize));
        if (fails(FlashStep::Write, written))
            return failure(FlashStep::Write, written, i);
        m_pacer->pause(AfterBlockMs);
    }
    protectChip(m_handle);   // its answer does not matter
    return {};
}

FlashResult FlashProcedure::attach()
{
    // The device restarts as itself; it counts as back only once it has
    // attached anew, not while the old one has yet to leave.
    const HidHandleType ownRole = ownRoleOf(m_device);
    const int ownBefore = attachCount(ownRole);
    const int otherBefore = attachCount(ownRoleOf(otherThan(m_device)));

    expectReturn();
    const int reset = resetKB(m_handle);
    if (fails(FlashStep::Reset, reset))
        return failure(FlashStep::Reset, reset);
    if (m_startedInLoader) {
        // Whose the loader was is known only from what comes back.
        const FlashResult back = backFromLoader(ownBefore, otherBefore);
        if (!back.ok() || !m_image.isJ2734())
            return back;
    } else if (!m_image.isJ2734()) {
        return {};
    } else if (!waitForReturn(ownRole, ownBefore)) {
        qCDebug(lcFlashing, "Can't connect to KB");
        return failure(FlashStep::DeviceWait);
    }
    qCDebug(lcFlashing, "Connect to KB");
    // To the device's own handle: a loader that was used is gone after the reset.
    const int off = enterJ2734ISP(uint8_t(ownRoleOf(m_device)), 0);
    if (fails(FlashStep::LeaveJ2734, off))
        return failure(FlashStep::LeaveJ2734, off);
    return {};
}

bool FlashProcedure::waitForReturn(HidHandleType role, int attachesBefore)
{
    return waitFor(*m_pacer, ReturnWait, [role, attachesBefore] {
        const bool present = role != HANDLE_KEYBOARD || get_USB_PID() != NO_DEVICE_PID;
        return present && attachCount(role) > attachesBefore ? Look::Back : Look::NotYet;
    });
}

FlashResult FlashProcedure::backFromLoader(int ownBefore, int otherBefore)
{
    const HidHandleType role = ownRoleOf(m_device);
    const HidHandleType otherRole = ownRoleOf(otherThan(m_device));
    const std::optional<RoleSnapshot> chosen = m_followed ? m_followed : m_expectedRoles;
    // A device of the other kind back at the loader's port (one that takes
    // its role at once, as a receiver does during a keyboard's update).
    auto otherKindAtItsPort = [&] {
        if (m_place.port.isEmpty())
            return false;
        for (int n = otherBefore + 1; n <= attachCount(otherRole); ++n) {
            const HidDeviceRef device = attachedDevice(otherRole, n);
            if (device && device->productId() != ISP_PID && device->location() == m_place.port)
                return true;
        }
        return false;
    };
    enum class Seen { Nothing, Own, Another, AnotherModel } seen = Seen::Nothing;
    std::optional<TrailVerdict> trail;
    waitFor(*m_pacer, BackFromLoaderWait, [&] {
        const DeviceLinkLock link;
        if (!link)
            return Look::NotYet;
        const int latest = attachCount(role);
        const HidDeviceRef back = latest > ownBefore ? attachedDevice(role, latest) : nullptr;
        if (back && back->productId() != ISP_PID && back == deviceAsItself(role)) {
            seen = UpdateMode::isOfItsModel(m_device, m_place, back->productId()) ? Seen::Own : Seen::AnotherModel;
            return Look::Back;
        }
        // While the update is followed, a device of another kind at its
        // port is left aside: what the loader became.
        if ((chosen && leftAsideAtItsPort(*chosen, role)) || otherKindAtItsPort()) {
            seen = Seen::Another;
            return Look::Hopeless;
        }
        // What the link knows of the device while it is not back.
        trail = chosen ? followSince(*chosen, role) : TrailVerdict::Gone;
        return Look::NotYet;
    });
    switch (seen) {
    case Seen::Own:
        return {};
    case Seen::Another:
    case Seen::AnotherModel: {
        qCDebug(lcFlashing, "another device came back from the loader");
        FlashResult another = failure(FlashStep::AnotherCameBack);
        another.anotherModel = seen == Seen::AnotherModel;
        return another;
    }
    case Seen::Nothing:
        break;
    }
    qCDebug(lcFlashing, "the device is not back from the loader's restart");
    FlashResult notBack = failure(FlashStep::NotBack);
    notBack.trail = trail.value_or(TrailVerdict::Gone);
    return notBack;
}

bool FlashProcedure::waitFor(Pacer &pacer, const Wait &wait, const std::function<Look()> &look)
{
    if (wait.settleMs > 0)
        pacer.pause(wait.settleMs);
    for (int waited = wait.settleMs;; waited += wait.intervalMs) {
        const Look seen = look();
        if (seen != Look::NotYet)
            return seen == Look::Back;
        if (waited >= wait.totalMs)
            return false;
        pacer.pause(wait.intervalMs);
    }
}

bool FlashProcedure::recover(const FlashResult &result)
{
    if (result.step == FlashStep::OtherInUpdateMode || result.step == FlashStep::DeviceChanged
        || result.step == FlashStep::LostTrack)
        return false;   // nothing was sent: the device is as it was
    if (result.step == FlashStep::LeaveJ2734) {
        // The image went in and the device is back as itself (the switch-off
        // went to it), still in its J2734 mode: not in its loader.
        qCDebug(lcFlashing, "the device is back with its J2734 mode on");
        return false;
    }
    if (m_startedInLoader || m_eraseBegan) {
        // The flash may be half written: the loader stays, for the next run.
        qCDebug(lcFlashing, "the device stays in its loader");
        return true;
    }
    if (!m_switched)
        return false;   // never left its firmware: nothing to undo
    if (m_entered && needsLoaderWait() && m_handle != HANDLE_ISP) {
        // The device restarts as a loader of its own: the restart goes to
        // that loader, once it is there. One that never came has nothing
        // to be restarted.
        const bool found = result.step == FlashStep::LoaderWait ? get_ISP_PID() == 1 : waitForLoader();
        if (!found) {
            if (m_wasAttached && !ownDeviceAttached(m_device)) {
                // Gone from the bus after the enter command: on its way into
                // its loader, which may attach at any time.
                qCDebug(lcFlashing, "the device left for its loader, which has not attached: update mode");
                return true;
            }
            qCDebug(lcFlashing, "no loader attached: nothing to restart");
            return false;
        }
        m_handle = HANDLE_ISP;
    }
    const HidHandleType ownRole = ownRoleOf(m_device);
    const int attachesBefore = attachCount(ownRole);
    qCDebug(lcFlashing, "restarting the device out of its loader");
    expectReturn();
    const int reset = resetKB(m_handle);
    if (reset != 0) {
        qCDebug(lcFlashing, "Fail to reset");
        return true;
    }
    if (!waitForReturn(ownRole, attachesBefore)) {
        qCDebug(lcFlashing, "Can't connect to KB");
        return false;
    }
    qCDebug(lcFlashing, "Connect to KB");
    if (m_j2734On) {
        const int off = enterJ2734ISP(uint8_t(ownRoleOf(m_device)), 0);
        if (off != 0)
            qCDebug(lcFlashing, "Fail to leave J2734ISP");
    }
    return false;
}

void FlashProcedure::cleanup(const FlashResult &result)
{
    if (!result.ok())
        qCDebug(lcFlashing, "flashing stopped: %s", qPrintable(result.describe()));
    m_image = FirmwareImage();
    m_handle = 0;
    m_startedInLoader = m_switched = m_entered = m_j2734On = m_eraseBegan = m_wasAttached = false;
}
