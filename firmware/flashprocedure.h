// The flashing procedure, once for both carriers (FirmwareUpdate and
// UpdateFirmwareThread): one image file into the keyboard or the RF receiver
// through the device's firmware loader, in named steps:
//
//   probe    read and check the image, pick the handle, profile checks and
//            the command that enters the loader, the flash size check
//   detach   wait for the loader to attach as a device of its own (when the
//            device restarts as one)
//   write    version query, profile check, erase, 64-byte blocks (bank by
//            bank for images over 64 KiB), protect
//   attach   reset; a J2734 device is waited for and switched out of the
//            J2734 mode
//   recover  after a failure: a device switched to its loader before the
//            erase began is restarted out of it (on the loader's handle
//            once the loader has attached as a device of its own), so that
//            it comes back with the firmware it had; after the erase began
//            it stays in its loader, where the next run flashes it (a device
//            that left the bus for its loader whose loader has not attached
//            by the end of the wait counts as in its loader too); a device
//            back as itself that refused to leave its J2734 mode runs the
//            image, in that mode (the next J2734 run switches it off)
//   cleanup  always: logs the outcome and drops the image
//
// A run that finds the loader already attached starts in it: no J2734
// switch, no bank or profile-tag command and no wait, but the enter command
// goes to the loader's handle and its flash size is checked against the
// image as for a device. While the loader attached is not this device's or
// cannot be told to be (UpdateMode::blockedBy), the run is refused before
// any command. After the restart that ends such a run (any image), what
// comes back from the loader tells whose it was: a device of its model (the
// product ID remembered of it in update mode, else the model the window was
// opened for; any receiver for the receiver) is a success, and only then is
// a J2734 device switched out of its J2734 mode; another device (another
// keyboard model, or, at the loader's port, a device of another kind) fails
// the run (AnotherCameBack); nothing by the end of the wait fails it too
// (NotBack): the image went in, and the device stays in update mode.
//
// A run given the roles of the moment the update was chosen (expectRoles)
// goes to that device or to none: when the device (or the loader) holding
// them has left or another has taken its place by the probe, it is refused
// before any command. A later file of a list follows the device through its
// restarts instead (followDevice). The probe holds the link from that look
// to its last command, so that no role changes hands in between. While the
// link follows the update's device (beginFollowing, device/roles.h), a run
// tells it when the device is about to restart as its loader (before the
// enter command) and as itself (before each restart command): where the
// device's port is not known, those are the arrivals that may take its
// roles.
// Every run tells UpdateMode where it left the device. What is known of a
// device's flash size (from an earlier enter reply in this process) refuses
// an image of another size before any command.
//
// Runs on a worker thread. Every pause goes through the Pacer; no pause is
// taken while the device link is locked (each command locks it for its own
// exchange only), so attach and removal notifications keep arriving on the
// GUI thread meanwhile.
//
// Progress: report(i, N) before block i, report(N / 64, N) after a complete
// success, report(0, 0) when the file cannot be opened; nothing else. The
// terminal result comes back from run() on every path.
#pragma once

#include "firmwareimage.h"
#include "flashresult.h"
#include "updatedevice.h"

#include "device/roles.h"

#include <QString>

#include <functional>
#include <optional>

class Pacer;

class FlashProcedure
{
public:
    // The two carriers log slightly differently, and are the two routes of
    // an update: a file the user chose, and the online update's list.
    enum class Carrier {
        Single,   // FirmwareUpdate: poll values, block addresses, "firmware1:"
        List,     // UpdateFirmwareThread: "isp_pid:", "firmware:"
    };
    using Reporter = std::function<void(int p, int size)>;

    // Pauses of the procedure, in milliseconds.
    static constexpr int SettleBeforePollMs = 500;   // before the first loader or device poll
    static constexpr int PollIntervalMs = 1000;      // after each poll that finds nothing
    static constexpr int MaxPolls = 21;
    static constexpr int AfterBlockMs = 10;          // after every block written

