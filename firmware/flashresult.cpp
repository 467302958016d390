/*
 * Turns a FlashResult into text for the user. stepName gives the translated name of the step a run
 * stopped at. describe builds the full message from that step, the result's code and, for two
 * steps, the blocker or trail verdict it carries. The names are only marked with QT_TRANSLATE_NOOP
 * in the "FlashResult" context and are translated when returned, so the marks and the translate
 * call must keep the same context.
 */
#include "flashresult.h"

#include "firmwareimage.h"

#include <QCoreApplication>

QString FlashResult::stepName() const
{
    // The switch has no default: a FlashStep value left out of it keeps this empty name.
    const char *name = "";
    switch (step) {
    case FlashStep::None: name = QT_TRANSLATE_NOOP("FlashResult", "none"); break;
    case FlashStep::Open: name = QT_TRANSLATE_NOOP("FlashResult", "opening the file"); break;
    case FlashStep::Image: name = QT_TRANSLATE_NOOP("FlashResult", "checking the image"); break;
    case FlashStep::ProfileCheck: name = QT_TRANSLATE_NOOP("FlashResult", "checking the profile"); break;
    case FlashStep::EnterJ2734: name = QT_TRANSLATE_NOOP("FlashResult", "switching the J2734 mode on"); break;
    case FlashStep::CheckProfileOld: name = QT_TRANSLATE_NOOP("FlashResult", "checking the profile tag"); break;
    // The three bank commands share one name, so the user sees "selecting a flash bank" whichever
    // of them failed. DeviceWait and NotBack below are joined the same way.
    case FlashStep::BankBeforeEnter:
    case FlashStep::BankAfterErase:
    case FlashStep::BankSwitch: name = QT_TRANSLATE_NOOP("FlashResult", "selecting a flash bank"); break;
    case FlashStep::SizeCheck: name = QT_TRANSLATE_NOOP("FlashResult", "checking the flash size"); break;
    case FlashStep::LoaderWait: name = QT_TRANSLATE_NOOP("FlashResult", "waiting for the firmware loader"); break;
    case FlashStep::Erase: name = QT_TRANSLATE_NOOP("FlashResult", "erasing the flash"); break;
    case FlashStep::Write: name = QT_TRANSLATE_NOOP("FlashResult", "writing the flash"); break;
    case FlashStep::Reset: name = QT_TRANSLATE_NOOP("FlashResult", "restarting the device"); break;
    case FlashStep::DeviceWait:
    case FlashStep::NotBack: name = QT_TRANSLATE_NOOP("FlashResult", "waiting for the device to return"); break;
    case FlashStep::LeaveJ2734: name = QT_TRANSLATE_NOOP("FlashResult", "switching the J2734 mode off"); break;
    case FlashStep::OtherInUpdateMode:
        name = QT_TRANSLATE_NOOP("FlashResult", "checking which device the firmware loader belongs to");
        break;
    case FlashStep::DeviceChanged:
        name = QT_TRANSLATE_NOOP("FlashResult", "checking that the device is the one chosen");
        break;
    case FlashStep::LostTrack:
        name = QT_TRANSLATE_NOOP("FlashResult", "checking that the device is back from its restart");
        break;
    case FlashStep::AnotherCameBack:
        name = QT_TRANSLATE_NOOP("FlashResult", "checking which device came back from the firmware loader");
        break;
    }
    return QCoreApplication::translate("FlashResult", name);
}

QString FlashResult::describe() const
{
    // A successful result is described by its step name alone, whatever its code holds.
    if (ok())
        return stepName();
    switch (step) {
    // For Image the code carries a FirmwareImage::Verdict, cast back so the message says why the
    // image was refused.
    case FlashStep::Image:
        return FirmwareImage::verdictText(FirmwareImage::Verdict(code));
    // The code of these steps is not shown: the step name is the whole message.
    case FlashStep::Open:
    case FlashStep::LoaderWait:
    case FlashStep::DeviceWait:
        return stepName();
    case FlashStep::OtherInUpdateMode:
        return blocker == UpdateMode::Blocker::Receiver
                   ? QCoreApplication::translate("FlashResult", "the receiver is in update mode")
               : blocker == UpdateMode::Blocker::Keyboard
                   ? QCoreApplication::translate("FlashResult", "the keyboard is in update mode")
                   : QCoreApplication::translate("FlashResult", "another device is in update mode");
    case FlashStep::AnotherCameBack:
        return QCoreApplication::translate("FlashResult", "another device came back from the firmware loader");
    case FlashStep::DeviceChanged:
        return QCoreApplication::translate("FlashResult", "the device changed after the update was chosen");
    case FlashStep::NotBack:
        return QCoreApplication::translate("FlashResult", "the device was not back from its restart");
    case FlashStep::LostTrack:
        // Gone and Elsewhere read to the user as the same missed return. Other means a different
        // device appeared. Any remaining verdict means the device could not be told apart.
        return trail == TrailVerdict::Gone || trail == TrailVerdict::Elsewhere
                   ? QCoreApplication::translate("FlashResult", "the device was not back from its restart")
               : trail == TrailVerdict::Other
                   ? QCoreApplication::translate("FlashResult", "another device was plugged in during the update")
                   : QCoreApplication::translate("FlashResult",
                                                 "the device could not be told apart from others after its restart");
    case FlashStep::SizeCheck:
        // Here the code is the flash size in KiB the device expects. For example, code 64 gives
        // "checking the flash size: the device expects 64 KB".
        return QCoreApplication::translate("FlashResult", "%1: the device expects %2 KB").arg(stepName()).arg(code);
    default:
        break;
    }
    // Every other failed step reports its command's result. A negative code means no answer came,
    // as in "erasing the flash: no answer from the device (-1)". Any other code is printed as the
    // device's answer.
    if (code < 0)
        return QCoreApplication::translate("FlashResult", "%1: no answer from the device (%2)").arg(stepName()).arg(code);
    return QCoreApplication::translate("FlashResult", "%1: the device answered %2").arg(stepName()).arg(code);
}
