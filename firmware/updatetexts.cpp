/*
 * Builds the translated messages shown when a firmware update of the keyboard or its receiver
 * fails, stops, or leaves something to do. flashFailureText is the entry for a failed flash: it
 * hands the outcomes that carry their own full story to the matching builder, and otherwise puts
 * the caller's text above an account of the device's state. Most texts are an account or refusal,
 * a blank line, then recovery advice, and several reuse updateModeText as that advice. No state is
 * kept between calls; sentences joins two sentences the way the translation writes them.
 */
#include "updatetexts.h"

namespace {

// Two sentences one after the other, as the language writes them (Chinese
// without a space between).
QString sentences(const QString &first, const QString &second)
{
    // The multi-argument arg substitutes both values at once, so a "%1" or "%2" inside the first
    // sentence is not replaced by the second; chained arg calls would replace it.
    return UpdateTexts::tr("%1 %2").arg(first, second);
}

} // namespace

QString UpdateTexts::updateModeText(UpdateDevice device, UpdateRoute route)
{
    const bool receiver = device == UpdateDevice::Receiver;
    // Any route other than Online gets the file-update advice. Receiver names the Dongle menu
    // entry, and every other device names the Keyboard entry.
    if (route == UpdateRoute::Online)
        return receiver ? tr("The receiver is in update mode now. Choosing the online update again recovers it "
                             "(Keyboard → Auto Update Firmware → Dongle).")
                        : tr("The keyboard is in update mode now. Choosing the online update again recovers it "
                             "(Keyboard → Auto Update Firmware → Keyboard).");
    return receiver ? tr("The receiver is in update mode now. Updating it again with the right firmware file "
                         "recovers it (Keyboard → Update Firmware → Dongle).")
                    : tr("The keyboard is in update mode now. Updating it again with the right firmware file "
                         "recovers it (Keyboard → Update Firmware → Keyboard).");
}

// Builds the message for a failed flash; applied is how many of the total files went in before the
// failure. The first five steps checked return their own complete text and ignore what. Every
// other step gets what, a blank line, then the device's state.
QString UpdateTexts::flashFailureText(UpdateDevice device, UpdateRoute route, const QString &what,
                                      const FlashResult &result, const ConnectedNormally &connected, int applied,
                                      int total)
{
    const bool receiver = device == UpdateDevice::Receiver;
    // blockerRoute, not route, goes on: the advice in that text concerns the device in update mode
    // that blocks this one, and the route of its own update.
    if (result.step == FlashStep::OtherInUpdateMode)
        return otherInUpdateModeText(device, result.blocker, result.blockerRoute, connected);
    // The route is passed only when the device stayed in update mode; with nullopt the text gives
    // no recovery advice. total decides whether a stopped-update sentence is added.
    if (result.step == FlashStep::AnotherCameBack)
        return anotherCameBackText(device, result.updateMode ? std::optional(route) : std::nullopt,
                                   result.anotherModel, total);
    // The trail is reduced by notBackOf to the NotBack value that notBackFromLoaderText chooses
    // its account by.
    if (result.step == FlashStep::NotBack)
        return notBackFromLoaderText(device, notBackOf(result.trail), route);
    if (result.step == FlashStep::DeviceChanged)
        return deviceChangedText(result.change);
    // applied and total go on so that the text can name the file that was due next and how many
    // files went in.
    if (result.step == FlashStep::LostTrack)
        return lostTrackText(device, result.trail, applied, total);
    // The order matters. A J2734 mode left on is reported without looking at updateMode, and the
    // update-mode advice wins over both the applied and the not-applied accounts.
    QString aftermath;
    if (result.step == FlashStep::LeaveJ2734)
        aftermath = j2734StillOnText(device, route);
    else if (result.updateMode)
        aftermath = updateModeText(device, route);
    else if (applied > 0)
        aftermath = receiver ? tr("The receiver runs the firmware they brought.")
                             : tr("The keyboard runs the firmware they brought.");
    else
        aftermath = receiver ? tr("The update was not applied: the receiver keeps its firmware.")
                             : tr("The update was not applied: the keyboard keeps its firmware.");
    // Example: applied 2, total 3, keyboard not in update mode gives "2 of 3 files were applied
    // before the failure." followed by "The keyboard runs the firmware they brought.". With
    // applied 0 only the not-applied sentence stays.
    if (applied > 0)
        aftermath = sentences(tr("%1 of %2 files were applied before the failure.").arg(applied).arg(total), aftermath);
    return what + QStringLiteral("\n\n") + aftermath;
}

