// The compiled translation catalogues in the resource collection: the
// Chinese one has a Chinese text for every source text the windows pass
// through translation, under the right context (the source texts are lookup
// keys, typos and leading blanks included); the English one is empty.
#include <QtTest>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>

#include <utility>
#include <vector>

namespace {

// Holds the source texts of one translation context. The tests turn each entry into data rows for
// the lookup checks, and into "context|source" keys that are compared with the messages read from
// the compiled file.
struct ContextMessages
{
    // The context name that QTranslator looks texts up under. The tests convert it with fromLatin1
    // and toLatin1, so it has to stay plain ASCII for the lookups to find it.
    const char *context;
    // Source texts exactly as the code passes them to translation, held as UTF-8 literals. A
    // changed blank, letter or full stop makes a different lookup key, and that key then has no
    // entry.
    std::vector<const char *> sources;
};

// Every message of the Chinese catalogue, by context.
const std::vector<ContextMessages> &catalogue()
{
    // A function-local static, built on the first call and shared by every test after that. The
    // order inside a context does not matter, because tableHoldsTheWholeCatalogue sorts both lists
    // before it compares them. A text listed twice under one context also shows up twice in that
    // test's expected list.
    static const std::vector<ContextMessages> all{
        {"DeviceSetup", {"A keyboard is plugged in, but Orvane may not open it (%1: %2).", "A keyboard is plugged in, but Orvane could not open it (%1).", "A receiver is plugged in, but Orvane may not open it (%1: %2).", "A receiver is plugged in, but Orvane could not open it (%1).", "A firmware loader (a keyboard or receiver in update mode) is plugged in, but Orvane may not open it (%1: %2).", "A firmware loader (a keyboard or receiver in update mode) is plugged in, but Orvane could not open it (%1).", "Install the udev rule 70-orvane.rules that the build writes next to the build tree, then plug the device in again:\n\nsudo cp build/70-orvane.rules /etc/udev/rules.d/\nsudo udevadm control --reload && sudo udevadm trigger\n\nThe rule gives access to the user at the active local seat only."}},
        {"MainWindow", {" Backlit", " Coding", " Download All", " Macro", " Open", " Save", "Auto Update Firmware", "Backlit", "Coding", "Diagnostic", "Dongle", "Dongle Information", "Download", "Firmware update", "Keyboard", "Keyboard Information", "Keyboard model number does not match!", "Load Factory Default", "Macro", "No backlit is programmed.", "No coding is programmed.", "No keyboard is plugged!", "Open", "Retrieve Keyboard", "Save", "Update Firmware", "Update Successfully", "Update failed", "Update successfully", "A firmware update is running. Please wait until it has ended."}},
        {"FormBacklit", {"Backlit Effect", "Breathing", "ColorCycle", "Custom", "Dimming", "Donwload", "Explosion", "Fast", "Interactive Effect", "Laser", "No backlit is programmed.", "NoEffect", "OFF", "Preview", "RandomColor", "Slow", "SteadyColor", "Update successfully", "no keyboard is plugged!"}},
        {"FormCoding", {"Add", "All Keys", "Color:", "Delete", "DeleteAll", "Download", "Effect:", "No coding is preview", "No coding is programmed.", "Please select a key first.", "Preview", "Repeat:", "Select the items that you need to delete first", "Single Key(Choose a key below)", "Update Successfully", "Wait", "ms", "no keyboard is plugged!", "time(s) [0:Forever]"}},
        {"DialogKeyboardInfo", {"Battery Charging Status", "Bluetooth BT1", "Bluetooth BT2", "Bluetooth BT3", "Charging not supported", "Connection Profile", "Disconnected", "Factory Default", "Function Key Direct", "Hot keys", "Keyboard Connected", "Keyboard Information", "Last Wireless Connection", "MAC Address", "NA", "OS Setting", "System Log Message"}},
        {"DialogMacro", {"Cancel", "Default", "Disabled", "Emoji", "Macro", "Multimedia", "No key named %1 on this keyboard.", "OK", "Please entry macro key first.", "Please select a multimedia key first.", "Please select a shortcut key first.", "Please stop recording first.", "Shortcut", "The macro is too long (%1 bytes, at most 63).", "This macro has %1 steps. The keyboard keeps all of them, but a settings file keeps only the first %2."}},
        {"DialogMacroEmoji", {"Cancel", "Default", "Disabled", "Emoji", "Macro", "Multimedia", "No key named %1 on this keyboard.", "OK", "Please entry macro key first.", "Please select a multimedia key first.", "Please select a shortcut key first.", "Please stop recording first.", "Shortcut", "The macro is too long (%1 bytes, at most 63).", "This macro has %1 steps. The keyboard keeps all of them, but a settings file keeps only the first %2."}},
        {"FormBoot", {"Error", "KeyboardInfo", "Model:", "No keyboard is plugged!", "Open", "Proceed", "Quit", "Select a keyboard", "Select a keyboard model!"}},
        {"FormMacroMacro", {"Delete", "Delete a key", "Delete all key", "Record", "Select the items that you need to delete first", "Stop"}},
        {"FormMacroPopup", {"Default", "Disabled", "Emoji", "Macro", "Multimedia", "Shortcut", "Not clear which emoji: the settings file kept only part of it. It is one of these:", "Choose it again.", "Not clear which emoji: it is not in the emoji table."}},
        {"DialogReceiverInfo", {"Dongle Information", "NA", "RF Receiver Address:", "RF Receiver Version:"}},
        {"FormKeyboard96", {"Delete"}},
        {"FormMacroEmoji", {"Please scan left side QR code for more details."}},
        {"FormMacroShortcut", {"Please scan below QR code for more details."}},
        {"FirmwareImage", {"The file is not a firmware image for this device.", "The firmware file is too small.", "The size of the firmware file is not a multiple of 64 bytes.", "The firmware file is larger than 16 MiB.", "The chosen firmware file is not a regular file."}},
        {"FlashResult", {"none", "opening the file", "checking the image", "checking the profile", "switching the J2734 mode on", "checking the profile tag", "selecting a flash bank", "checking the flash size", "waiting for the firmware loader", "erasing the flash", "writing the flash", "restarting the device", "waiting for the device to return", "switching the J2734 mode off", "checking which device the firmware loader belongs to", "the receiver is in update mode", "the keyboard is in update mode", "%1: the device expects %2 KB", "%1: no answer from the device (%2)", "%1: the device answered %2", "checking that the device is the one chosen", "another device is in update mode", "the device changed after the update was chosen", "checking that the device is back from its restart", "the device was not back from its restart", "another device was plugged in during the update", "the device could not be told apart from others after its restart", "checking which device came back from the firmware loader", "another device came back from the firmware loader"}},
        {"FirmwareUpdateFlow", {"Cancel", "Firmware Update", "Firmware updating", "It's already the latest version.", "Keyboard model number does not match!", "Load factory default?", "No keyboard is plugged!", "The firmware update was successful.", "firmware updating", "The firmware update failed: %1", "Loading the factory default failed (%1).", "The firmware version could not be read. Please try again in a moment.", "The update service announced %1 files for a firmware of %2 parts.", "No folder for the downloaded firmware could be made.", "The downloaded file %1 is not a firmware image: %2", "The downloaded file %1 could not be saved: %2", "The firmware update failed with file %1: %2", "The firmware update failed."}},
        {"UpdateTexts", {"The receiver is in update mode now. Updating it again with the right firmware file recovers it (Keyboard → Update Firmware → Dongle).", "The keyboard is in update mode now. Updating it again with the right firmware file recovers it (Keyboard → Update Firmware → Keyboard).", "The update was not applied: the receiver keeps its firmware.", "The update was not applied: the keyboard keeps its firmware.", "The receiver cannot be updated while the keyboard is in update mode.", "The keyboard cannot be updated while the receiver is in update mode.", "%1 of %2 files were applied before the failure.", "The receiver runs the firmware they brought.", "The keyboard runs the firmware they brought.", "A device in update mode was plugged in after the update was chosen: nothing was sent.", "The device in update mode was unplugged or replaced after the update was chosen: nothing was sent.", "The receiver was unplugged after the update was chosen: nothing was sent.", "A receiver was plugged in after the update was chosen: nothing was sent. Choose the update again to update the receiver attached now.", "The keyboard was unplugged after the update was chosen: nothing was sent.", "A keyboard was plugged in after the update was chosen: nothing was sent. Choose the update again to update the keyboard attached now.", "The keyboard was unplugged while the question was open: nothing was sent.", "Another keyboard was plugged in while the question was open: nothing was sent. Choose Load Factory Default again to reset the keyboard attached now.", "To recover the device in update mode instead: if it is a receiver, unplug the receiver connected normally and choose Keyboard → Update Firmware → Dongle; if it is a keyboard, unplug the keyboard connected normally and choose Keyboard → Update Firmware → Keyboard.", "To recover the device in update mode instead: if it is a receiver, choose Keyboard → Update Firmware → Dongle; if it is a keyboard, unplug the keyboard connected normally and choose Keyboard → Update Firmware → Keyboard.", "To recover the device in update mode instead: if it is a keyboard, choose Keyboard → Update Firmware → Keyboard; if it is a receiver, unplug the receiver connected normally and choose Keyboard → Update Firmware → Dongle.", "The receiver cannot be updated while a device in update mode is attached: the receiver is connected normally (not in update mode), so the device in update mode is another one, and it would take the receiver's firmware. To update the receiver, unplug the device in update mode first.", "The keyboard cannot be updated while a device in update mode is attached: the keyboard is connected normally (not in update mode), so the device in update mode is another one, and it would take the keyboard's firmware. To update the keyboard, unplug the device in update mode first.", "Another receiver was plugged in and unplugged again after the update was chosen: nothing was sent. Unplug the receiver and plug it in again to use it.", "Another keyboard was plugged in and unplugged again after the update was chosen: nothing was sent. Unplug the keyboard and plug it in again to use it.", "The receiver was not back from its restart when file %1 of the update was due (it was unplugged, or is still restarting): the update stopped, and nothing more was sent.", "The keyboard was not back from its restart when file %1 of the update was due (it was unplugged, or is still restarting): the update stopped, and nothing more was sent.", "After its restart the receiver could not be told apart from other devices (the system does not say where it is plugged in): the update stopped before file %1, and nothing more was sent.", "After its restart the keyboard could not be told apart from other devices (the system does not say where it is plugged in): the update stopped before file %1, and nothing more was sent.", "%1 of %2 files went into the receiver.", "%1 of %2 files went into the keyboard.", "Another keyboard was plugged in and unplugged again while the question was open: nothing was sent. Unplug the keyboard and plug it in again to use it.", "Another keyboard was plugged in while the question was open: nothing was sent. The keyboard attached now is another model, which this window cannot reset.", "A device in update mode is attached whose firmware version this application does not know, so the update service cannot be asked. Updating it with its firmware file recovers it (Keyboard → Update Firmware → Dongle).", "A device in update mode is attached whose firmware version this application does not know, so the update service cannot be asked. Updating it with its firmware file recovers it (Keyboard → Update Firmware → Keyboard).", "The firmware update was applied, but the receiver's RF id was not checked: the receiver was not back from its restart.", "An online update of the receiver flashes %1 files, and the receiver restarts after each. The system does not say which USB port the receiver is plugged into, so after a restart it could not be told apart from other devices: nothing was sent. Unplug the receiver and plug it in again, then choose the update again. If this box comes again, this computer does not say where the receiver is plugged in, and an online update of several files cannot be made on it.", "An online update of the keyboard flashes %1 files, and the keyboard restarts after each. The system does not say which USB port the keyboard is plugged into (it may be connected over Bluetooth), so after a restart it could not be told apart from other devices: nothing was sent. Connect the keyboard by its USB cable (unplug it and plug it in again if it is), then choose the update again. If this box comes again, this computer does not say where the keyboard is plugged in, and an online update of several files cannot be made on it.", "The receiver was not back at its USB port from its restart when file %1 of the update was due, and another device was plugged in during the update, at another port or where the system does not say (it may be the receiver, plugged in elsewhere): the update stopped, and nothing more was sent.", "The keyboard was not back at its USB port from its restart when file %1 of the update was due, and another device was plugged in during the update, at another port or where the system does not say (it may be the keyboard, plugged in elsewhere): the update stopped, and nothing more was sent.", "After its restart the receiver could not be told apart from the other devices plugged in during the update: the update stopped before file %1, and nothing more was sent.", "After its restart the keyboard could not be told apart from the other devices plugged in during the update: the update stopped before file %1, and nothing more was sent.", "Another device was plugged in at the receiver's USB port during the update: the update stopped before file %1, and nothing more was sent.", "Another device was plugged in at the keyboard's USB port during the update: the update stopped before file %1, and nothing more was sent.", "Unplug any device plugged in during the update, unplug the receiver to update and plug it in again, then choose the update again.", "Unplug any device plugged in during the update, unplug the keyboard to update and plug it in again, then choose the update again.", "The firmware update was applied, but the receiver's RF id was not checked: the receiver was not back at its USB port from its restart, and another device was plugged in during the update, at another port or where the system does not say.", "The firmware update was applied, but the receiver's RF id was not checked: the system does not say which USB port the receiver is plugged into, so the receiver back from its restart could not be told to be the one updated.", "The firmware update was applied, but the receiver's RF id was not checked: the receiver could not be told apart from the other devices plugged in during the update.", "The firmware update was applied, but the receiver's RF id was not checked: another device was plugged in at the receiver's USB port during the update.", "To have it checked, unplug any device plugged in during the update, unplug the receiver updated and plug it in again, then choose Keyboard → Auto Update Firmware → Dongle: the RF id is checked then, even when there is no newer firmware.", "The receiver's RF id, which was not checked after its last update, has been checked now.", "%1 %2", "The receiver is in update mode now. Choosing the online update again recovers it (Keyboard → Auto Update Firmware → Dongle).", "The keyboard is in update mode now. Choosing the online update again recovers it (Keyboard → Auto Update Firmware → Keyboard).", "All %1 files of the update went into the keyboard.", "The file of the update went into the keyboard.", "The keyboard did not come back from its last restart: it is attached as its firmware loader.", "The keyboard was not back from its last restart (it was unplugged, is still restarting, or stayed in update mode).", "The keyboard was not back at its USB port from its last restart, and another device was plugged in during the update, at another port or where the system does not say (it may be the keyboard, plugged in elsewhere).", "Another device was plugged in at the keyboard's USB port during the update, and the keyboard was not back there from its last restart.", "After its last restart the keyboard could not be told apart from the other devices plugged in during the update.", "The file of the update went into the first device in update mode that attached after the keyboard was told to restart into its update mode: the system does not say which USB port the keyboard is plugged into, so that device could not be told by its port to be the keyboard.", "The keyboard was not back from its last restart. If another device was plugged in during the update, the file may have gone into that device instead.", "Unplug any device plugged in during the update, unplug the keyboard and plug it in again, then choose Keyboard → Auto Update Firmware → Keyboard: if the update has not taken, it is made again.", "The firmware went into the device in update mode that was attached, but another device came back from it, not the receiver: that device in update mode was not the receiver.", "The firmware went into the device in update mode that was attached, but another device came back from it, not the keyboard: that device in update mode was not the keyboard.", "The update stopped there, and nothing more was sent.", "The receiver stays in update mode. Plug it in again, then choose the online update again: that recovers it (Keyboard → Auto Update Firmware → Dongle).", "The keyboard stays in update mode. Plug it in again, then choose the online update again: that recovers it (Keyboard → Auto Update Firmware → Keyboard).", "The receiver stays in update mode. Plug it in again, then update it again with the right firmware file: that recovers it (Keyboard → Update Firmware → Dongle).", "The keyboard stays in update mode. Plug it in again, then update it again with the right firmware file: that recovers it (Keyboard → Update Firmware → Keyboard).", "The receiver is in update mode, and another device in update mode was plugged in after it, at another USB port: that device would take the receiver's firmware, so nothing was sent.", "The keyboard is in update mode, and another device in update mode was plugged in after it, at another USB port: that device would take the keyboard's firmware, so nothing was sent.", "The receiver cannot be updated while the keyboard is in update mode, and another device in update mode was plugged in after the keyboard, at another USB port: nothing was sent.", "The keyboard cannot be updated while the receiver is in update mode, and another device in update mode was plugged in after the receiver, at another USB port: nothing was sent.", "To recover the receiver, unplug the device in update mode that was plugged in last, unplug the receiver and plug it in again, then choose the online update again (Keyboard → Auto Update Firmware → Dongle).", "To recover the keyboard, unplug the device in update mode that was plugged in last, unplug the keyboard and plug it in again, then choose the online update again (Keyboard → Auto Update Firmware → Keyboard).", "To recover the receiver, unplug the device in update mode that was plugged in last, unplug the receiver and plug it in again, then update it again with the right firmware file (Keyboard → Update Firmware → Dongle).", "To recover the keyboard, unplug the device in update mode that was plugged in last, unplug the keyboard and plug it in again, then update it again with the right firmware file (Keyboard → Update Firmware → Keyboard).", "The firmware went into the device in update mode that was attached, but the receiver did not come back from its restart: it is attached as its firmware loader again.", "The firmware went into the device in update mode that was attached, but the keyboard did not come back from its restart: it is attached as its firmware loader again.", "The firmware went into the device in update mode that was attached, but the receiver was not back from its restart by the end of the wait, and another device was plugged in meanwhile, at another port or where the system does not say (it may be the receiver, plugged in elsewhere).", "The firmware went into the device in update mode that was attached, but the keyboard was not back from its restart by the end of the wait, and another device was plugged in meanwhile, at another port or where the system does not say (it may be the keyboard, plugged in elsewhere).", "The firmware went into the device in update mode that was attached, but the receiver was not back from its restart by the end of the wait (it was unplugged, is still restarting, or stayed in update mode).", "The firmware went into the device in update mode that was attached, but the keyboard was not back from its restart by the end of the wait (it was unplugged, is still restarting, or stayed in update mode).", "The receiver is in update mode, and more than one device in update mode is attached, none of which can be told by its USB port to be the receiver: the firmware could go into another device, so nothing was sent.", "The keyboard is in update mode, and more than one device in update mode is attached, none of which can be told by its USB port to be the keyboard: the firmware could go into another device, so nothing was sent.", "The receiver cannot be updated while the keyboard is in update mode and more than one device in update mode is attached: nothing was sent.", "The keyboard cannot be updated while the receiver is in update mode and more than one device in update mode is attached: nothing was sent.", "To recover the receiver, unplug every device in update mode and plug in again only the receiver, then choose the online update again (Keyboard → Auto Update Firmware → Dongle).", "To recover the keyboard, unplug every device in update mode and plug in again only the keyboard, then choose the online update again (Keyboard → Auto Update Firmware → Keyboard).", "To recover the receiver, unplug every device in update mode and plug in again only the receiver, then update it again with the right firmware file (Keyboard → Update Firmware → Dongle).", "To recover the keyboard, unplug every device in update mode and plug in again only the keyboard, then update it again with the right firmware file (Keyboard → Update Firmware → Keyboard).", "The receiver cannot be updated while more than one device in update mode is attached: this application does not know whose they are, and the firmware would go into the one plugged in last, so nothing was sent.", "The keyboard cannot be updated while more than one device in update mode is attached: this application does not know whose they are, and the firmware would go into the one plugged in last, so nothing was sent.", "To update the receiver, unplug the devices in update mode first.", "To update the keyboard, unplug the devices in update mode first.", "To recover a device in update mode, unplug every device in update mode and plug in again only that one; then, if it is a receiver, unplug the receiver connected normally and choose Keyboard → Update Firmware → Dongle; if it is a keyboard, unplug the keyboard connected normally and choose Keyboard → Update Firmware → Keyboard.", "To recover a device in update mode, unplug every device in update mode and plug in again only that one; then, if it is a receiver, choose Keyboard → Update Firmware → Dongle; if it is a keyboard, unplug the keyboard connected normally and choose Keyboard → Update Firmware → Keyboard.", "To recover a device in update mode, unplug every device in update mode and plug in again only that one; then, if it is a keyboard, choose Keyboard → Update Firmware → Keyboard; if it is a receiver, unplug the receiver connected normally and choose Keyboard → Update Firmware → Dongle.", "To recover a device in update mode, unplug every device in update mode and plug in again only that one; then, if it is a keyboard, choose Keyboard → Update Firmware → Keyboard; if it is a receiver, choose Keyboard → Update Firmware → Dongle.", "The firmware of the update went into the receiver, but the receiver did not come back from its last restart.", "The firmware went into the receiver and the receiver is back, but it is still in its J2734 mode. Updating it with a J2734 firmware file for it switches that mode off (Keyboard → Update Firmware → Dongle).", "The firmware went into the receiver and the receiver is back, but it is still in its J2734 mode. Updating it again with the same firmware file switches that mode off (Keyboard → Update Firmware → Dongle).", "The firmware went into the keyboard and the keyboard is back, but it is still in its J2734 mode. Updating it with a J2734 firmware file for it switches that mode off (Keyboard → Update Firmware → Keyboard).", "The firmware went into the keyboard and the keyboard is back, but it is still in its J2734 mode. Updating it again with the same firmware file switches that mode off (Keyboard → Update Firmware → Keyboard).", "The firmware went into the device in update mode that was attached, and a keyboard of another model than the one this window is for came back from it, connected normally: that device in update mode was that keyboard, and it runs the firmware that went into it."}},
        {"UpdateServiceClient", {"The update service failed: %1", "The update service sent no %1.", "The update service sent an unreadable file count.", "The update service sent a damaged file.", "The update service sent a reply larger than any firmware file.", "no answer in time", "The update service sent an unreadable reply.", "The update service sent a compressed reply, which is not taken.", "the service answered %1"}},
        {"UpdateServiceSettings", {"The update service address \"%1\" is not an http or https URL.", "The update service namespace is empty."}},
        {"SettingsFile", {"File save failed!", "The settings file keeps only the first %1 steps of the macros of these keys: %2."}},
        {"MacroRecords", {"Key %1: the macro is too long (%2 bytes, at most %3).", "Key %1: step %2 cannot be stored.", "Key %1: the emoji is not in the emoji table.", "Key %1: no shortcut is chosen.", "Key %1: which emoji it holds is not clear (the settings file kept only part of it). Choose its emoji again."}},
        {"LedScripts", {"Script %1, step %2: %3 is out of range.", "Script %1 is too long (%2 lines, at most %3).", "Script %1: repeat count %2 is out of range.", "speed %1", "effect %1", "brightness %1", "wait %1"}},
        {"MacroTransfer", {"The other keys were downloaded."}},
    };
    // Returned by reference to the static, so the many callers loop over one table without
    // building it again.
    return all;
}

// One message of a compiled catalogue.
struct CompiledMessage
{
    // Decoded from field tag 7 as UTF-8; stays empty when a message has no such field.
    QString context;
    // Decoded from field tag 6 as UTF-8; this is the key that the table's source texts are
    // compared against.
    QString source;
    // Decoded from field tag 3 as big-endian UTF-16; the tests read it only through QTranslator,
    // not from here.
    QString translation;
};

// The tagged blocks of a compiled catalogue (".qm"): a 16-byte magic number,
// then blocks of a tag byte, a big-endian 32-bit length and the data.
QMap<quint8, QByteArray> qmBlocks(const QByteArray &file)
{
    // Keyed by tag byte. QMap::insert overwrites, so if a tag comes twice, the later block
    // replaces the earlier one.
    QMap<quint8, QByteArray> blocks;
    // QDataStream reads big-endian by default, which matches the length fields of the file, so `>>
    // length` needs no byte swapping.
    QDataStream in(file);
    // The magic number is skipped without its value being checked. An input shorter than 16 bytes,
    // such as the empty array that resource() returns when it cannot open a file, gives an empty
    // map.
    if (in.skipRawData(16) != 16)
        return blocks;
    // Each pass reads one whole block: tag, length, then exactly that many bytes. The loop ends
    // when the data is used up.
    while (!in.atEnd()) {
        // Set to zero before the read, so the variable never holds an indeterminate value.
        quint8 tag = 0;
        // The length of the data that follows. It is read as unsigned and cast to int for the
        // buffer and the read call.
        quint32 length = 0;
        in >> tag >> length;
        // The buffer is sized from the length field before the data is read. Qt::Uninitialized
        // skips zero-filling, because readRawData overwrites every byte that the check below
        // accepts.
        QByteArray data(int(length), Qt::Uninitialized);
        // A block cut short by the end of the input throws away all blocks read so far. The caller
        // then sees an empty map, never a partial one.
        if (in.readRawData(data.data(), int(length)) != int(length))
            return {};
        // The whole data of the block is kept as raw bytes; qmMessages parses the block that the
        // tests take from here.
        blocks.insert(tag, data);
    }
    // Reached when the stream is exactly used up after a complete block.
    return blocks;
}

// The messages block of a compiled catalogue: per message, tagged fields up
// to an end tag (1): translation (3, UTF-16), source text (6), context (7)
// and comment (8) with a 32-bit length, and a 32-bit obsolete field (5).
QList<CompiledMessage> qmMessages(const QByteArray &block)
{
    // Messages are collected in the order the block stores them; the tests sort afterwards, so
    // that order does not matter.
    QList<CompiledMessage> messages;
    QDataStream in(block);
    // Collects fields until an end tag, so the fields of one message may come in any order. Fields
    // after the last end tag never reach the list.
    CompiledMessage message;
    while (!in.atEnd()) {
        // Every field starts with a single tag byte.
        quint8 tag = 0;
        in >> tag;
        // The end tag has no length. It closes the current message and resets the accumulator, so
        // the fields of one message never carry over into the next.
        if (tag == 1) {
            messages << message;
            message = CompiledMessage();
            continue;
        }
        // Every tag other than the end tag is followed by a 32-bit big-endian word.
        quint32 length = 0;
        in >> length;
        // For tag 5 the 32-bit word is the whole field, so nothing more is read and the value is
        // dropped.
        if (tag == 5)
            continue;
        // Stays empty for a field whose length word is all ones.
        QByteArray data;
        // A length of 0xFFFFFFFF marks a field with no data, so no bytes are read for it. Any
        // other length is read in full.
        if (length != 0xFFFFFFFF) {
            // The buffer is sized to the stated length before the raw read fills it.
            data.resize(int(length));
            in.readRawData(data.data(), int(length));
        }
        // The translation is UTF-16 big-endian: two bytes per QChar, high byte first. For example,
        // bytes 0x00 0x41 give U+0041 'A'. An odd byte count loses its last byte, because length /
        // 2 rounds down.
        if (tag == 3) {
            QString text(int(length / 2), Qt::Uninitialized);
            for (int i = 0; i < text.size(); ++i)
                text[i] = QChar(quint16((quint8(data.at(2 * i)) << 8) | quint8(data.at(2 * i + 1))));
            message.translation = text;
        } else if (tag == 6) {
            // Source and context are byte strings read as UTF-8. This matches the fromUtf8
            // conversion applied to the table's literals, so equal texts give equal keys.
            message.source = QString::fromUtf8(data);
        } else if (tag == 7) {
            // Only the context and source of each message end up in the keys that the table is
            // compared with.
            message.context = QString::fromUtf8(data);
        } else if (tag != 8) {
            // Tag 8 (comment) is read and dropped. Any other unknown tag aborts with an empty
            // list, so a format this reader does not handle makes tableHoldsTheWholeCatalogue fail
            // instead of comparing partial data.
            return {};   // a field this reader does not know
        }
    }
    // Holds one entry per end tag met in the block.
    return messages;
}

// Reads a whole file, including Qt resource paths beginning with ":/". Returns an empty array when
// the file cannot be opened, and qmBlocks turns that into an empty map.
QByteArray resource(const QString &path)
{
    // Opened read-only; closed when the QFile goes out of scope at the end of the function.
    QFile file(path);
    // The whole file is read into memory; the catalogues are small enough for that.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Treats a text as Chinese as soon as one UTF-16 unit lies in the CJK Unified Ideographs range
// U+4E00 to U+9FFF. Full-width punctuation such as "！" or "：" falls outside that range and does
// not count on its own. An empty text returns false.
bool hasChinese(const QString &text)
{
    // The loop stops at the first character in the range; a text with no such character runs to
    // the end and returns false.
    for (const QChar c : text) {
        if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF)
            return true;
    }
    // Reached for empty text and for text made only of Latin letters, digits and punctuation.
    return false;
}

// The folders whose code and forms show texts.
const QStringList &sourceFolders()
{
    // Passed to lupdate as relative paths, resolved against the working directory that
    // lupdateMessages sets to the source root. A folder that is not listed here is not scanned, so
    // its texts are never checked for entries.
    static const QStringList folders{"app",       "codec",    "device", "diagnostics", "firmware", "forms",
                                     "keytables", "lighting", "macro",  "model",       "platform", "support",
                                     "views"};
    // Returned by reference to the static list; everySourceTextHasAnEntry passes it straight to
    // lupdateMessages.
    return folders;
}

// The project's own translating wrappers: a function that passes its
// literal argument through translation under contexts chosen at run time.
// lupdate reads each call of it as a tr() of the class it is called in, and
// the check looks the text up under every context it is shown in.
struct Wrapper
{
    // Turned into a "tr+=" alias for lupdate, so each call with a literal argument is read as a
    // translatable text.
    const char *function;     // the wrapper's name, as called
    // Compared with the context name lupdate writes for each text. A match means the text came
    // through the wrapper.
    const char *classContext; // the class lupdate puts its calls under
    // Every text found under classContext is listed once under each of these contexts instead, and
    // never under classContext itself.
    QStringList shownIn;      // the contexts it translates in
};
// The one table that both building lupdate's aliases and remapping contexts read, so the two
// always agree.
const std::vector<Wrapper> &wrappers()
{
    // MacroAssignDialog::text() translates in the class on show. Every text
    // lupdate files under the class is taken as the wrapper's, so the class
    // has no tr() of its own: one would be checked under these contexts.
    static const std::vector<Wrapper> all{{"text", "MacroAssignDialog", {"DialogMacro", "DialogMacroEmoji"}}};
    // With the single wrapper, lupdate gets the alias "tr+=text", and texts under
    // MacroAssignDialog come out under DialogMacro and DialogMacroEmoji.
    return all;
}

// Every (context, source text) that lupdate finds in `folders` of `sourceDir`:
// each tr(), translate() and QT_TRANSLATE_NOOP(), each call of a wrapper and
// each translatable text of the designer forms. A wrapper's texts stand
// under each context it translates in. Empty when lupdate fails.
QList<QPair<QString, QString>> lupdateMessages(const QString &sourceDir, const QStringList &folders,
                                               const QString &outFolder)
{
    // The .ts output goes into the caller's temporary folder, so a run writes nothing into the
    // source tree.
    const QString ts = outFolder + QStringLiteral("/sources.ts");
    // Run synchronously: started, then waited for below.
    QProcess lupdate;
    // The working directory is the source root, so the relative folder names and "-I ." resolve
    // inside it, in the project tree or in the fixture's temporary tree alike.
    lupdate.setWorkingDirectory(sourceDir);
    // One "tr+=name" per wrapper, joined by commas into a single alias argument.
    QStringList aliases;
    for (const Wrapper &wrapper : wrappers())
        aliases << QStringLiteral("tr+=") + QLatin1String(wrapper.function);
    // "-silent" drops progress output, "-no-obsolete" keeps out texts no longer found, and
    // "-locations none" keeps file and line data out of the .ts file. Together they leave only
    // contexts and sources to parse.
    QStringList args{"-silent", "-no-obsolete", "-locations", "none", "-I", ".", "-tr-function-alias",
                     aliases.join(QLatin1Char(','))};
    // The folders to scan come before "-ts" and the output path.
    args << folders << QStringLiteral("-ts") << ts;
    // The program path comes from a build-time macro, so the test runs the lupdate it was
    // configured with.
    lupdate.start(QStringLiteral(ORVANE_LUPDATE), args);
    // Its warnings about other calls of the wrappers' names (text() of a
    // widget) say nothing here; they are shown only when it fails.
    if (!lupdate.waitForFinished(120000) || lupdate.exitStatus() != QProcess::NormalExit || lupdate.exitCode() != 0) {
        // The standard error output is logged only on failure. The warnings it prints on success
        // about other calls named like a wrapper are not shown.
        qInfo().noquote() << lupdate.readAllStandardError();
        // Empty here means "no scan", not "no texts"; callers cannot tell the two apart.
        return {};
    }

    // Pairs of (context, source), in the order the .ts file lists them.
    QList<QPair<QString, QString>> messages;
    // A lupdate run that reported success but wrote no file also gives an empty list.
    QFile file(ts);
    // Returns empty without logging, unlike the failure branch above.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The .ts layout is TS, then context holding a name, then message elements each holding a
    // source. Only name and source elements are read for text.
    QXmlStreamReader xml(&file);
    // The name of the context being read. It is set by each name element and applies to every
    // following source until the next name.
    QString context;
    // readNextStartElement moves to the next child start element. When it stops at an end element
    // instead, the loop still runs while input is left, and the body steps past that token. This
    // lets the loop climb back out of message, context and TS and go on to the next one.
    while (xml.readNextStartElement() || !xml.atEnd()) {
        // Steps over end elements and other non-start tokens one at a time.
        if (xml.isEndElement() || !xml.isStartElement()) {
            // Moves one token forward, so the next readNextStartElement starts from the following
            // element.
            xml.readNext();
            // Goes back to the loop condition without looking at the element's name.
            continue;
        }
        // The element name decides whether the loop descends into it, reads its text or skips it.
        const auto name = xml.name();
        // Container elements are left open, so the next readNextStartElement descends into their
        // children.
        if (name == QLatin1String("TS") || name == QLatin1String("context") || name == QLatin1String("message"))
            continue;
        if (name == QLatin1String("name")) {
            // readElementText reads up to and including the name element's end tag.
            context = xml.readElementText();
        } else if (name == QLatin1String("source")) {
            // The source text exactly as written in the code, with its leading and trailing
            // blanks.
            const QString source = xml.readElementText();
            // By default the text stands only under the context lupdate filed it in.
            QStringList contexts{context};
            // Texts filed under a wrapper's class are moved to that wrapper's contexts. For
            // example, a text() call inside MacroAssignDialog gives one pair under DialogMacro and
            // one under DialogMacroEmoji.
            for (const Wrapper &wrapper : wrappers()) {
                if (context == QLatin1String(wrapper.classContext))
                    contexts = wrapper.shownIn;
            }
            // One pair is appended for each context the text is shown in.
            for (const QString &shownIn : qAsConst(contexts))
                messages.append({shownIn, source});
        } else {
            // Every other element, such as translation or comment, is skipped whole, so its text
            // is never taken for a source or a context name.
            xml.skipCurrentElement();
        }
    }
    // The order follows the .ts file; missingEntries and the "found" list do not depend on it.
    return messages;
}

// Texts that the windows show as written in both languages: written in
// Chinese, placeholders replaced before they show, titles of forms only
// shown inside others, style sheets, the keys' own names, and the few
// English texts that have no Chinese entry by design.
bool shownAsWritten(const QString &context, const QString &source)
{
    // A text containing Chinese characters, the designer placeholder "TextLabel", the form title
    // "Form" or a style sheet beginning with "border-image:" is skipped in every context.
    if (hasChinese(source) || source == QLatin1String("TextLabel") || source == QLatin1String("Form")
        || source.startsWith(QLatin1String("border-image:")))
        return true;
    // The key buttons' captions are the keys' names.
    if (context == QLatin1String("FormMacro"))
        return true;
    // Exact (context, source) pairs without an entry. They must match character for character; for
    // example, "Macro Editor" is listed under DialogMacro but "Macro Assignment" only under
    // DialogMacroEmoji.
    static const QMap<QString, QStringList> asWritten{
        {"FormMacroMacro", {"PrtSc", "ScrLk", "Pause", "Insert", "Home", "PgUp", "End", "PgDn"}},
        {"FormBoot", {"Orvane"}},
        {"MainWindow", {"English"}},
        {"FirmwareUpdateFlow", {"No dongle is plugged!"}},
        {"DialogMacro", {"Macro Editor", "Please select a emoji first."}},
        {"DialogMacroEmoji", {"Macro Editor", "Macro Assignment", "Please select a emoji first."}},
        {"DialogKeyboardInfo", {"RF 2.4GHz", "USB", "Fx (F1, F2, ... F12)", "RF2.4GHz"}},
        {"FormBacklit", {"Brightness", "Color", "Speed"}},   // tooltips
    };
    // value() returns an empty list for a context that is not in the map, so any text under an
    // unlisted context gives false here.
    return asWritten.value(context).contains(source);
}

// "context | source" of each text of `messages` that `chinese` has no entry
// for, apart from those shown as written.
QStringList missingEntries(const QList<QPair<QString, QString>> &messages, const QTranslator &chinese)
{
    // Stays empty when every text has an entry or is shown as written.
    QStringList missing;
    // Structured bindings on QPair take first as the context and second as the source.
    for (const auto &[context, source] : messages) {
        // Texts shown as written are left out before any lookup.
        if (shownAsWritten(context, source))
            continue;
        // Both parts are passed as UTF-8 bytes. An empty result from translate counts as "no
        // entry".
        if (chinese.translate(context.toUtf8().constData(), source.toUtf8().constData()).isEmpty())
            missing << QStringLiteral("%1 | %2").arg(context, source);
    }
    // Each missing pair appears once per time it occurs in the input.
    return missing;
}

} // namespace

