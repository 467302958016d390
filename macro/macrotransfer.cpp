/*
 * Carries out the two transfers of MacroTransfer. Download encodes each assigned macro-capable key
 * with MacroRecords::encode and collects the records, then erases the keyboard's macros and writes
 * the records in key order, all inside one DeviceOperation. Retrieve reads one page per macro key
 * into buffers prefilled with 0xFF and decodes each page onto the key that its slot byte names.
 * Every outcome ends in a Prompts box parented to the widget given.
 */
#include "macrotransfer.h"

#include "device/qzusb.h"
#include "macro/macrorecords.h"
#include "model/constants.h"
#include "model/helperutils.h"
#include "model/hidconversion.h"
#include "model/keyboard.h"
#include "support/globals.h"
#include "support/prompts.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QStringList>
#include <QVector>

#include <vector>

namespace {
Q_LOGGING_CATEGORY(lcMacro, "orvane.macro")
} // namespace

MacroTransfer::MacroTransfer(Keyboard &keyboard, QWidget *parent) : m_keyboard(keyboard), m_parent(parent)
{
}

void MacroTransfer::download()
{
    // Every record is built before the erase: a key that cannot be stored
    // must not leave the keyboard without its other macros.
    struct Pending
    {
        const SingleKey *key;
        QByteArray record;
    };
    QVector<Pending> records;
    // Keys whose emoji cannot be written are left out alone; their slots
    // stay erased and the box at the end names them.
    QStringList leftOut;
    // Records are written in the order of m_keyboard.keys.
    for (const SingleKey *key : qAsConst(m_keyboard.keys)) {
        if (!key->isMacroKey)
            continue;
        // Default keys are skipped before encoding, so they get no record and their slots stay
        // erased.
        if (key->mode == Constants::MODE_DEFAULT) {
            qCDebug(lcMacro).noquote() << "default:" + key->name;
            continue;
        }
        const MacroRecords::Encoded encoded = MacroRecords::encode(*key);
        if (encoded.refusal == MacroRecords::Refusal::EmojiUnknown
            || encoded.refusal == MacroRecords::Refusal::EmojiUnclear) {
            leftOut << MacroRecords::refusalText(*key, encoded);
            continue;
        }
        // Any other refusal (macro too long, step not storable, no shortcut) aborts before the
        // erase, so the keyboard keeps its current macros.
        if (encoded.refusal != MacroRecords::Refusal::None) {
            Prompts::critical(m_parent, QStringLiteral("Update Macro"), MacroRecords::refusalText(*key, encoded));
            return;
        }
        // The record starts with the slot number. The key pointer is kept only to name a key whose
        // write fails.
        records.append({key, encoded.record});
    }

    // The erase and the records go to one keyboard: plugging and unplugging
    // meanwhile change the roles once they are done.
    int erased = 0;
    const Pending *failed = nullptr;
    int failure = 0;
    {
        // One operation spans the erase and every write. The closing brace ends it before any box
        // is shown.
        DeviceOperation operation;
        erased = eraseMacro();
        // Writes happen only after a successful erase. They stop at the first nonzero result,
        // leaving the later slots erased.
        for (int i = 0; erased == 0 && i < records.size(); ++i) {
            Pending &pending = records[i];
            // A record is the slot number plus at most 64 bytes, so its size fits in uint8_t.
            failure = writeMacro(reinterpret_cast<uint8_t *>(pending.record.data()), uint8_t(pending.record.size()));
            if (failure != 0) {
                // The pointer stays valid because records is not changed after the loop.
                failed = &pending;
                break;
            }
        }
    }
    // An erase failure is reported alone; nothing was written in that case.
    if (erased != 0) {
        Prompts::critical(m_parent, QStringLiteral("Macro Update"), QStringLiteral("Fail to erase: %1").arg(erased));
        return;
    }
    if (failed) {
        Prompts::critical(m_parent, QStringLiteral("Update Macro"),
                          QStringLiteral("Update Macro returns error: %1 %2 !").arg(failed->key->name).arg(failure));
        return;
    }
    // Left-out emoji keys are reported only once every write has succeeded, replacing the success
    // box.
    if (!leftOut.isEmpty()) {
        leftOut << QCoreApplication::translate("MacroTransfer", "The other keys were downloaded.");
        Prompts::warning(m_parent, QStringLiteral("Update Macro"), leftOut.join(QLatin1Char('\n')));
        return;
    }
    Prompts::information(m_parent, QStringLiteral("Macro Update"), QCoreApplication::translate("MainWindow", "Update Successfully"));
}

void MacroTransfer::retrieve(bool showSuccess)
{
    if (!HelperUtils::isJoinKeyboard()) {
        Prompts::critical(m_parent, QStringLiteral("Error"), QCoreApplication::translate("MainWindow", "No keyboard is plugged!"));
        return;
    }
    if (get_USB_PID() != g_pid) {
        Prompts::critical(m_parent, QStringLiteral("Error"), QCoreApplication::translate("MainWindow", "Keyboard model number does not match!"));
        return;
    }

    // qMax turns a negative count into no pages.
    const int count = m_keyboard.countMacroKey();
    // Filled with 0xFF, so a short reply reads as an ended record.
    std::vector<QByteArray> pages(std::size_t(qMax(count, 0)),
                                  QByteArray(MacroRecords::PageSize, char(MacroRecords::EndByte)));
    // Every page starts as a copy of one shared QByteArray. Calling data() detaches each copy, so
    // every slot gets a buffer of its own. The pages must not be resized while these pointers are
    // in use.
    std::vector<char *> buffers;
    for (QByteArray &page : pages)
        buffers.push_back(page.data());
    int rc = 0;
    {
        DeviceOperation operation;
        // Every page is read before any key changes; a failed read leaves the registry untouched.
        rc = readAllMacro(count, buffers.data(), MacroRecords::PageSize);
    }
    if (rc != 0) {
        Prompts::critical(m_parent, QStringLiteral("Error"), QStringLiteral("Fail to retrieve keyboard: %1").arg(rc));
        return;
    }

    // Step names for the log text are taken from the US layout.
    const HidConversion names(Constants::LANG_US);
    for (const QByteArray &page : pages) {
        // Byte 0 is the slot number. A page whose slot belongs to no key is skipped.
        SingleKey *key = m_keyboard.keyByMacroIndex(quint8(page.at(0)));
        if (!key)
            continue;
        const MacroRecords::Decoded decoded = MacroRecords::decode(page, names);
        if (!decoded.logText.isEmpty())
            qCDebug(lcMacro).noquote() << decoded.logText;
        MacroRecords::apply(*key, decoded);
    }
    if (showSuccess)
        Prompts::information(m_parent, QStringLiteral("Retrieve Keyboard"), QStringLiteral("Retrieve keyboard success"));
}