// route picks the advice. Online points to an update from a J2734 file for the device; any other
// route points to the same file again.
QString UpdateTexts::j2734StillOnText(UpdateDevice device, UpdateRoute route)
{
    // The switch-off goes out at the end of every update with a J2734 image;
    // the online update's files are gone, and the service has nothing newer
    // for the firmware the device runs now.
    if (device == UpdateDevice::Receiver)
        return route == UpdateRoute::Online
                   ? tr("The firmware went into the receiver and the receiver is back, but it is still in its J2734 "
                        "mode. Updating it with a J2734 firmware file for it switches that mode off (Keyboard → "
                        "Update Firmware → Dongle).")
                   : tr("The firmware went into the receiver and the receiver is back, but it is still in its J2734 "
                        "mode. Updating it again with the same firmware file switches that mode off (Keyboard → "
                        "Update Firmware → Dongle).");
    return route == UpdateRoute::Online
               ? tr("The firmware went into the keyboard and the keyboard is back, but it is still in its J2734 "
                    "mode. Updating it with a J2734 firmware file for it switches that mode off (Keyboard → Update "
                    "Firmware → Keyboard).")
               : tr("The firmware went into the keyboard and the keyboard is back, but it is still in its J2734 "
                    "mode. Updating it again with the same firmware file switches that mode off (Keyboard → Update "
                    "Firmware → Keyboard).");
}

// The device picks only the menu entry that is named; the account is the same for both.
QString UpdateTexts::unknownVersionText(UpdateDevice device)
{
    return device == UpdateDevice::Receiver
               ? tr("A device in update mode is attached whose firmware version this application does not know, so "
                    "the update service cannot be asked. Updating it with its firmware file recovers it (Keyboard → "
                    "Update Firmware → Dongle).")
               : tr("A device in update mode is attached whose firmware version this application does not know, so "
                    "the update service cannot be asked. Updating it with its firmware file recovers it (Keyboard → "
                    "Update Firmware → Keyboard).");
}

// files is the number of files of the online update and fills %1. Only the keyboard text adds the
// Bluetooth case and asks for the USB cable.
QString UpdateTexts::noPortText(UpdateDevice device, int files)
{
    return device == UpdateDevice::Receiver
               ? tr("An online update of the receiver flashes %1 files, and the receiver restarts after each. The "
                    "system does not say which USB port the receiver is plugged into, so after a restart it could "
                    "not be told apart from other devices: nothing was sent. Unplug the receiver and plug it in "
                    "again, then choose the update again. If this box comes again, this computer does not say where "
                    "the receiver is plugged in, and an online update of several files cannot be made on it.")
                     .arg(files)
               : tr("An online update of the keyboard flashes %1 files, and the keyboard restarts after each. The "
                    "system does not say which USB port the keyboard is plugged into (it may be connected over "
                    "Bluetooth), so after a restart it could not be told apart from other devices: nothing was "
                    "sent. Connect the keyboard by its USB cable (unplug it and plug it in again if it is), then "
                    "choose the update again. If this box comes again, this computer does not say where the "
                    "keyboard is plugged in, and an online update of several files cannot be made on it.")
                     .arg(files);
}