// The two translators are loaded once, in initTestCase, and the lookup tests read them. The tests
// that parse the file format read the raw resource bytes on their own, without these objects.
class TestTranslations : public QObject
{
    Q_OBJECT

    QTranslator m_chinese;
    // The English catalogue, expected to load but to hold no messages, so every lookup falls back
    // to the source text.
    QTranslator m_english;

private slots:
    // Runs before every other test function. If a load fails here, QtTest skips the rest of the
    // test case, so the other functions never run against an unloaded translator.
    void initTestCase()
    {
        // Loaded from the Qt resource system; load() returns false when the file is absent or
        // unreadable.
        QVERIFY(m_chinese.load(QStringLiteral(":/Tessaline_CN.qm")));
        // The English catalogue loads as a file even though it holds no messages.
        QVERIFY(m_english.load(QStringLiteral(":/Tessaline_EN.qm")));
    }

    void catalogueLanguages()
    {
        // language() reports the language stored in the catalogue itself, not anything taken from
        // the file name.
        QCOMPARE(m_chinese.language(), QStringLiteral("zh_CN"));
        // A Chinese catalogue without messages would load and report its language, but fail here.
        QVERIFY(!m_chinese.isEmpty());
        // The English catalogue still names its language, so a loaded but wrong file is noticed.
        QCOMPARE(m_english.language(), QStringLiteral("en_US"));
        // Confirms the English catalogue holds no messages at all.
        QVERIFY(m_english.isEmpty());
    }

