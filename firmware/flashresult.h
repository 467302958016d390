// The terminal result of one run of the flashing procedure: success, or the
// step that failed with what its command returned.
#pragma once

#include "updatemode.h"

#include "device/roles.h"

#include <QMetaType>
#include <QString>

enum class FlashStep {
    None,              // no step failed: the image is in the device
    Open,              // the file could not be opened or read
    Image,             // the image was refused before any device command
    ProfileCheck,      // 0xA5
    EnterJ2734,        // 0xA9 [1]
    CheckProfileOld,   // 0xB4
    BankBeforeEnter,   // 0xA2 [0] ahead of entering the loader
    SizeCheck,         // the flash size in the enter reply differs from the image
    LoaderWait,        // the loader never attached
    Erase,             // 0xA4
    BankAfterErase,    // 0xA2 [0] after erasing
    BankSwitch,        // 0xA2 [bank] at a 64 KiB boundary
    Write,             // 0xA1
    Reset,             // 0xAF
    DeviceWait,        // the device never came back after the reset
    LeaveJ2734,        // 0xA9 [0]
    OtherInUpdateMode, // refused before any command: the attached loader is
                       // the other device's, left in update mode, or one
                       // whose device is attached as itself
    DeviceChanged,     // refused before any command: the device chosen for
                       // the update left or was replaced meanwhile
    LostTrack,         // refused before any command of a later file of a
                       // list: the device the list is for cannot be followed
                       // through its restart (another device took its place,
                       // it did not come back, or it cannot be told apart)
    AnotherCameBack,   // the image went into a loader found attached, and
                       // another device than the one updated came back from
                       // it (another keyboard model, or a device of the other
                       // kind): the loader was that device's
    NotBack,           // the image went into a loader found attached, and
                       // nothing of the device came back from its restart
                       // by the end of the wait: it may be in its loader still
};

struct FlashResult
{
    FlashStep step = FlashStep::None;
    // What the failing step's command returned (negative: transport failure,
    // else the device's status); for SizeCheck the flash size in KiB the
    // device reported; for Image the FirmwareImage::Verdict.
    int code = 0;
    // The block being written when BankSwitch or Write failed, else -1.
    int block = -1;
    // A failed run left the device in its firmware loader ("update mode"):
    // the erase had begun, the run began with the loader already attached,
    // the restart after the failure was not taken, or the device left the
    // bus for its loader and the loader had not attached by the end of the
    // wait. Otherwise the device keeps the firmware it had (it was restarted
    // out of the loader, or never entered it), or, after LeaveJ2734, runs
    // the image, back as itself with its J2734 mode on. For AnotherCameBack:
    // the device stays remembered in update mode.
    bool updateMode = false;
    // For OtherInUpdateMode: whose the loader attached is, and (the keyboard's
    // or the receiver's) by which route that device is recovered.
    UpdateMode::Blocker blocker = UpdateMode::Blocker::None;
    UpdateRoute blockerRoute = UpdateRoute::Manual;
    // For DeviceChanged: which role changed hands, and how.
    RoleChange change = {};
    // For LostTrack: what became of the device; for NotBack: what the link
    // knew of it at the end of the wait.
    TrailVerdict trail = TrailVerdict::Followed;
    // For AnotherCameBack: what came back was a device of this kind, of
    // another model (a keyboard with another product ID), not a device of
    // the other kind.
    bool anotherModel = false;

    bool ok() const { return step == FlashStep::None; }
    // The image went in whole: a success, or a device not back from it.
    bool imageWentIn() const { return ok() || step == FlashStep::NotBack; }
    // The failed step in words, for the user ("erasing the flash").
    QString stepName() const;
    // One line for the user: the step and what the device answered (for a
    // refused image: why it was refused).
    QString describe() const;
};

Q_DECLARE_METATYPE(FlashResult)
