// The command set: the frames each command puts on the wire (golden frames,
// read back from the simulator's frame log), the return convention under
// injected faults, and reply copies that never pass the caller's buffer.
#include "device/qzusb.h"
#include "platform/linkconfig.h"
#include "platform/simulatedbackend.h"
#include "platform/simulateddevices.h"

#include "common/simulatedlink.h"

#include <QtTest>

#include <cstring>
#include <functional>
#include <thread>
#include <memory>

namespace {

using Call = std::function<int()>;
using BufferCall = std::function<int(char *)>;

// Spaces are removed before parsing, so "EA 02 A6 4E" becomes four bytes.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// A command frame from its command byte and data (marker, length and
// checksum added), for rows generated from a table.
QByteArray commandFrame(uint8_t command, const QByteArray &data)
{
    QByteArray frame;
    // The length byte is data size + 2, so a command without data gets 02, as in "EA 02 A6 4E".
    frame.append(char(0xEA)).append(char(data.size() + 2)).append(char(command)).append(data);
    uint8_t sum = 0;
    // The checksum XORs every byte before it, the 0xEA marker included: EA ^ 02 ^ A6 = 4E for the
    // frame above.
    for (char c : qAsConst(frame))
        sum ^= uint8_t(c);
    return frame.append(char(sum));
}

QByteArray pattern(int n, int step = 3)
{
    QByteArray bytes(n, 0);
    // Byte i is i * step truncated to 8 bits, so with step 1 byte 0 is zero and with step 3 the
    // values wrap after index 85.
    for (int i = 0; i < n; ++i)
        bytes[i] = char(i * step);
    return bytes;
}

QList<QByteArray> commandBytes(const SimulatedDevice *device)
{
    QList<QByteArray> frames;
    // Only the raw bytes of each logged command are kept, in send order, for comparison with the
    // golden lists.
    for (const auto &entry : device->commandLog())
        frames.append(entry.bytes);
    return frames;
}

} // namespace

// The std::function aliases must be registered as metatypes to be stored in QTest data columns.
Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(BufferCall)

class TestCommands : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimulatedLink> m_link;
    SimulatedBackend *m_backend = nullptr;


    static std::unique_ptr<SimulatedDevice> plain(uint16_t pid)
    {
        return std::make_unique<SimulatedDevice>(LinkConfig::FamilyVendorId, pid, QByteArray("device"));
    }

    // A keyboard, a receiver and a loader that answer every command with
    // status 0 and the data `reply` gives (none by default). The loader is
    // plugged first, so the keyboard holds the keyboard role.
    struct PlainSet { SimulatedDevice *keyboard, *receiver, *loader; };
    PlainSet plugPlainSet(const SimulatedDevice::CommandHandler &reply = {})
    {
        PlainSet set;
        set.loader = m_link->plug(plain(0x0001));
        set.keyboard = m_link->plug(plain(0x0966));
        set.receiver = m_link->plug(plain(0x0012));
        // An empty handler installs nothing and leaves each device's own replies in place.
        for (SimulatedDevice *device : {set.keyboard, set.receiver, set.loader}) {
            if (reply)
                device->setCommandHandler(reply);
        }
        return set;
    }