    // The compiled Chinese catalogue holds exactly the messages of the table:
    // none missing, none extra, none under another context.
    void tableHoldsTheWholeCatalogue()
    {
        // The number of texts in the table, checked against a fixed count below.
        int messages = 0;
        // Keys built from the table for comparison with the compiled file.
        QStringList expected;
        for (const ContextMessages &c : catalogue()) {
            // Sums the texts of each context; size_t is cast to int for QCOMPARE.
            messages += int(c.sources.size());
            for (const char *source : c.sources)
                expected << QString::fromLatin1(c.context) + QLatin1Char('|') + QString::fromUtf8(source);
        }
        // 24 contexts and 338 texts are pinned, so adding or removing a row in the table without
        // updating these numbers fails here, even if the compiled file was changed to match.
        QCOMPARE(int(catalogue().size()), 24);
        // The text count includes both macro dialogs, which share the same 15 texts and so count
        // twice.
        QCOMPARE(messages, 338);

        // The file is parsed by hand, because QTranslator cannot list the messages it holds.
        const QMap<quint8, QByteArray> blocks = qmBlocks(resource(QStringLiteral(":/Tessaline_CN.qm")));
        // The block with tag 0x69 is the one read as messages; without it, the comparison below
        // would have nothing to compare.
        QVERIFY(blocks.contains(0x69));
        // Keys read from the compiled file.
        QStringList compiled;
        // An empty list from qmMessages, for example on an unknown field tag, makes the comparison
        // below fail.
        for (const CompiledMessage &m : qmMessages(blocks.value(0x69)))
            compiled << m.context + QLatin1Char('|') + m.source;
        // Sorting both sides makes the comparison ignore order. Any missing text, extra text, or
        // text filed under another context shows up as a difference.
        expected.sort();
        compiled.sort();
        // QCOMPARE on the lists reports the first place where they differ.
        QCOMPARE(compiled, expected);
    }

