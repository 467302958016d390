/*
 * Writes LED programs to the keyboard for the backlight or the coding scheme, either one slot
 * (writeSlot) or every non-empty slot (writeAll). Each slot's list is first checked with
 * LedScripts and then compiled into a Program. Sending happens inside a DeviceOperation scope.
 * Every problem, whether a failed check, an empty set or a send failure, shows a critical prompt
 * and returns false; success shows an information prompt built from the caller's Texts. The object
 * holds a reference to the Keyboard, so it must not outlive it.
 */
#include "leddownload.h"

#include "device/qzusb.h"
#include "model/keyboard.h"
#include "support/prompts.h"

#include <QCoreApplication>
#include <QVector>

using LedScripts::Scheme;

// Titles stay untranslated, while messages are translated under the calling page's context, so
// each page's translations apply.
LedDownload::Texts LedDownload::backlitPageTexts()
{
    return {QStringLiteral("Error"), QCoreApplication::translate("FormBacklit", "no keyboard is plugged!"),
            QStringLiteral("Download"), QCoreApplication::translate("FormBacklit", "No backlit is programmed."),
            QStringLiteral("LED Update"), QCoreApplication::translate("FormBacklit", "Update successfully")};
}

LedDownload::Texts LedDownload::codingPageTexts()
{
    return {QStringLiteral("Error"), QCoreApplication::translate("FormCoding", "no keyboard is plugged!"),
            QStringLiteral("Dwonload"), QCoreApplication::translate("FormCoding", "No coding is programmed."),
            QStringLiteral("Download"), QCoreApplication::translate("FormCoding", "Update Successfully")};
}

LedDownload::Texts LedDownload::backlitAllTexts()
{
    return {QStringLiteral("Download All Error"), QCoreApplication::translate("MainWindow", "No keyboard is plugged!"),
            QStringLiteral("Download"), QCoreApplication::translate("MainWindow", "No backlit is programmed."),
            QStringLiteral("Backlit Update"), QCoreApplication::translate("MainWindow", "Update successfully")};
}

LedDownload::Texts LedDownload::codingAllTexts()
{
    return {QStringLiteral("Download All Error"), QCoreApplication::translate("MainWindow", "No keyboard is plugged!"),
            QStringLiteral("Dwonload"), QCoreApplication::translate("MainWindow", "No coding is programmed."),
            QStringLiteral("Download"), QCoreApplication::translate("MainWindow", "Update Successfully")};
}

LedDownload::LedDownload(Keyboard &keyboard, QWidget *parent) : m_keyboard(keyboard), m_parent(parent)
{
}

LedScripts::Program LedDownload::compile(Scheme scheme, int slot) const
{
    const std::size_t s = std::size_t(slot);
    // Coding programs also take the slot's repeat count; backlight programs take only the list.
    return scheme == Scheme::Backlight
               ? LedScripts::compileBacklight(slot, m_keyboard.backlitLists[s])
               : LedScripts::compileCoding(slot, m_keyboard.codingLists[s], m_keyboard.codingRepeat[s]);
}

std::optional<LedScripts::Message> LedDownload::check(Scheme scheme, int slot) const
{
    const std::size_t s = std::size_t(slot);
    return scheme == Scheme::Backlight
               ? LedScripts::checkBacklight(slot, m_keyboard.backlitLists[s])
               : LedScripts::checkCoding(slot, m_keyboard.codingLists[s], m_keyboard.codingRepeat[s]);
}

bool LedDownload::writeSlot(Scheme scheme, int slot, const Texts &texts)
{
    // A slot outside 0..SlotCount-1 is refused without a prompt.
    if (slot < 0 || slot >= Keyboard::SlotCount)
        return false;
    if (const auto problem = check(scheme, slot)) {
        Prompts::critical(m_parent, problem->title, problem->text);
        return false;
    }
    // The result is only stored inside the scope; the prompt comes after the DeviceOperation scope
    // has closed.
    std::optional<LedScripts::Message> failure;
    {
        // The whole program goes to one keyboard.
        DeviceOperation operation;
        failure = LedScripts::sendProgram(compile(scheme, slot));
    }
    if (failure) {
        Prompts::critical(m_parent, failure->title, failure->text);
        return false;
    }
    Prompts::information(m_parent, texts.successTitle, texts.successText);
    return true;
}

bool LedDownload::writeAll(Scheme scheme)
{
    const Texts texts = scheme == Scheme::Backlight ? backlitAllTexts() : codingAllTexts();
    const auto &lists = scheme == Scheme::Backlight ? m_keyboard.backlitLists : m_keyboard.codingLists;

    // Every program is checked and compiled before the first erase: a slot
    // that cannot be written leaves the keyboard as it was.
    QVector<LedScripts::Program> programs;
    for (int slot = 0; slot < Keyboard::SlotCount; ++slot) {
        // Empty slots are neither checked nor sent.
        if (lists[std::size_t(slot)].isEmpty())
            continue;
        if (const auto problem = check(scheme, slot)) {
            Prompts::critical(m_parent, problem->title, problem->text);
            return false;
        }
        programs.append(compile(scheme, slot));
    }
    // Reached only when every slot is empty.
    if (programs.isEmpty()) {
        Prompts::critical(m_parent, texts.emptyTitle, texts.emptyText);
        return false;
    }
    std::optional<LedScripts::Message> failure;
    {
        // Every program goes to one keyboard.
        DeviceOperation operation;
        for (const LedScripts::Program &program : qAsConst(programs)) {
            failure = LedScripts::sendProgram(program, scheme == Scheme::Coding);
            // Sending stops at the first failure; programs already sent stay on the keyboard.
            if (failure)
                break;
        }
    }
    if (failure) {
        Prompts::critical(m_parent, failure->title, failure->text);
        return false;
    }
    Prompts::information(m_parent, texts.successTitle, texts.successText);
    return true;
}