private slots:
    void init()
    {
        // Each test row gets a fresh link and backend, and cleanup() destroys them, so no device
        // or log survives into the next row.
        m_link = std::make_unique<SimulatedLink>(5);
        m_backend = m_link->backend();
        QVERIFY(m_link->started());
    }
    void cleanup() { m_link.reset(); }

    // ---- what goes on the wire ----

    void goldenFrames_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QString>("target");   // "keyboard", "receiver", "loader", or "" for nothing sent
        QTest::addColumn<QList<QByteArray>>("frames");

        // The captureless lambdas run later, in goldenFrames(), so the buffers they write into
        // must have static storage to outlive this function.
        static char buffer[64];
        static uint8_t bytes[64];
        static uint8_t extra[2];
        static char page[3][65];
        // Each page row has 65 bytes, and pages holds one pointer per row for readAllMacro.
        static char *pages[3] = {page[0], page[1], page[2]};

        const auto row = [](const char *name, Call call, const char *target, QList<QByteArray> frames) {
            QTest::newRow(name) << call << QString(target) << frames;
        };
        row("getFirmwareVersion", [] { return getFirmwareVersion(buffer); }, "keyboard", {hex("EA 02 A6 4E")});
        row("getFirmwareVersion4Dongle", [] { return getFirmwareVersion4Dongle(buffer); }, "receiver",
            {hex("EA 02 B0 58")});
        row("Vell_GetKeyboardInfo", [] { return Vell_GetKeyboardInfo(buffer); }, "keyboard", {hex("EA 02 B6 5E")});
        row("Vell_GetDongleID", [] { return Vell_GetDongleID(buffer); }, "receiver", {hex("EA 02 F6 1E")});
        row("eraseMacro", [] { return eraseMacro(); }, "keyboard", {hex("EA 02 29 C1")});
        row("readAllMacro pages 1..3", [] { return readAllMacro(3, pages); }, "keyboard",
            {hex("EA 03 2B 01 C3"), hex("EA 03 2B 02 C0"), hex("EA 03 2B 03 C1")});
        // goldenFrames() requires 0 from every call, so a count of 0 or below must return 0 and
        // send nothing to any device.
        row("readAllMacro count 0", [] { return readAllMacro(0, pages); }, "", {});
        row("readAllMacro count -4", [] { return readAllMacro(-4, pages); }, "", {});
        row("writeMacro", [] { uint8_t r[] = {0x05, 0xC3, 0xFF}; return writeMacro(r, 3); }, "keyboard",
            {hex("EA 05 2A 05 C3 FF FC")});
        row("scriptErase", [] { return scriptErase(3); }, "keyboard", {hex("EA 03 44 03 AE")});
        row("scriptStartProgram", [] { return scriptStartProgram(7); }, "keyboard", {hex("EA 03 45 07 AB")});
        // 1000 is 0x03E8 and goes out low byte first as E8 03.
        row("scriptAssignVariable 1000", [] { return scriptAssignVariable(0, 1000); }, "keyboard",
            {hex("EA 07 47 00 80 0F E8 03 CE")});
        row("scriptWriteWait 60000", [] { return scriptWriteWait(4, 60000); }, "keyboard",
            {hex("EA 06 47 04 C0 60 EA E5")});
        // 0x12345 keeps only 0x2345, sent low byte first as 45 23.
        row("scriptWriteWait keeps the low 16 bits", [] { return scriptWriteWait(4, 0x12345); }, "keyboard",
            {hex("EA 06 47 04 C0 45 23 09")});
        row("scriptSetGlobalIntensity", [] { return scriptSetGlobalIntensity(1, 27); }, "keyboard",
            {hex("EA 05 47 01 06 1B B4")});
        row("scriptWriteSingleKeyEffect 0", [] { return scriptWriteSingleKeyEffect(2, 0, 0x04, 1, 2, 3); },
            "keyboard", {hex("EA 09 47 02 44 10 04 01 02 03 F6")});
        row("scriptDeductVariable", [] { return scriptDeductVariable(5); }, "keyboard",
            {hex("EA 07 47 05 88 0F 01 00 29")});
        row("scriptIfGo", [] { return scriptIfGo(6); }, "keyboard", {hex("EA 09 47 06 E4 0F 00 00 04 00 4D")});
        row("scriptGoto", [] { return scriptGoto(3); }, "keyboard", {hex("EA 06 47 03 F0 00 00 58")});
        row("scriptWriteEnd", [] { return scriptWriteEnd(0); }, "keyboard", {hex("EA 04 47 00 FF 56")});
        row("Vell_LoadFactoryDefault", [] { return Vell_LoadFactoryDefault(); }, "keyboard",
            {hex("EA 05 F1 00 00 FF E1"), hex("EA 02 FF 17")});
        row("testBluetoothState",
            [] { uint8_t p[] = {1, 0x14, 4, 5, 6, 7, 8}; return testBluetoothState(p, 7, bytes); }, "keyboard",
            {hex("EA 09 FB 01 14 04 05 06 07 08 05")});
        row("testRFKeyboard FD", [] { uint8_t p[] = {0x1C}; uint8_t n; return testRFKeyboard(0xFD, p, 1, bytes, &n); },
            "keyboard", {hex("EA 03 FD 1C 08")});
        row("testRFKeyboard FE",
            [] { uint8_t p[] = {0x7D, 0x13, 0x14, 0x15, 0x16}; uint8_t n; return testRFKeyboard(0xFE, p, 5, bytes, &n); },
            "keyboard", {hex("EA 07 FE 7D 13 14 15 16 6A")});
        row("testRFDongle F9", [] { uint8_t p[] = {1, 0x1C}; return testRFDongle(0xF9, p, 2, bytes); }, "receiver",
            {hex("EA 04 F9 01 1C 0A")});
        row("testRFDongle F6", [] { return testRFDongle(0xF6, nullptr, 0, bytes); }, "receiver",
            {hex("EA 02 F6 1E")});

        // Loader commands, addressed by handle type.
        const QByteArray tag(reinterpret_cast<const char *>(LinkConfig::ProfileTag), 2);
        row("checkProfileOld", [] { return checkProfileOld(2); }, "loader", {commandFrame(0xB4, tag)});
        // Only the first 10 of the 16 block bytes are sent: length 0x0C is 10 data bytes + 2.
        row("checkProfile sends 10 bytes",
            [] {
                uint8_t block[16];
                for (int i = 0; i < 16; ++i)
                    block[i] = uint8_t(0x10 + i);
                return checkProfile(2, block);
            },
            "loader", {hex("EA 0C A5 10 11 12 13 14 15 16 17 18 19 42")});
        row("enterISP", [] { return enterISP(2, bytes, extra); }, "loader", {hex("EA 02 A0 48")});
        row("enterLdromISP", [] { return enterLdromISP(2, bytes, extra); }, "loader", {hex("EA 02 AA 42")});
        row("enterJ2734ISP on the keyboard", [] { return enterJ2734ISP(0, 1); }, "keyboard", {hex("EA 03 A9 01 41")});
        row("programPage", [] { return programPage(2, 1); }, "loader", {hex("EA 03 A2 01 4A")});
        row("eraseChip on the receiver", [] { return eraseChip(1); }, "receiver", {hex("EA 02 A4 4C")});
        row("writeFlash 1FC0, 64 bytes",
            [] {
                const QByteArray data = pattern(64);
                return writeFlash(2, 0x1FC0, reinterpret_cast<const uint8_t *>(data.constData()), 64);
            },
            "loader",
            {hex("EA 44 A1 1F C0 00 03 06 09 0C 0F 12 15 18 1B 1E 21 24 27 2A 2D 30 33 36 39 3C 3F 42 45 48 4B 4E "
                 "51 54 57 5A 5D 60 63 66 69 6C 6F 72 75 78 7B 7E 81 84 87 8A 8D 90 93 96 99 9C 9F A2 A5 A8 AB AE "
                 "B1 B4 B7 BA BD 10")});
        row("protectChip", [] { return protectChip(2); }, "loader", {hex("EA 02 A8 40")});
        row("resetKB", [] { return resetKB(2); }, "loader", {hex("EA 02 AF 47")});
        // Handle type 3 must return -1 and send nothing. The mapping to 0 lets the row pass
        // goldenFrames()' check that the call returns 0.
        row("handle type 3 sends nothing", [] { return eraseChip(3) == -1 ? 0 : 1; }, "", {});
        row("writeFlash handle type 3", [] { return writeFlash(3, 0, bytes, 4) == -1 ? 0 : 1; }, "", {});

        // The effect-code tables: all-key codes with the speed OR-ed in,
        // single-key codes 0..7 (and 0x10 past the table).
        const uint8_t allKey[16] = {0x10, 0x10, 0x20, 0x30, 0x40, 0x50, 0x70, 0x60,
                                    0x80, 0x90, 0xB0, 0xC0, 0xD0, 0xE0, 0xF0, 0x10};
        // Effects 15 and 16 both read allKey[15] through std::min, so an effect past the table is
        // sent with the last entry.
        for (int effect = 0; effect <= 16; ++effect) {
            for (uint8_t speed : {0, 1, 2}) {
                // The speed is OR-ed into the table code, for example effect 3 with speed 2 gives
                // 0x30 | 2 = 0x32.
                const uint8_t code = uint8_t(allKey[std::min(effect, 15)] | speed);
                QTest::addRow("all-key effect %d speed %d", effect, speed)
                    << Call([effect, speed] { return scriptWriteAllKeyEffect(9, uint8_t(effect), 0xFF, 0x80, 0x01, speed); })
                    << QString("keyboard")
                    << QList<QByteArray>{commandFrame(0x47, QByteArray::fromHex("094a") + char(code)
                                                                + QByteArray::fromHex("ff8001"))};
            }
        }
        const uint8_t singleKey[9] = {0x10, 0x02, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x10};
        for (int effect = 0; effect <= 8; ++effect) {
            // Effect 8 is one past 0..7 and picks singleKey[8], 0x10, like effect 0.
            QTest::addRow("single-key effect %d", effect)
                << Call([effect] { return scriptWriteSingleKeyEffect(1, uint8_t(effect), 0x2C, 0x11, 0x22, 0x33); })
                << QString("keyboard")
                << QList<QByteArray>{commandFrame(0x47, QByteArray::fromHex("0144") + char(singleKey[effect])
                                                            + QByteArray::fromHex("2c112233"))};
        }
    }
    void goldenFrames()
    {
        QFETCH(Call, call);
        QFETCH(QString, target);
        QFETCH(QList<QByteArray>, frames);
        // A fresh keyboard, receiver and loader are plugged per row, so each log holds only this
        // call's frames.
        const PlainSet set = plugPlainSet();
        QCOMPARE(call(), 0);
        const QMap<QString, SimulatedDevice *> devices{
            {"keyboard", set.keyboard}, {"receiver", set.receiver}, {"loader", set.loader}};
        // The target device must have logged exactly the expected frames and the other two
        // nothing. An empty target matches no device, so all three must be silent.
        for (auto it = devices.cbegin(); it != devices.cend(); ++it)
            QCOMPARE(commandBytes(it.value()), it.key() == target ? frames : QList<QByteArray>());
    }

    void writeFlashBlockTakesTenReports()
    {
        const PlainSet set = plugPlainSet();
        const QByteArray data = pattern(64);
        // The 64-byte block makes a 70-byte frame: marker, length 0x44, command, two address
        // bytes, 64 data bytes and checksum.
        QCOMPARE(writeFlash(2, 0x1FC0, reinterpret_cast<const uint8_t *>(data.constData()), 64), 0);
        // That one frame must reach the loader as ten set-report calls.
        QCOMPARE(set.loader->setReportCount(), 10);
    }

    void oversizedPayloadsAreRefusedUnsent_data()
    {
        QTest::addColumn<Call>("call");
        static uint8_t big[256];
        static uint8_t out[32];
        // Each row is one past what the one-byte length allows. 252 flash bytes + 2 address bytes
        // + 2 gives 256, and 254 macro bytes + 2 also gives 256.
        QTest::newRow("writeFlash 252 bytes") << Call([] { return writeFlash(2, 0, big, 252); });
        QTest::newRow("writeMacro 254 bytes") << Call([] { return writeMacro(big, 254); });
        QTest::newRow("testRFDongle 255 bytes") << Call([] { return testRFDongle(0xF9, big, 255, out); });
        // The page number travels in one byte (01, 02, 03 in the golden frames), and 256 pages
        // would overflow it.
        QTest::newRow("readAllMacro 256 pages") << Call([] {
            static char storage[256][65];
            static char *pages[256];
            for (int i = 0; i < 256; ++i)
                pages[i] = storage[i];
            return readAllMacro(256, pages);
        });
    }
    void oversizedPayloadsAreRefusedUnsent()
    {
        QFETCH(Call, call);
        const PlainSet set = plugPlainSet();
        // The call must be refused with -1 before any report goes out on any of the three devices.
        QCOMPARE(call(), -1);
        for (SimulatedDevice *device : {set.keyboard, set.receiver, set.loader})
            QCOMPARE(device->setReportCount(), 0);
    }

    void largestPayloadsGoOut()
    {
        const PlainSet set = plugPlainSet();
        const QByteArray block = pattern(251, 1);
        // 251 data bytes + 2 address bytes + 2 make a length of 255, the largest a length byte can
        // hold, and the whole block must go out in one frame.
        QCOMPARE(writeFlash(2, 0x0102, reinterpret_cast<const uint8_t *>(block.constData()), 251), 0);
        QCOMPARE(set.loader->commandLog().last().bytes, commandFrame(0xA1, hex("01 02") + block));
    }

    // ---- the return convention ----

    void returnConvention_data()
    {
        QTest::addColumn<BufferCall>("call");
        QTest::addColumn<QString>("device");
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("expected");

        struct Command { const char *name; BufferCall call; const char *device; uint8_t command; };
        static uint8_t payload[7] = {1, 0x14, 4, 5, 6, 7, 8};
        // Each command below is crossed with each fault, and every row names the command byte and
        // device that the fault is set on.
        const QList<Command> commands = {
            {"getFirmwareVersion", [](char *out) { return getFirmwareVersion(out); }, "keyboard", 0xA6},
            {"getFirmwareVersion4Dongle", [](char *out) { return getFirmwareVersion4Dongle(out); }, "receiver", 0xB0},
            {"Vell_GetKeyboardInfo", [](char *out) { return Vell_GetKeyboardInfo(out); }, "keyboard", 0xB6},
            {"Vell_GetDongleID", [](char *out) { return Vell_GetDongleID(out); }, "receiver", 0xF6},
            {"testBluetoothState",
             [](char *out) { return testBluetoothState(payload, 7, reinterpret_cast<uint8_t *>(out)); }, "keyboard", 0xFB},
            {"testRFKeyboard",
             [](char *out) {
                 // 0xAA is a sentinel: if a failing call still writes the length, the row returns
                 // 1000, which matches no expected value.
                 uint8_t length = 0xAA;
                 const int rc = testRFKeyboard(0xFD, payload, 1, reinterpret_cast<uint8_t *>(out), &length);
                 return rc == 0 || length == 0xAA ? rc : 1000;   // the length is stored only on status 0
             },
             "keyboard", 0xFD},
            {"testRFDongle", [](char *out) { return testRFDongle(0xF9, payload, 2, reinterpret_cast<uint8_t *>(out)); },
             "receiver", 0xF9},
            {"readAllMacro",
             [](char *out) { char *pages[] = {out}; return readAllMacro(1, pages); }, "keyboard", 0x2B},
            {"eraseMacro", [](char *) { return eraseMacro(); }, "keyboard", 0x29},
            {"writeMacro", [](char *) { uint8_t r[] = {1, 4, 4, 0xFF}; return writeMacro(r, 4); }, "keyboard", 0x2A},
            {"scriptErase", [](char *) { return scriptErase(1); }, "keyboard", 0x44},
            {"scriptStartProgram", [](char *) { return scriptStartProgram(1); }, "keyboard", 0x45},
            {"scriptGoto", [](char *) { return scriptGoto(1); }, "keyboard", 0x47},
            {"Vell_LoadFactoryDefault (second exchange)", [](char *) { return Vell_LoadFactoryDefault(); },
             "keyboard", 0xFF},
            {"checkProfileOld", [](char *) { return checkProfileOld(2); }, "loader", 0xB4},
            {"checkProfile", [](char *) { uint8_t p[10] = {}; return checkProfile(2, p); }, "loader", 0xA5},
            {"enterJ2734ISP", [](char *) { return enterJ2734ISP(0, 1); }, "keyboard", 0xA9},
            {"programPage", [](char *) { return programPage(1, 0); }, "receiver", 0xA2},
            {"eraseChip", [](char *) { return eraseChip(2); }, "loader", 0xA4},
            {"writeFlash", [](char *) { uint8_t d[64] = {}; return writeFlash(2, 0, d, 64); }, "loader", 0xA1},
            {"protectChip", [](char *) { return protectChip(2); }, "loader", 0xA8},
            {"resetKB", [](char *) { return resetKB(2); }, "loader", 0xAF},
        };
        // The expected value is the injected status itself for status faults, -1 for a missing
        // reply, removal or no device, -2 for a bad checksum, and the backend's -77 passed through
        // unchanged.
        const QList<QPair<QString, int>> faults = {
            {"status 5", 5}, {"status 0xFE", 0xFE}, {"no reply", -1}, {"bad checksum", -2},
            {"set-report error", -77}, {"removed mid-command", -1}, {"no device", -1},
        };
        for (const Command &c : commands) {
            for (const auto &fault : faults) {
                QTest::addRow("%s, %s", c.name, qPrintable(fault.first))
                    << c.call << QString(c.device) << int(c.command) << fault.first << fault.second;
            }
        }
    }
    void returnConvention()
    {
        QFETCH(BufferCall, call);
        QFETCH(QString, device);
        QFETCH(int, command);
        QFETCH(QString, fault);
        QFETCH(int, expected);

        m_link->plug(std::make_unique<SimulatedLoader>());
        QMap<QString, SimulatedFamilyDevice *> devices;
        devices["keyboard"] = m_link->plug(std::make_unique<SimulatedKeyboard>(0x0966, "W71"));
        devices["receiver"] = m_link->plug(std::make_unique<SimulatedReceiver>());
        // The loader was plugged first, so it is the first entry in the backend's device list.
        devices["loader"] = static_cast<SimulatedFamilyDevice *>(m_backend->devices().first());
        SimulatedFamilyDevice *target = devices.value(device);

        using Fault = SimulatedFamilyDevice::CommandFault;
        if (fault.startsWith("status"))
            target->failCommand(uint8_t(command), Fault::Status, uint8_t(expected));
        else if (fault == "no reply")
            target->failCommand(uint8_t(command), Fault::NoReply);
        else if (fault == "bad checksum")
            target->failCommand(uint8_t(command), Fault::BadChecksum);
        else if (fault == "removed mid-command")
            target->failCommand(uint8_t(command), Fault::Remove);
        else if (fault == "set-report error")
            target->failSetReport(1, -77);   // the first report of the (first) command
        else if (fault == "no device") {
            // The removal is processed before the call, so the command finds no device rather than
            // losing it mid-exchange.
            m_backend->remove(target);
            QCoreApplication::processEvents();
        }

        char buffer[65];
        // Every byte starts as 0xAA, so any write to the buffer on a failing or non-zero-status
        // call is caught below.
        std::memset(buffer, 0xAA, sizeof buffer);
        QCOMPARE(call(buffer), expected);
        for (char c : buffer)
            QCOMPARE(uint8_t(c), uint8_t(0xAA));   // nothing copied on a failure or a status
    }

    void factoryDefaultIgnoresTheFirstStatus_data()
    {
        QTest::addColumn<QString>("firstFault");
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("frames");
        // A refused 0xF1 leaves the keyboard unarmed: the 0xFF is still sent
        // and its own status comes back.
        QTest::newRow("first status 7") << "status" << int(SimStatus::Refused) << 2;
        // A transport failure on 0xF1 stops the command after one frame and returns the transport
        // code.
        QTest::newRow("first without reply") << "no reply" << -1 << 1;
        QTest::newRow("first with bad checksum") << "bad checksum" << -2 << 1;
    }
    void factoryDefaultIgnoresTheFirstStatus()
    {
        QFETCH(QString, firstFault);
        QFETCH(int, expected);
        QFETCH(int, frames);
        auto *kb = m_link->plug(std::make_unique<SimulatedKeyboard>(0x0966, "W71"));
        if (firstFault == "status")
            kb->failCommand(0xF1, SimulatedFamilyDevice::CommandFault::Status, 7);
        else if (firstFault == "no reply")
            kb->failCommand(0xF1, SimulatedFamilyDevice::CommandFault::NoReply);
        else
            kb->failCommand(0xF1, SimulatedFamilyDevice::CommandFault::BadChecksum);
        // After a status on 0xF1 the result comes from the 0xFF exchange, which here answers
        // Refused.
        QCOMPARE(Vell_LoadFactoryDefault(), expected);
        QCOMPARE(kb->commandLog().size(), frames);
        // No row may lead to a factory reset on the simulated keyboard.
        QCOMPARE(kb->state()->factoryResets, 0);
    }

    void enterWritesItsOutputsWhateverTheStatus_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("status 0") << 0;
        QTest::newRow("status 3") << 3;
    }
    void enterWritesItsOutputsWhateverTheStatus()
    {
        QFETCH(int, status);
        // Every command is answered with the row's status and the bytes 40 12 34.
        plugPlainSet([status](uint8_t, const QByteArray &) {
            return SimulatedDevice::Reply{uint8_t(status), hex("40 12 34")};
        });
        uint8_t size = 0;
        uint8_t extra[2] = {};
        // Even with status 3 the outputs are written: size takes the first reply byte and extra
        // the next two.
        QCOMPARE(enterISP(2, &size, extra), status);
        QCOMPARE(size, uint8_t(0x40));
        QCOMPARE(extra[0], uint8_t(0x12));
        QCOMPARE(extra[1], uint8_t(0x34));

        size = 0;
        uint16_t word = 0;
        QCOMPARE(enterLdromISP(1, &size, &word), status);
        QCOMPARE(size, uint8_t(0x40));
        // The two bytes after the size are read low byte first, so 12 34 becomes 0x3412.
        QCOMPARE(word, uint16_t(0x3412));
    }

    void enterLeavesOutputsOnTransportFailure()
    {
        PlainSet set = plugPlainSet();
        // The loader never replies, so enterISP gets the transport failure -1.
        set.loader->injectReplyFault(SimulatedDevice::ReplyFault::NoReply);
        uint8_t size = 0x55;
        uint8_t extra[2] = {0x55, 0x55};
        QCOMPARE(enterISP(2, &size, extra), -1);
        // 0x55 sentinels stay untouched, showing the outputs are written only when a reply
        // arrived.
        QCOMPARE(size, uint8_t(0x55));
        QCOMPARE(extra[0], uint8_t(0x55));
    }

    // ---- reply copies stay inside the caller's buffer ----

    void overlongRepliesStayInTheBuffer_data()
    {
        QTest::addColumn<BufferCall>("call");
        QTest::addColumn<int>("capacity");
        QTest::addColumn<bool>("text");
        static uint8_t payload[7] = {1, 0x14, 4, 5, 6, 7, 8};
        QTest::newRow("getFirmwareVersion") << BufferCall([](char *out) { return getFirmwareVersion(out); }) << 30 << true;
        QTest::newRow("getFirmwareVersion4Dongle, default 20")
            << BufferCall([](char *out) { return getFirmwareVersion4Dongle(out); }) << 20 << true;
        QTest::newRow("getFirmwareVersion4Dongle, 30")
            << BufferCall([](char *out) { return getFirmwareVersion4Dongle(out, 30); }) << 30 << true;
        QTest::newRow("Vell_GetKeyboardInfo") << BufferCall([](char *out) { return Vell_GetKeyboardInfo(out); }) << 30 << false;
        QTest::newRow("Vell_GetDongleID") << BufferCall([](char *out) { return Vell_GetDongleID(out); }) << 4 << false;
        QTest::newRow("testBluetoothState")
            << BufferCall([](char *out) { return testBluetoothState(payload, 7, reinterpret_cast<uint8_t *>(out)); })
            << 8 << false;
        QTest::newRow("testRFKeyboard") << BufferCall([](char *out) {
            uint8_t length = 0;
            const int rc = testRFKeyboard(0xFE, payload, 5, reinterpret_cast<uint8_t *>(out), &length);
            // Any copy count other than 32 yields 1000 + count, so the compare with 0 also checks
            // that exactly the capacity was copied.
            return rc == 0 && length != 32 ? 1000 + length : rc;   // the count copied
        }) << 32 << false;
        QTest::newRow("testRFDongle")
            << BufferCall([](char *out) { return testRFDongle(0xF6, nullptr, 0, reinterpret_cast<uint8_t *>(out)); })
            << 32 << false;
    }
    void overlongRepliesStayInTheBuffer()
    {
        QFETCH(BufferCall, call);
        QFETCH(int, capacity);
        QFETCH(bool, text);
        // pattern(252, 1) starts with a zero byte, so zeros become 'z' to keep text decoding from
        // stopping at index 0.
        const QByteArray longest = pattern(252, 1).replace('\0', 'z');   // the most a reply frame carries
        plugPlainSet([longest](uint8_t, const QByteArray &) { return SimulatedDevice::Reply{0, longest}; });

        // A heap block of exactly the capacity: a byte written past it is an
        // AddressSanitizer error.
        std::unique_ptr<char[]> buffer(new char[std::size_t(capacity)]);
        std::memset(buffer.get(), 0, std::size_t(capacity));
        QCOMPARE(call(buffer.get()), 0);
        const QByteArray got(buffer.get(), capacity);
        // The bytes in the buffer must be exactly the first capacity bytes of the reply.
        QCOMPARE(got, longest.left(capacity));
        // Text rows must also decode to the same capacity characters, which needs no terminator
        // inside the buffer.
        if (text)
            QCOMPARE(decodeVersionText(buffer.get(), capacity), QString::fromLatin1(longest.left(capacity)));
    }

    void versionTexts_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("text");
        QTest::newRow("three parts") << QByteArray("KB1.02/RF1.01/RGB1.00") << "KB1.02/RF1.01/RGB1.00";
        QTest::newRow("29 characters and the terminator") << QByteArray(29, 'v') << QString(29, 'v');
        QTest::newRow("30 characters fill the buffer") << QByteArray(30, 'v') << QString(30, 'v');
        // The 31-byte reply is cut to the 30-byte buffer, and decoding stops at the buffer end
        // without needing a terminator.
        QTest::newRow("31 characters are cut to the buffer") << QByteArray(31, 'v') << QString(30, 'v');
        // Decoding stops at the first zero byte, so "junk" after it is dropped.
        QTest::newRow("terminated inside the reply") << QByteArray("V1\0junk", 7) << "V1";
        QTest::newRow("empty") << QByteArray() << "";
    }
    void versionTexts()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, text);
        plugPlainSet([reply](uint8_t, const QByteArray &) { return SimulatedDevice::Reply{0, reply}; });
        char buffer[30];
        std::memset(buffer, 'x', sizeof buffer);   // not zeroed: the terminator is the link's
        QCOMPARE(getFirmwareVersion(buffer), 0);
        QCOMPARE(decodeVersionText(buffer, sizeof buffer), text);
    }

    void decodeVersionTextStopsAtTheBufferEnd()
    {
        const char full[4] = {'1', '.', '0', '2'};   // no terminator at all
        QCOMPARE(decodeVersionText(full, 4), QStringLiteral("1.02"));
        QCOMPARE(decodeVersionText(full, 2), QStringLiteral("1."));
        // A null buffer decodes to a null QString, not an empty one.
        QCOMPARE(decodeVersionText(nullptr, 4), QString());
    }

    void readAllMacroPages_data()
    {
        QTest::addColumn<QList<int>>("pageSizes");   // data bytes the keyboard answers per page
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("filled");             // pages filled before the read ended
        QTest::addColumn<int>("sent");
        // 64 data bytes plus the page byte exactly fill a 65-byte page. A 65-byte answer on page 2
        // fails with -1, leaves page 2 untouched and requests no page 3.
        QTest::newRow("64 bytes fill all 65") << QList<int>{64, 64, 64} << 0 << 3 << 3;
        QTest::newRow("short pages") << QList<int>{3, 0, 10} << 0 << 3 << 3;
        QTest::newRow("65 bytes on page 2") << QList<int>{64, 65, 64} << -1 << 1 << 2;
        QTest::newRow("252 bytes on page 1") << QList<int>{252, 64, 64} << -1 << 0 << 1;
    }
    void readAllMacroPages()
    {
        QFETCH(QList<int>, pageSizes);
        QFETCH(int, expected);
        QFETCH(int, filled);
        QFETCH(int, sent);
        const PlainSet set = plugPlainSet([pageSizes](uint8_t, const QByteArray &data) {
            const int page = uint8_t(data.at(0));
            // The page number is read from the first data byte, and the answer is pageSizes[page -
            // 1] bytes of 0x40 + page, so page 1 gets 'A'.
            return SimulatedDevice::Reply{0, QByteArray(pageSizes[page - 1], char(0x40 + page))};
        });
        std::unique_ptr<char[]> storage[3];
        char *pages[3];
        for (int i = 0; i < 3; ++i) {
            storage[i].reset(new char[65]);
            std::memset(storage[i].get(), 0x11, 65);
            pages[i] = storage[i].get();
        }
        QCOMPARE(readAllMacro(3, pages), expected);
        QCOMPARE(set.keyboard->commandLog().size(), sent);
        for (int i = 0; i < 3; ++i) {
            QByteArray want(65, 0x11);
            if (i < filled) {
                // A filled page starts with its page number and then its data. Every byte past the
                // data keeps its 0x11 fill.
                want[0] = char(i + 1);
                want.replace(1, pageSizes[i], QByteArray(pageSizes[i], char(0x41 + i)));
            }
            QCOMPARE(QByteArray(pages[i], 65), want);
        }
    }

    void readAllMacroStopsAtAFailingPage()
    {
        auto *kb = m_link->plug(std::make_unique<SimulatedKeyboard>(0x0966, "W71"));
        kb->failCommand(0x2B, SimulatedFamilyDevice::CommandFault::Status, 9, 1);
        char storage[2][65];
        char *pages[] = {storage[0], storage[1]};
        // A status of 9 on the first page read is returned as is, and the second page is never
        // requested.
        QCOMPARE(readAllMacro(2, pages), 9);
        QCOMPARE(kb->commandLog().size(), 1);
    }

    // Two threads query two devices at once: each command holds the link
    // across its exchange and its reading of the reply, so no answer is ever
    // the other device's. Reports take no time, so the threads interleave as
    // closely as they can; many rounds make an unguarded window show.
    void concurrentQueriesKeepTheirReplies()
    {
        auto *kb = m_link->plug(std::make_unique<SimulatedKeyboard>(0x0966, "W71"));
        auto *rx = m_link->plug(std::make_unique<SimulatedReceiver>());
        kb->state()->firmwareVersion = "KEYBOARD-VERSION";
        rx->state()->firmwareVersion = "RX";
        // Reply polling gets no delay, so the two threads' exchanges follow each other as closely
        // as possible.
        setReplyPolling(1000, std::chrono::milliseconds(0));

        constexpr int Rounds = 20000;
        int keyboardMismatches = 0;
        // The worker queries only the keyboard and the main thread only the receiver. Each counter
        // is written by one thread and read only after join().
        std::thread worker([&] {
            for (int i = 0; i < Rounds; ++i) {
                char version[30] = {};
                if (getFirmwareVersion(version) != 0 || decodeVersionText(version, 30) != "KEYBOARD-VERSION")
                    ++keyboardMismatches;
            }
        });
        int receiverMismatches = 0;
        for (int i = 0; i < Rounds; ++i) {
            char version[20] = {};
            char id[4] = {};
            if (getFirmwareVersion4Dongle(version) != 0 || decodeVersionText(version, 20) != "RX")
                ++receiverMismatches;
            // The receiver must answer exactly "1234" for its ID every round, never the keyboard's
            // version text.
            if (Vell_GetDongleID(id) != 0 || QByteArray(id, 4) != "1234")
                ++receiverMismatches;
        }
        worker.join();
        QCOMPARE(keyboardMismatches, 0);
        QCOMPARE(receiverMismatches, 0);
    }

    void testRFKeyboardStoresTheCopiedLength()
    {
        plugPlainSet([](uint8_t, const QByteArray &) { return SimulatedDevice::Reply{0, hex("7D 00 01")}; });
        uint8_t out[32] = {};
        uint8_t length = 0;
        uint8_t payload[] = {0x7D, 0x13, 0x14, 0x15, 0x16};
        // The reply has three bytes, so the stored length must be 3, not the 32-byte capacity.
        QCOMPARE(testRFKeyboard(0xFE, payload, 5, out, &length), 0);
        QCOMPARE(length, uint8_t(3));
        QCOMPARE(out[0], uint8_t(0x7D));
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestCommands)
#include "tst_commands.moc"