    // The English catalogue: a language and a numerus rule, no message.
    void englishCatalogueHoldsNoMessage()
    {
        // The same hand parsing as above, applied to the English file.
        const QMap<quint8, QByteArray> blocks = qmBlocks(resource(QStringLiteral(":/Tessaline_EN.qm")));
        // A non-empty map shows that the file was read and parsed into blocks.
        QVERIFY(!blocks.isEmpty());
        // value() of an absent tag gives an empty array, which qmMessages reads as zero messages.
        // So this passes whether the block is missing or empty.
        QVERIFY(qmMessages(blocks.value(0x69)).isEmpty());
        // Tag 0x88 is the numerus-rules block; the catalogue must carry one even with no messages.
        QVERIFY(!blocks.value(0x88).isEmpty());   // numerus rules
        // The block with tag 0xA7 must hold exactly the bytes of the language name.
        QCOMPARE(blocks.value(0xA7), QByteArray("en_US"));
    }

    // Every source text resolves under its context to a Chinese text; the one
    // entry that keeps its English text is the recorder's "Delete", and the
    // one without words is the joiner of two sentences.
    void everyMessageTranslated_data()
    {
        // One row per (context, source) of the table; everyMessageTranslated fetches both columns.
        QTest::addColumn<QString>("context");
        // The source text as a QString, decoded from the table's UTF-8 literals.
        QTest::addColumn<QString>("source");
        // Row order follows the table.
        for (const ContextMessages &c : catalogue()) {
            // Every text of every context becomes a row, 338 in all.
            for (const char *source : c.sources) {
                // The row name "context/source" is built with printf-style "%s" from the raw
                // literals, so a failure names the exact text.
                QTest::addRow("%s/%s", c.context, source)
                    << QString::fromLatin1(c.context) << QString::fromUtf8(source);
            }
        }
    }
    // Runs once per data row.
    void everyMessageTranslated()
    {
        // The context name of the row.
        QFETCH(QString, context);
        // The source text of the row.
        QFETCH(QString, source);
        // The context is passed back as Latin-1 and the source as UTF-8, giving the same bytes the
        // table started with.
        const QString text = m_chinese.translate(context.toLatin1().constData(), source.toUtf8().constData());
        // A text missing from the catalogue fails here, before its content is checked.
        QVERIFY2(!text.isEmpty(), "no entry");
        // Two rows are exceptions. FormMacroMacro's "Delete" must keep its English text, and "%1
        // %2" must lose the blank between its placeholders. Every other translation must contain
        // at least one CJK ideograph.
        if (context == QLatin1String("FormMacroMacro") && source == QLatin1String("Delete"))
            QCOMPARE(text, source);
        else if (context == QLatin1String("UpdateTexts") && source == QLatin1String("%1 %2"))
            QCOMPARE(text, QStringLiteral("%1%2"));   // two sentences, written without a space between
        else
            QVERIFY2(hasChinese(text), qPrintable(text));
        // The English catalogue has nothing, so the source text shows.
        QVERIFY(m_english.translate(context.toLatin1().constData(), source.toUtf8().constData()).isEmpty());
    }