// Explains why a multi-file update stopped before its next file. trail picks the reason, applied
// counts the files already in, and total counts all files.
QString UpdateTexts::lostTrackText(UpdateDevice device, TrailVerdict trail, int applied, int total)
{
    const bool receiver = device == UpdateDevice::Receiver;
    // Each reason keeps a %1 for the file that was due, which is filled in at the end with applied
    // + 1.
    QString why;
    switch (trail) {
    case TrailVerdict::Gone:
        why = receiver ? tr("The receiver was not back from its restart when file %1 of the update was due (it was "
                            "unplugged, or is still restarting): the update stopped, and nothing more was sent.")
                       : tr("The keyboard was not back from its restart when file %1 of the update was due (it was "
                            "unplugged, or is still restarting): the update stopped, and nothing more was sent.");
        break;
    case TrailVerdict::Elsewhere:
        why = receiver ? tr("The receiver was not back at its USB port from its restart when file %1 of the update "
                            "was due, and another device was plugged in during the update, at another port or where "
                            "the system does not say (it may be the receiver, plugged in elsewhere): the update "
                            "stopped, and nothing more was sent.")
                       : tr("The keyboard was not back at its USB port from its restart when file %1 of the update "
                            "was due, and another device was plugged in during the update, at another port or where "
                            "the system does not say (it may be the keyboard, plugged in elsewhere): the update "
                            "stopped, and nothing more was sent.");
        break;
    case TrailVerdict::NoPort:
        why = receiver ? tr("After its restart the receiver could not be told apart from other devices (the system "
                            "does not say where it is plugged in): the update stopped before file %1, and nothing "
                            "more was sent.")
                       : tr("After its restart the keyboard could not be told apart from other devices (the system "
                            "does not say where it is plugged in): the update stopped before file %1, and nothing "
                            "more was sent.");
        break;
    case TrailVerdict::Untold:
        why = receiver ? tr("After its restart the receiver could not be told apart from the other devices plugged "
                            "in during the update: the update stopped before file %1, and nothing more was sent.")
                       : tr("After its restart the keyboard could not be told apart from the other devices plugged "
                            "in during the update: the update stopped before file %1, and nothing more was sent.");
        break;
    // Other and Followed share one account: another device appeared at the device's own USB port.
    case TrailVerdict::Other:
    case TrailVerdict::Followed:
        why = receiver ? tr("Another device was plugged in at the receiver's USB port during the update: the update "
                            "stopped before file %1, and nothing more was sent.")
                       : tr("Another device was plugged in at the keyboard's USB port during the update: the update "
                            "stopped before file %1, and nothing more was sent.");
        break;
    }
    // Chained arg is used here because both values are numbers, which cannot carry markers for the
    // next arg to replace.
    const QString done = receiver ? tr("%1 of %2 files went into the receiver.").arg(applied).arg(total)
                                  : tr("%1 of %2 files went into the keyboard.").arg(applied).arg(total);
    // A device plugged in during the update took its role when the update
    // ended, and the link gives no role back to the device it displaced:
    // plugging that one in again makes it the one attached.
    const QString next = receiver ? tr("Unplug any device plugged in during the update, unplug the receiver to "
                                       "update and plug it in again, then choose the update again.")
                                  : tr("Unplug any device plugged in during the update, unplug the keyboard to "
                                       "update and plug it in again, then choose the update again.");
    // Example: receiver, applied 1, total 3 gives "…when file 2 of the update was due…" followed
    // by "1 of 3 files went into the receiver.", a blank line, and the unplug advice.
    return sentences(why.arg(applied + 1), done) + QStringLiteral("\n\n") + next;
}

// Explains a keyboard that was not back after the last file of an online update. files is how many
// files went in; known picks the account and may replace the default went or advice.
QString UpdateTexts::keyboardNotBackText(NotBack known, int files)
{
    // With files 3 this gives "All 3 files of the update went into the keyboard."; with 1 or fewer
    // it gives the one-file text.
    QString went = files > 1 ? tr("All %1 files of the update went into the keyboard.").arg(files)
                             : tr("The file of the update went into the keyboard.");
    QString what;
    // This default advice is kept by every case except InItsLoader, which needs the update-mode
    // recovery instead of a new update.
    QString advice = tr("Unplug any device plugged in during the update, unplug the keyboard and plug it in again, "
                        "then choose Keyboard → Auto Update Firmware → Keyboard: if the update has not taken, it is "
                        "made again.");
    switch (known) {
    case NotBack::InItsLoader:
        what = tr("The keyboard did not come back from its last restart: it is attached as its firmware loader.");
        advice = updateModeText(UpdateDevice::Keyboard, UpdateRoute::Online);
        break;
    case NotBack::Gone:
        what = tr("The keyboard was not back from its last restart (it was unplugged, is still restarting, or "
                  "stayed in update mode).");
        break;
    case NotBack::Elsewhere:
        what = tr("The keyboard was not back at its USB port from its last restart, and another device was plugged "
                  "in during the update, at another port or where the system does not say (it may be the keyboard, "
                  "plugged in elsewhere).");
        break;
    case NotBack::Other:
        what = tr("Another device was plugged in at the keyboard's USB port during the update, and the keyboard was "
                  "not back there from its last restart.");
        break;
    case NotBack::Untold:
        what = tr("After its last restart the keyboard could not be told apart from the other devices plugged in "
                  "during the update.");
        break;
    // Only NoPort replaces went, because there the file's target was chosen by the order of
    // attaching and not by port.
    case NotBack::NoPort:
        // Its loader was the first to attach after the enter command, and
        // the keyboard the first of its model after the restart: by their
        // order only.
        went = tr("The file of the update went into the first device in update mode that attached after the "
                  "keyboard was told to restart into its update mode: the system does not say which USB port the "
                  "keyboard is plugged into, so that device could not be told by its port to be the keyboard.");
        what = tr("The keyboard was not back from its last restart. If another device was plugged in during the "
                  "update, the file may have gone into that device instead.");
        break;
    }
    return sentences(went, what) + QStringLiteral("\n\n") + advice;
}

