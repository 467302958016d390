// The texts of the firmware update's and the factory reset's boxes: what
// failed or was refused, where that leaves the device and what to do next.
// Each is a function of the device, the result and the roles alone, so that
// it reads the same wherever it is shown; whoever shows it reads the link.
#pragma once

#include "flashresult.h"
#include "updatedevice.h"
#include "updatemode.h"

#include "device/roles.h"

#include <QCoreApplication>
#include <QString>

#include <optional>

// Which devices are connected normally (not in update mode) as a box is
// written: attachedAsItself() of the keyboard and of the receiver.
struct ConnectedNormally
{
    bool keyboard = false;
    bool receiver = false;
};

class UpdateTexts
{
    Q_DECLARE_TR_FUNCTIONS(UpdateTexts)

public:
    // That the device is in update mode, and how to recover it: updating it
    // again with its firmware file, or, after an online update, choosing
    // that update again.
    static QString updateModeText(UpdateDevice device, UpdateRoute route);

    // The one box of a failed flash: `what` failed, and whether the device
    // kept its firmware, is in update mode (recovered by `route`) or runs
    // the image still in its J2734 mode. For a
    // list whose file `applied` + 1 of `total` failed: how many went in. A
    // refusal before any command (another device in update mode, the device
    // changed, lost track of it), another device back from the loader
    // (recovered by `route` while `result.updateMode`) and a device not back
    // from it get their own texts instead.
    static QString flashFailureText(UpdateDevice device, UpdateRoute route, const QString &what,
                                    const FlashResult &result, const ConnectedNormally &connected, int applied = 0,
                                    int total = 0);

    // That the image went into `device`, which is back as itself but
    // refused to leave its J2734 mode (FlashStep::LeaveJ2734), and what
    // switches that mode off after an update by `route`.
    static QString j2734StillOnText(UpdateDevice device, UpdateRoute route);

    // That a loader whose device this run does not know is attached, so an
    // online update of `device` has no version to ask with, and how to
    // recover it.
    static QString unknownVersionText(UpdateDevice device);

    // Why an online update of `device`, `files` files long, was refused:
    // the system does not say which USB port the device is plugged into, so
    // it could not be followed through its restarts; what works instead, and
    // that nothing does where the system never says it.
    static QString noPortText(UpdateDevice device, int files);

    // That every one of the `files` files of an online keyboard update went
    // in, but the keyboard was not back as itself from its last restart:
    // what the link knew of it then, and what works.
    static QString keyboardNotBackText(NotBack known, int files);

    // That a file of an online list after `applied` of `total` was not sent:
    // the device could not be followed through its restart (`trail`); what
    // to do now.
    static QString lostTrackText(UpdateDevice device, TrailVerdict trail, int applied, int total);

    // The refusal of an update of `device` while `blocker`'s loader is
    // attached: which device is in update mode and how to recover it (for
    // the keyboard or the receiver: by `route`, the route that left it
    // there).
    static QString otherInUpdateModeText(UpdateDevice device, UpdateMode::Blocker blocker, UpdateRoute route,
                                         const ConnectedNormally &connected);

    // The refusal of an update of `device` while `stranded` is in update mode
    // at its port and another loader, at another port, holds the loader
    // role; how to recover `stranded` (by `route`, the route that left it
    // there).
    static QString besideAnotherLoaderText(UpdateDevice device, UpdateDevice stranded, UpdateRoute route);

    // That an update of `device` went into the loader attached and another
    // device came back from it (FlashStep::AnotherCameBack); for a list of
    // `total` files, that none went after it. While `device` stays
    // remembered in update mode (`stillInUpdateMode`: the route that left it
    // there), how to recover it. A keyboard of another model back from a
    // loader of which nothing was remembered (`anotherModel`) was that
    // loader's own: the box says so, not that a keyboard failed.
    static QString anotherCameBackText(UpdateDevice device, std::optional<UpdateRoute> stillInUpdateMode,
                                       bool anotherModel, int total);

    // That an update of `device` went into the loader attached, but nothing
    // of the device came back from its restart (FlashStep::NotBack; what the
    // link knew of it: `known`): it is in update mode, recovered by `route`.
    static QString notBackFromLoaderText(UpdateDevice device, NotBack known, UpdateRoute route);

    // The refusal of an update of `device` while `stranded` is in update mode
    // and more than one loader is attached, none of which can be told by its
    // port to be its; how to recover `stranded` (by `route`).
    static QString amongLoadersText(UpdateDevice device, UpdateDevice stranded, UpdateRoute route);

    // The refusal of an update of `device` while more than one loader whose
    // device this run does not know is attached; what works, from the
    // devices connected normally.
    static QString unknownLoadersText(UpdateDevice device, const ConnectedNormally &connected);

    // How to recover a loader whose device this run does not know, from the
    // devices connected normally: each way named can be taken as written.
    static QString unknownLoaderRecoveryText(const ConnectedNormally &connected);

    // That the device chosen for an update left or was replaced before the
    // update began (nothing was sent).
    static QString deviceChangedText(const RoleChange &change);

    // Why the factory reset sent nothing: the keyboard role changed hands
    // (`change`) while its question was open. `sameModel`: the keyboard
    // attached now is of the window's model.
    static QString resetRefusedText(const RoleChange &change, bool sameModel);

    // Why the receiver's RF id was not checked after an online update that
    // went in (`trail` is not Followed), and how to have it checked.
    static QString rfIdNotCheckedText(TrailVerdict trail);
    // That every file of an online receiver update went in, but the receiver
    // did not come back from its last restart: it is in update mode, and how
    // to recover it.
    static QString receiverInUpdateModeAfterListText();
    // That the RF id check owed since the receiver's last update was made
    // now (by an online update that found nothing newer).
    static QString rfIdCheckedNowText();
};