    // Texts fixed by the windows, and the pitfalls where one source text
    // reads differently per context.
    void fixedTexts_data()
    {
        // The context of the row.
        QTest::addColumn<QString>("context");
        // The source text of the row.
        QTest::addColumn<QString>("source");
        // The exact translation required, full-width punctuation included.
        QTest::addColumn<QString>("expected");
        // Rows pin texts where one source reads differently by context. For example, "Update
        // successfully" gets a full-width "！" under MainWindow but none under FormBacklit, and "no
        // keyboard is plugged!" ends with "！" under FormBacklit but not under FormCoding.
        const std::vector<std::vector<const char *>> rows{
            {"FormBoot", "Select a keyboard", "选择键盘"},
            {"FormBoot", "Model:", "型号："},
            {"FormBoot", "Open", "打开"},
            {"FormBoot", "KeyboardInfo", "键盘信息"},
            {"FormBoot", "No keyboard is plugged!", "没有插入键盘！"},
            {"FormBoot", "Proceed", "继续"},
            {"FormBoot", "Quit", "退出"},
            {"FormBoot", "Error", "错误"},
            {"FormBoot", "Select a keyboard model!", "选择一个键盘型号！"},
            {"MainWindow", "Keyboard Information", "显示键盘信息"},
            {"DialogKeyboardInfo", "Keyboard Information", "显示键盘信息"},
            {"MainWindow", "Dongle", "无线接收器"},
            {"MainWindow", "Update successfully", "更新完成！"},
            {"MainWindow", "Update Successfully", "更新完成"},
            {"FormCoding", "Update Successfully", "更新完成！"},
            {"FormBacklit", "Update successfully", "更新完成"},
            {"FormBacklit", "Donwload", "下载"},
            {"FormBacklit", "no keyboard is plugged!", "没有插入键盘！"},
            {"FormCoding", "no keyboard is plugged!", "没有插入键盘"},
            {"MainWindow", "No keyboard is plugged!", "没有插入键盘！"},
            {"MainWindow", "Keyboard model number does not match!", "键盘型号不匹配！"},
            {"FirmwareUpdateFlow", "Load factory default?", "加载工厂默认设置？"},
            {"FirmwareUpdateFlow", "firmware updating", "固件更新中"},
            {"FirmwareUpdateFlow", "Firmware updating", "固件更新中"},
            {"FirmwareUpdateFlow", "The firmware update was successful.", "固件更新成功"},
            {"FirmwareUpdateFlow", "It's already the latest version.", "已经是最新版本。"},
            {"FirmwareUpdateFlow", "Firmware Update", "固件更新"},
            {"DialogMacro", "Disabled", "不发码"},
            {"DialogMacroEmoji", "Disabled", "不发码"},
            {"FormMacroPopup", "Disabled", "不发码"},
            {"DialogMacro", "Please entry macro key first.", "宏不能空白"},
            {"DialogKeyboardInfo", "NA", "无"},
            {"DialogReceiverInfo", "NA", "无"},
            {"DialogReceiverInfo", "Dongle Information", "无线接收器信息"},
            {"FormCoding", "time(s) [0:Forever]", "次[0:无限]"},
            {"FormCoding", "Please select a key first.", "请先在图中选择一个键。"},
            {"FormCoding", "Single Key(Choose a key below)", "单键（请在下图选择一个键）"},
            {"FormCoding", "No coding is preview", "没有编码可预览"},
            {"FormCoding", "Delete", "删除"},
            {"FormKeyboard96", "Delete", "删除"},
            {"FormMacroMacro", "Delete", "Delete"},
            {"FormMacroMacro", "Record", "记录"},
            {"FormMacroMacro", "Stop", "停止"},
            {"FormMacroEmoji", "Please scan left side QR code for more details.",
             "注：此功能需要安装Quorvex工具，具体请扫码左侧的二维码看详细的视频介绍。"},
            {"FormMacroShortcut", "Please scan below QR code for more details.",
             "*此功能需要在系统偏好键盘里设定，具体请扫码以下的二维码看详细的视频介绍。"},
        };
        // r[0], r[1] and r[2] are the context, source and expected text; each row must have all
        // three.
        for (const auto &r : rows)
            QTest::addRow("%s/%s", r[0], r[1]) << QString::fromLatin1(r[0]) << QString::fromUtf8(r[1])
                                               << QString::fromUtf8(r[2]);
    }
    // Runs once per row of fixedTexts_data.
    void fixedTexts()
    {
        // The context to look up under.
        QFETCH(QString, context);
        // The source text to look up.
        QFETCH(QString, source);
        // The translation the row requires.
        QFETCH(QString, expected);
        // An exact comparison, so a missing entry (empty text) and a wrong character or
        // punctuation mark both fail.
        QCOMPARE(m_chinese.translate(context.toLatin1().constData(), source.toUtf8().constData()), expected);
    }