// Explains that a device other than the chosen one came back after the flash. stillInUpdateMode
// holds the route when the chosen device stayed in update mode and is empty otherwise;
// anotherModel selects the keyboard-of-another-model account.
QString UpdateTexts::anotherCameBackText(UpdateDevice device, std::optional<UpdateRoute> stillInUpdateMode,
                                        bool anotherModel, int total)
{
    const bool receiver = device == UpdateDevice::Receiver;
    QString what;
    // This branch applies only to the keyboard with no update mode left behind. Every other
    // combination gets the plain "not the device" account.
    if (!receiver && anotherModel && !stillInUpdateMode) {
        // Nothing was remembered of the loader: it was that keyboard's,
        // which got the firmware (its own, when it was being recovered).
        what = tr("The firmware went into the device in update mode that was attached, and a keyboard of another "
                  "model than the one this window is for came back from it, connected normally: that device in "
                  "update mode was that keyboard, and it runs the firmware that went into it.");
    } else {
        what = receiver ? tr("The firmware went into the device in update mode that was attached, but another "
                             "device came back from it, not the receiver: that device in update mode was not "
                             "the receiver.")
                        : tr("The firmware went into the device in update mode that was attached, but another "
                             "device came back from it, not the keyboard: that device in update mode was not "
                             "the keyboard.");
    }
    // A one-file update has nothing left to stop, so the stopped sentence is added only when total
    // is above 1.
    if (total > 1)
        what = sentences(what, tr("The update stopped there, and nothing more was sent."));
    // With no update mode left, no recovery advice follows.
    if (!stillInUpdateMode)
        return what;
    QString advice;
    // For Online, choosing the online update again recovers the device; for any other route, the
    // right firmware file does.
    if (*stillInUpdateMode == UpdateRoute::Online)
        advice = receiver ? tr("The receiver stays in update mode. Plug it in again, then choose the online update "
                               "again: that recovers it (Keyboard → Auto Update Firmware → Dongle).")
                          : tr("The keyboard stays in update mode. Plug it in again, then choose the online update "
                               "again: that recovers it (Keyboard → Auto Update Firmware → Keyboard).");
    else
        advice = receiver ? tr("The receiver stays in update mode. Plug it in again, then update it again with the "
                               "right firmware file: that recovers it (Keyboard → Update Firmware → Dongle).")
                          : tr("The keyboard stays in update mode. Plug it in again, then update it again with the "
                               "right firmware file: that recovers it (Keyboard → Update Firmware → Keyboard).");
    return what + QStringLiteral("\n\n") + advice;
}

// Explains a device that did not come back after the firmware went into the attached loader. It
// always ends with updateModeText for route as the recovery advice.
QString UpdateTexts::notBackFromLoaderText(UpdateDevice device, NotBack known, UpdateRoute route)
{
    const bool receiver = device == UpdateDevice::Receiver;
    QString what;
    switch (known) {
    case NotBack::InItsLoader:
        what = receiver ? tr("The firmware went into the device in update mode that was attached, but the receiver did "
                             "not come back from its restart: it is attached as its firmware loader again.")
                        : tr("The firmware went into the device in update mode that was attached, but the keyboard did "
                             "not come back from its restart: it is attached as its firmware loader again.");
        break;
    case NotBack::Elsewhere:
        what = receiver ? tr("The firmware went into the device in update mode that was attached, but the receiver was "
                             "not back from its restart by the end of the wait, and another device was plugged in "
                             "meanwhile, at another port or where the system does not say (it may be the receiver, "
                             "plugged in elsewhere).")
                        : tr("The firmware went into the device in update mode that was attached, but the keyboard was "
                             "not back from its restart by the end of the wait, and another device was plugged in "
                             "meanwhile, at another port or where the system does not say (it may be the keyboard, "
                             "plugged in elsewhere).");
        break;
    // Every other NotBack value, such as Gone, Other, Untold or NoPort, gets the generic not-back
    // account.
    default:
        what = receiver ? tr("The firmware went into the device in update mode that was attached, but the receiver was "
                             "not back from its restart by the end of the wait (it was unplugged, is still "
                             "restarting, or stayed in update mode).")
                        : tr("The firmware went into the device in update mode that was attached, but the keyboard was "
                             "not back from its restart by the end of the wait (it was unplugged, is still "
                             "restarting, or stayed in update mode).");
        break;
    }
    return what + QStringLiteral("\n\n") + updateModeText(device, route);
}