    // A bounded wait for a device: `look` is asked after `settleMs`, then
    // every `intervalMs`, the last time when `totalMs` have passed, until it
    // says the device is Back or that waiting would change nothing
    // (Hopeless). True when it said Back. Every pause goes through `pacer`;
    // `look` runs on the caller's thread and takes the link itself.
    enum class Look { Back, NotYet, Hopeless };
    struct Wait
    {
        int settleMs;
        int intervalMs;
        int totalMs;
    };
    static bool waitFor(Pacer &pacer, const Wait &wait, const std::function<Look()> &look);
    // The wait for a device back from a restart: as long as the wait for
    // its loader.
    static constexpr Wait ReturnWait{SettleBeforePollMs, PollIntervalMs,
                                     SettleBeforePollMs + MaxPolls * PollIntervalMs};
    // The wait for what comes back from a loader found attached: as long,
    // looked at more often.
    static constexpr Wait BackFromLoaderWait{0, 100, ReturnWait.totalMs};

    // `pacer` may be null (Pacer::current()).
    FlashProcedure(Carrier carrier, UpdateDevice device, Pacer *pacer, Reporter report);

    // The roles when the update was chosen: the device to flash is the one
    // that held them (the device's own role and the loader's). Set before run().
    void expectRoles(const RoleSnapshot &roles) { m_expectedRoles = roles; }
    // For a later file of a list, whose device has restarted since: the
    // device that held `chosen` when the update was chosen, followed
    // through its restarts (followSince). Any other device that took its
    // role or the loader's meanwhile, or a device that cannot be told from
    // it, refuses the run before any command (LostTrack). Set before run().
    void followDevice(const RoleSnapshot &chosen) { m_followed = chosen; }
    // The product ID of the keyboard model the window was opened for: what
    // must come back from a loader found attached when nothing is
    // remembered of the keyboard in update mode. Set before run().
    void expectModel(int productId) { m_modelPid = productId; }

    FlashResult run(const QString &path);

    // The roles that say which device an update of `device` goes to:
    // the loader's first (a loader that attaches takes the keyboard role
    // too), then the device's own.
    static std::initializer_list<HidHandleType> targetRoles(UpdateDevice device);

    // Why a path cannot be a firmware file, judged without reading it: not
    // a regular file (a pipe, a device, a link to one), or too large.
    // Accepted otherwise (also when it does not exist: opening tells).
    static FirmwareImage::Verdict checkFile(const QString &path);

    // The flash size in KiB an enter reply reported for the device of this
    // type and product ID, when one did in this process; 0 when unknown.
    static int knownFlashKB(UpdateDevice device, int productId);
    static void forgetFlashSizes();

private:
    FlashResult probe(const QString &path);
    FlashResult detach();
    FlashResult write();
    FlashResult attach();
    // After a failure (but another device back from the loader): restarts
    // the device out of its loader where that is safe; true when the device
    // is left in its loader.
    bool recover(const FlashResult &result);
    // The loader wait of the detach step: true when the loader attached.
    bool waitForLoader();
    // After a restart: waits until the device of `role` has attached anew
    // (a new attach since `attachesBefore`).
    bool waitForReturn(HidHandleType role, int attachesBefore);
    // After the restart of a loader found attached, with the attach counts
    // of the device's own role and of the other device's before it: what
    // came back from it (see above). Success when the device did.
    FlashResult backFromLoader(int ownBefore, int otherBefore);
    void cleanup(const FlashResult &result);

    bool needsLoaderWait() const;
    // The route of this run's update, by its carrier.
    UpdateRoute route() const { return m_carrier == Carrier::List ? UpdateRoute::Online : UpdateRoute::Manual; }
    // The enter command about to go out makes the device, attached as
    // itself, restart as its loader (the loader wait follows): tells the
    // link (expectLoader).
    void expectOwnLoader() const;
    // The failure rule of a step applied to a command's result: true when the
    // procedure stops (logged with the step's line).
    bool fails(FlashStep step, int result) const;
    void emitReport(int p, int size) const;

    const Carrier m_carrier;
    const UpdateDevice m_device;
    Pacer *m_pacer;
    Reporter m_report;

    std::optional<RoleSnapshot> m_expectedRoles;
    std::optional<RoleSnapshot> m_followed;
    int m_modelPid = 0;

    // Working state of one run.
    FirmwareImage m_image;
    uint8_t m_handle = 0;
    bool m_startedInLoader = false;   // the loader was attached when the run began
    bool m_switched = false;          // a command that enters the loader (or J2734 mode) went out
    bool m_entered = false;           // the enter command went out
    bool m_j2734On = false;           // the J2734 mode was switched on
    bool m_eraseBegan = false;        // the erase command went out
    bool m_wasAttached = false;       // the device was attached as itself when the run began
    int m_productId = 0;              // the device's product ID when the run began
    UpdateMode::Place m_place;        // where the run flashes, and as which device
};