    // The emoji dialog and the hover popup read exactly as the macro dialog.
    void macroDialogsShareTexts()
    {
        // Looks only at the emoji dialog and the popup; each of their texts is compared with the
        // lookup under DialogMacro.
        for (const ContextMessages &c : catalogue()) {
            // qstrcmp compares the raw context names; every other context is skipped.
            if (qstrcmp(c.context, "DialogMacroEmoji") != 0 && qstrcmp(c.context, "FormMacroPopup") != 0)
                continue;
            for (const char *source : c.sources) {
                // The popup's own notices have no twin in the dialog.
                if (m_chinese.translate("DialogMacro", source).isEmpty() && qstrcmp(c.context, "FormMacroPopup") == 0)
                    continue;
                // The two lookups must give the same translation, so a change to one dialog's text
                // has to be made to the other as well.
                QCOMPARE(m_chinese.translate(c.context, source), m_chinese.translate("DialogMacro", source));
            }
        }
    }

    // Texts the catalogue must not have: lookups are exact, per context, and
    // a few captions show as written in both languages.
    void untranslatedTexts_data()
    {
        // The context of the row.
        QTest::addColumn<QString>("context");
        // The source text of the row.
        QTest::addColumn<QString>("source");
        // Near misses of real keys and captions shown as written. A wrong blank, a missing full
        // stop, a corrected typo or a text under another context must each find nothing.
        const std::vector<std::pair<const char *, const char *>> rows{
            {"FormBacklit", "Download"},           // the page's button reads "Donwload"
            {"MainWindow", "Macro "},              // trailing instead of leading blank
            {"MainWindow", "Backlit Effect"},      // a FormBacklit text
            {"MainWindow", "English"},
            {"MainWindow", "中文"},
            {"MainWindow", "蓝牙测试"},
            {"MainWindow", "RF测试"},
            {"FirmwareUpdateFlow", "No dongle is plugged!"},
            {"FormBoot", "Orvane"},
            {"DialogMacro", "Macro Editor"},
            {"FormMacroMacro", "Delete All"},
            {"FormKeyboardGN374u", "Delete"},
            {"FormCoding", "Please select a key first"}, // without the full stop
            {"DialogMacro", "Please enter macro key first."},
        };
        // Each row is named after its context and source, so a failing row can be found at once.
        for (const auto &r : rows)
            QTest::addRow("%s/%s", r.first, r.second) << QString::fromLatin1(r.first) << QString::fromUtf8(r.second);
    }
    // Runs once per row of untranslatedTexts_data.
    void untranslatedTexts()
    {
        // The context of the row.
        QFETCH(QString, context);
        // The source text of the row.
        QFETCH(QString, source);
        // An empty result means the catalogue has no entry, so the window shows the text as
        // written.
        QVERIFY(m_chinese.translate(context.toLatin1().constData(), source.toUtf8().constData()).isEmpty());
    }