// device is the one chosen for update, and stranded is the one whose loader is among the several
// attached. The refusal depends on whether they are the same; the advice is always about stranded
// and route.
QString UpdateTexts::amongLoadersText(UpdateDevice device, UpdateDevice stranded, UpdateRoute route)
{
    const bool receiver = device == UpdateDevice::Receiver;
    QString refusal;
    // Example: keyboard chosen and receiver stranded gives a refusal for the keyboard because the
    // receiver is in update mode, and advice on recovering the receiver.
    if (device == stranded)
        refusal = receiver ? tr("The receiver is in update mode, and more than one device in update mode is attached, "
                                "none of which can be told by its USB port to be the receiver: the firmware could go "
                                "into another device, so nothing was sent.")
                           : tr("The keyboard is in update mode, and more than one device in update mode is attached, "
                                "none of which can be told by its USB port to be the keyboard: the firmware could go "
                                "into another device, so nothing was sent.");
    else
        refusal = receiver ? tr("The receiver cannot be updated while the keyboard is in update mode and more than one "
                                "device in update mode is attached: nothing was sent.")
                           : tr("The keyboard cannot be updated while the receiver is in update mode and more than one "
                                "device in update mode is attached: nothing was sent.");
    // A loader displaced from the role gets it back only when it is plugged
    // in again: each one is unplugged, and the device's alone comes back.
    QString advice;
    const bool strandedReceiver = stranded == UpdateDevice::Receiver;
    if (route == UpdateRoute::Online)
        advice = strandedReceiver
                     ? tr("To recover the receiver, unplug every device in update mode and plug in again only the "
                          "receiver, then choose the online update again (Keyboard → Auto Update Firmware → Dongle).")
                     : tr("To recover the keyboard, unplug every device in update mode and plug in again only the "
                          "keyboard, then choose the online update again (Keyboard → Auto Update Firmware → "
                          "Keyboard).");
    else
        advice = strandedReceiver
                     ? tr("To recover the receiver, unplug every device in update mode and plug in again only the "
                          "receiver, then update it again with the right firmware file (Keyboard → Update Firmware "
                          "→ Dongle).")
                     : tr("To recover the keyboard, unplug every device in update mode and plug in again only the "
                          "keyboard, then update it again with the right firmware file (Keyboard → Update Firmware "
                          "→ Keyboard).");
    return refusal + QStringLiteral("\n\n") + advice;
}

// Several loaders are attached and none is known. The refusal gains an unplug sentence when the
// chosen device is also connected normally, and the advice names, for each kind of device, the
// unplugging its file update needs.
QString UpdateTexts::unknownLoadersText(UpdateDevice device, const ConnectedNormally &connected)
{
    const bool receiver = device == UpdateDevice::Receiver;
    QString refusal = receiver ? tr("The receiver cannot be updated while more than one device in update mode is "
                                    "attached: this application does not know whose they are, and the firmware "
                                    "would go into the one plugged in last, so nothing was sent.")
                               : tr("The keyboard cannot be updated while more than one device in update mode is "
                                    "attached: this application does not know whose they are, and the firmware "
                                    "would go into the one plugged in last, so nothing was sent.");
    // Only the chosen device's own normal connection matters for the refusal; the other kind's
    // connection counts only for the advice.
    if (receiver && connected.receiver)
        refusal = sentences(refusal, tr("To update the receiver, unplug the devices in update mode first."));
    else if (!receiver && connected.keyboard)
        refusal = sentences(refusal, tr("To update the keyboard, unplug the devices in update mode first."));
    // Each one is recovered alone, as a loader whose device is not known:
    // updating it as the device it is, which needs that kind of device not
    // to be connected normally.
    QString advice;
    // There are four cases over which kinds are connected normally. A kind that is connected
    // normally must be unplugged before a loader of that kind is updated, so each case names only
    // those unplugs.
    if (connected.keyboard && connected.receiver)
        advice = tr("To recover a device in update mode, unplug every device in update mode and plug in again only "
                    "that one; then, if it is a receiver, unplug the receiver connected normally and choose Keyboard "
                    "→ Update Firmware → Dongle; if it is a keyboard, unplug the keyboard connected normally and "
                    "choose Keyboard → Update Firmware → Keyboard.");
    else if (connected.keyboard)
        advice = tr("To recover a device in update mode, unplug every device in update mode and plug in again only "
                    "that one; then, if it is a receiver, choose Keyboard → Update Firmware → Dongle; if it is a "
                    "keyboard, unplug the keyboard connected normally and choose Keyboard → Update Firmware → "
                    "Keyboard.");
    else if (connected.receiver)
        advice = tr("To recover a device in update mode, unplug every device in update mode and plug in again only "
                    "that one; then, if it is a keyboard, choose Keyboard → Update Firmware → Keyboard; if it is a "
                    "receiver, unplug the receiver connected normally and choose Keyboard → Update Firmware → "
                    "Dongle.");
    else
        advice = tr("To recover a device in update mode, unplug every device in update mode and plug in again only "
                    "that one; then, if it is a keyboard, choose Keyboard → Update Firmware → Keyboard; if it is a "
                    "receiver, choose Keyboard → Update Firmware → Dongle.");
    return refusal + QStringLiteral("\n\n") + advice;
}

// Like amongLoadersText, but with exactly one other loader plugged in after the stranded one at
// another port. The advice therefore unplugs that last one and plugs the stranded device in again.
QString UpdateTexts::besideAnotherLoaderText(UpdateDevice device, UpdateDevice stranded, UpdateRoute route)
{
    const bool receiver = device == UpdateDevice::Receiver;
    QString refusal;
    if (device == stranded)
        refusal = receiver ? tr("The receiver is in update mode, and another device in update mode was plugged in "
                                "after it, at another USB port: that device would take the receiver's firmware, so "
                                "nothing was sent.")
                           : tr("The keyboard is in update mode, and another device in update mode was plugged in "
                                "after it, at another USB port: that device would take the keyboard's firmware, so "
                                "nothing was sent.");
    else
        refusal = receiver ? tr("The receiver cannot be updated while the keyboard is in update mode, and another "
                                "device in update mode was plugged in after the keyboard, at another USB port: "
                                "nothing was sent.")
                           : tr("The keyboard cannot be updated while the receiver is in update mode, and another "
                                "device in update mode was plugged in after the receiver, at another USB port: "
                                "nothing was sent.");
    // The loader displaced from the role gets it back only when it is
    // plugged in again.
    QString advice;
    const bool strandedReceiver = stranded == UpdateDevice::Receiver;
    if (route == UpdateRoute::Online)
        advice = strandedReceiver
                     ? tr("To recover the receiver, unplug the device in update mode that was plugged in last, "
                          "unplug the receiver and plug it in again, then choose the online update again (Keyboard "
                          "→ Auto Update Firmware → Dongle).")
                     : tr("To recover the keyboard, unplug the device in update mode that was plugged in last, "
                          "unplug the keyboard and plug it in again, then choose the online update again (Keyboard "
                          "→ Auto Update Firmware → Keyboard).");
    else
        advice = strandedReceiver
                     ? tr("To recover the receiver, unplug the device in update mode that was plugged in last, "
                          "unplug the receiver and plug it in again, then update it again with the right firmware "
                          "file (Keyboard → Update Firmware → Dongle).")
                     : tr("To recover the keyboard, unplug the device in update mode that was plugged in last, "
                          "unplug the keyboard and plug it in again, then update it again with the right firmware "
                          "file (Keyboard → Update Firmware → Keyboard).");
    return refusal + QStringLiteral("\n\n") + advice;
}