    // Every text the sources pass through translation has its Chinese entry
    // under the context it is translated in, unless it is shown as written.
    // Lists each one that lacks it.
    void everySourceTextHasAnEntry()
    {
        // Holds lupdate's .ts output; it is removed when the object goes out of scope.
        QTemporaryDir folder;
        // Stops before running lupdate when no temporary folder could be made.
        QVERIFY(folder.isValid());
        // The source root comes from a build-time macro, and the folders from sourceFolders().
        const QList<QPair<QString, QString>> messages =
            lupdateMessages(QStringLiteral(ORVANE_SOURCE_DIR), sourceFolders(), folder.path());
        // An empty list means lupdate was missing or failed, or found no texts; the message points
        // to the package that provides it.
        QVERIFY2(!messages.isEmpty(), "lupdate found nothing (is qttools5-dev-tools installed?)");

        // The pairs the scan found that have no Chinese entry.
        const QStringList missing = missingEntries(messages, m_chinese);
        // Each missing pair is logged before the failure, so one run shows all of them and not
        // just a count.
        for (const QString &line : missing)
            qInfo().noquote() << "no Chinese entry:" << line;
        // The failure message gives the number of missing pairs.
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("%1 texts have no Chinese entry").arg(missing.size())));

        // Texts the catalogue must have seen under their own contexts.
        const QStringList found = [&messages] {
            // Built once from the scan, in the same "context|source" shape as
            // tableHoldsTheWholeCatalogue's keys.
            QStringList all;
            // One key per scanned pair, with the context after any wrapper remapping.
            for (const auto &[context, source] : messages)
                all << context + QLatin1Char('|') + source;
            // Returned from the immediately called lambda, so "found" can stay const.
            return all;
        }();
        // Spot checks that the scan really reached these contexts. Without them, a scan that
        // missed a folder or the wrapper alias would pass with fewer texts to check.
        QVERIFY(found.contains(QStringLiteral("DialogMacroEmoji|No key named %1 on this keyboard.")));
        // A text passed to tr() in FormCoding.
        QVERIFY(found.contains(QStringLiteral("FormCoding|No coding is programmed.")));
        // A text under a context that belongs to no window.
        QVERIFY(found.contains(QStringLiteral("LedScripts|Script %1 is too long (%2 lines, at most %3).")));
        // A text of the firmware update flow.
        QVERIFY(found.contains(QStringLiteral("FirmwareUpdateFlow|Firmware Update")));
        // A sentence that only the assignment dialogs' wrapper passes on.
        for (const char *context : {"DialogMacro", "DialogMacroEmoji"}) {
            // A text that only reaches the catalogue through the wrapper must appear under both
            // dialog contexts, which proves that the alias and the remapping both worked.
            QVERIFY(found.contains(QLatin1String(context)
                                   + QStringLiteral("|This macro has %1 steps. The keyboard keeps all of them, but a "
                                                    "settings file keeps only the first %2.")));
        }
    }

    // The check on a small source of its own: a sentence passed through the
    // assignment dialogs' wrapper without an entry is found under both
    // dialogs' contexts, as is one passed to tr(); the texts that have
    // their entries are not listed.
    void checkFindsMissingEntries()
    {
        // A throwaway source tree, so the check runs on known input.
        QTemporaryDir sources;
        // Stops before writing the fixture when no temporary folder could be made.
        QVERIFY(sources.isValid());
        // The subfolder is named "macro" and is passed as the only folder to scan.
        QDir().mkpath(sources.filePath(QStringLiteral("macro")));
        // The fixture file that lupdate will read.
        QFile fixture(sources.filePath(QStringLiteral("macro/fixture.cpp")));
        // Fails when the fixture cannot be written.
        QVERIFY(fixture.open(QIODevice::WriteOnly));
        // Two wrapped texts, two tr() texts, and a text() call on a widget with no literal
        // argument, which lupdate warns about but takes no text from. One text of each pair has an
        // entry, the other does not.
        fixture.write(R"(
QString MacroAssignDialog::text(const char *source) const
{
    return QCoreApplication::translate(metaObject()->className(), source);
}
void MacroAssignDialog::check()
{
    fail(text("Please stop recording first."));
    fail(text("A wrapped sentence without an entry."));
    const QString name = ui->lbKey->text();
}
void FormCoding::check()
{
    fail(tr("No coding is programmed."));
    fail(tr("A sentence without an entry."));
}
)");
        // Closing flushes the written fixture before lupdate reads it.
        fixture.close();

        // Output folder for this scan's .ts file.
        QTemporaryDir out;
        // The same scan and check as on the real sources.
        QStringList missing =
            missingEntries(lupdateMessages(sources.path(), {QStringLiteral("macro")}, out.path()), m_chinese);
        // Sorted, so the expected list does not depend on the order lupdate lists texts in.
        missing.sort();
        // The wrapped text without an entry appears once under each dialog context and never under
        // MacroAssignDialog. The texts with entries, "Please stop recording first." and "No coding
        // is programmed.", are not listed.
        QCOMPARE(missing, (QStringList{"DialogMacro | A wrapped sentence without an entry.",
                                       "DialogMacroEmoji | A wrapped sentence without an entry.",
                                       "FormCoding | A sentence without an entry."}));
    }

    // Installed in the application the way start-up does it.
    void installedCatalogueTranslates()
    {
        // A local translator; it is removed before it goes out of scope, because the application
        // keeps only a pointer to it.
        QTranslator translator;
        // Loaded the same way as the member translator.
        QVERIFY(translator.load(QStringLiteral(":/Tessaline_CN.qm")));
        // installTranslator returns true for a catalogue with messages.
        QVERIFY(QCoreApplication::installTranslator(&translator));
        // The leading blank is kept in both the source and the translation.
        QCOMPARE(QCoreApplication::translate("MainWindow", " Download All"), QStringLiteral(" 全部下载"));
        // A text without an entry falls back to the source text, even with the Chinese catalogue
        // installed.
        QCOMPARE(QCoreApplication::translate("FormBoot", "Orvane"), QStringLiteral("Orvane"));
        // Removed again, so the English part of the test sees no Chinese lookups.
        QVERIFY(QCoreApplication::removeTranslator(&translator));

        // Qt declines to install an empty catalogue; either way the source
        // texts show, the Chinese ones included.
        QTranslator english;
        // The English file still loads, even though it holds no messages.
        QVERIFY(english.load(QStringLiteral(":/Tessaline_EN.qm")));
        // The return value is not checked, because Qt may decline to install an empty catalogue.
        QCoreApplication::installTranslator(&english);
        // Whether installed or not, the lookup gives back the source text unchanged.
        QCOMPARE(QCoreApplication::translate("MainWindow", " Download All"), QStringLiteral(" Download All"));
        // A text written in Chinese also comes back as written.
        QCOMPARE(QCoreApplication::translate("MainWindow", "蓝牙测试"), QStringLiteral("蓝牙测试"));
        // Removes the translator; this has no effect if it was never installed.
        QCoreApplication::removeTranslator(&english);
    }
};

// QTEST_GUILESS_MAIN creates the QCoreApplication that installTranslator and
// QCoreApplication::translate need, without a GUI.
QTEST_GUILESS_MAIN(TestTranslations)
#include "tst_translations.moc"