// Dispatches on which device in update mode blocks the update. The four paired blockers name the
// stranded device through deviceOf; Loaders and Unknown mean the loaders' owners are not known.
// Any other blocker reaches the last text, where the other device is in update mode.
QString UpdateTexts::otherInUpdateModeText(UpdateDevice device, UpdateMode::Blocker blocker, UpdateRoute route,
                                           const ConnectedNormally &connected)
{
    const bool receiver = device == UpdateDevice::Receiver;
    // KeyboardAndAnother and ReceiverAndAnother both lead to the same text, with deviceOf telling
    // which device is stranded.
    if (blocker == UpdateMode::Blocker::KeyboardAndAnother || blocker == UpdateMode::Blocker::ReceiverAndAnother)
        return besideAnotherLoaderText(device, UpdateMode::deviceOf(blocker), route);
    if (blocker == UpdateMode::Blocker::KeyboardAmongLoaders || blocker == UpdateMode::Blocker::ReceiverAmongLoaders)
        return amongLoadersText(device, UpdateMode::deviceOf(blocker), route);
    if (blocker == UpdateMode::Blocker::Loaders)
        return unknownLoadersText(device, connected);
    if (blocker == UpdateMode::Blocker::Unknown) {
        // No device remembered in update mode, while the device chosen is
        // connected normally: the loader is another device's.
        return (receiver
                    ? tr("The receiver cannot be updated while a device in update mode is attached: the receiver is "
                         "connected normally (not in update mode), so the device in update mode is another one, and "
                         "it would take the receiver's firmware. To update the receiver, unplug the device in "
                         "update mode first.")
                    : tr("The keyboard cannot be updated while a device in update mode is attached: the keyboard is "
                         "connected normally (not in update mode), so the device in update mode is another one, and "
                         "it would take the keyboard's firmware. To update the keyboard, unplug the device in "
                         "update mode first."))
               + QStringLiteral("\n\n") + unknownLoaderRecoveryText(connected);
    }
    // The other device is the one in update mode here, so the advice is updateModeText for
    // otherThan(device), with the blocker's route.
    const QString refusal = receiver ? tr("The receiver cannot be updated while the keyboard is in update mode.")
                                     : tr("The keyboard cannot be updated while the receiver is in update mode.");
    return refusal + QStringLiteral("\n\n") + updateModeText(otherThan(device), route);
}

// The advice comes after the Unknown blocker's refusal, where the chosen device is connected
// normally. The last text, reached when the keyboard is not connected normally, asks to unplug the
// receiver connected normally.
QString UpdateTexts::unknownLoaderRecoveryText(const ConnectedNormally &connected)
{
    // Recovering it means updating it as the device it belongs to, which
    // is refused while that kind of device is connected normally: the
    // advice names the unplugging its update needs.
    if (connected.keyboard && connected.receiver)
        return tr("To recover the device in update mode instead: if it is a receiver, unplug the receiver connected "
                  "normally and choose Keyboard → Update Firmware → Dongle; if it is a keyboard, unplug the keyboard "
                  "connected normally and choose Keyboard → Update Firmware → Keyboard.");
    if (connected.keyboard)
        return tr("To recover the device in update mode instead: if it is a receiver, choose Keyboard → Update "
                  "Firmware → Dongle; if it is a keyboard, unplug the keyboard connected normally and choose "
                  "Keyboard → Update Firmware → Keyboard.");
    return tr("To recover the device in update mode instead: if it is a keyboard, choose Keyboard → Update Firmware "
              "→ Keyboard; if it is a receiver, unplug the receiver connected normally and choose Keyboard → Update "
              "Firmware → Dongle.");
}

// Explains a role change seen after the update was chosen and before anything was sent. A device
// that came and went in a role other than the update-mode role is handled first; the rest is
// chosen by role, then by whether the device left.
QString UpdateTexts::deviceChangedText(const RoleChange &change)
{
    const bool left = change.kind == RoleChangeKind::Left;
    // For HANDLE_ISP, a loader that came and went falls through to the switch and is reported as
    // unplugged or replaced.
    if (change.kind == RoleChangeKind::CameAndWent && change.role != HANDLE_ISP) {
        // The device chosen never left, but the link let go of it when the
        // newcomer took its role.
        return change.role == HANDLE_DONGLE
                   ? tr("Another receiver was plugged in and unplugged again after the update was chosen: nothing "
                        "was sent. Unplug the receiver and plug it in again to use it.")
                   : tr("Another keyboard was plugged in and unplugged again after the update was chosen: nothing "
                        "was sent. Unplug the keyboard and plug it in again to use it.");
    }
    switch (change.role) {
    case HANDLE_ISP:
        // Came means a new loader appeared. Every other kind, including CameAndWent, is reported
        // as unplugged or replaced.
        return change.kind == RoleChangeKind::Came
                   ? tr("A device in update mode was plugged in after the update was chosen: nothing was sent.")
                   : tr("The device in update mode was unplugged or replaced after the update was chosen: nothing "
                        "was sent.");
    case HANDLE_DONGLE:
        // left is true only for Left, so any other kind reads as a new receiver plugged in.
        return left ? tr("The receiver was unplugged after the update was chosen: nothing was sent.")
                    : tr("A receiver was plugged in after the update was chosen: nothing was sent. Choose the "
                         "update again to update the receiver attached now.");
    // HANDLE_KEYBOARD and any role not listed get the keyboard texts.
    case HANDLE_KEYBOARD:
    default:
        return left ? tr("The keyboard was unplugged after the update was chosen: nothing was sent.")
                    : tr("A keyboard was plugged in after the update was chosen: nothing was sent. Choose the "
                         "update again to update the keyboard attached now.");
    }
}

// For a change seen while the factory-reset question was open. Only the kinds other than Left and
// CameAndWent look at sameModel, which decides whether choosing Load Factory Default again can
// help.
QString UpdateTexts::resetRefusedText(const RoleChange &change, bool sameModel)
{
    switch (change.kind) {
    case RoleChangeKind::Left:
        return tr("The keyboard was unplugged while the question was open: nothing was sent.");
    case RoleChangeKind::CameAndWent:
        return tr("Another keyboard was plugged in and unplugged again while the question was open: nothing was "
                  "sent. Unplug the keyboard and plug it in again to use it.");
    default:
        return sameModel ? tr("Another keyboard was plugged in while the question was open: nothing was sent. "
                              "Choose Load Factory Default again to reset the keyboard attached now.")
                         : tr("Another keyboard was plugged in while the question was open: nothing was sent. The "
                              "keyboard attached now is another model, which this window cannot reset.");
    }
}

// Explains why the receiver's RF id was not checked after an applied update. trail picks the
// reason, and the same advice follows every reason.
QString UpdateTexts::rfIdNotCheckedText(TrailVerdict trail)
{
    QString why;
    switch (trail) {
    case TrailVerdict::Gone:
        why = tr("The firmware update was applied, but the receiver's RF id was not checked: the receiver was not "
                 "back from its restart.");
        break;
    case TrailVerdict::Elsewhere:
        why = tr("The firmware update was applied, but the receiver's RF id was not checked: the receiver was not "
                 "back at its USB port from its restart, and another device was plugged in during the update, at "
                 "another port or where the system does not say.");
        break;
    case TrailVerdict::NoPort:
        why = tr("The firmware update was applied, but the receiver's RF id was not checked: the system does not "
                 "say which USB port the receiver is plugged into, so the receiver back from its restart could not "
                 "be told to be the one updated.");
        break;
    case TrailVerdict::Untold:
        why = tr("The firmware update was applied, but the receiver's RF id was not checked: the receiver could not "
                 "be told apart from the other devices plugged in during the update.");
        break;
    // Other and Followed share one account, as they do in lostTrackText.
    case TrailVerdict::Other:
    case TrailVerdict::Followed:
        why = tr("The firmware update was applied, but the receiver's RF id was not checked: another device was "
                 "plugged in at the receiver's USB port during the update.");
        break;
    }
    return why + QStringLiteral("\n\n")
           + tr("To have it checked, unplug any device plugged in during the update, unplug the receiver updated and "
                "plug it in again, then choose Keyboard → Auto Update Firmware → Dongle: the RF id is checked then, "
                "even when there is no newer firmware.");
}

// The update-mode advice is joined with sentences rather than a blank line, so the account and the
// advice form one paragraph.
QString UpdateTexts::receiverInUpdateModeAfterListText()
{
    return sentences(tr("The firmware of the update went into the receiver, but the receiver did not come back from "
                        "its last restart."),
                     updateModeText(UpdateDevice::Receiver, UpdateRoute::Online));
}

QString UpdateTexts::rfIdCheckedNowText()
{
    return tr("The receiver's RF id, which was not checked after its last update, has been checked now.");
}
