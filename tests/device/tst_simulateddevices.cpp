// Round trips through the simulated device family with the command set:
// macros, LED scripts, factory default, tests, the receiver's RF id, and
// flashing through the loader with its restarts.
#include "device/qzusb.h"
#include "platform/linkconfig.h"
#include "platform/simulatedbackend.h"
#include "platform/simulateddevices.h"

#include "common/simulatedlink.h"

#include <QtTest>

#include <cstring>
#include <memory>

namespace {

constexpr uint16_t W71Pid = 0x0966;

// Spaces are stripped before decoding, so "02 00 E0" reads as the three bytes 0x02, 0x00, 0xE0.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Builds a repeatable test image. Without the (i >> 8) term, byte 256 would equal byte 0 (256 * 7
// = 1792, and 1792 & 0xFF = 0). With it, seed 1 gives 1 at byte 0 and 2 at byte 256, so a block
// written at the wrong offset shows up in a compare.
QByteArray image(int size, int seed)
{
    QByteArray bytes(size, 0);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + seed + (i >> 8)) & 0xFF);
    return bytes;
}

// Reads `count` macro pages back.
QList<QByteArray> readPages(int count, int *result)
{
    // Each page is a 65-byte buffer zeroed before the read, so a page that readAllMacro leaves
    // unfilled comes back as zeros rather than as leftover bytes; readAllMacro fills the buffers
    // through the pointer array, and all `count` pages are returned whatever the result.
    std::vector<std::array<char, 65>> storage(static_cast<std::size_t>(count));
    std::vector<char *> pages;
    for (auto &page : storage) {
        page.fill(0);
        pages.push_back(page.data());
    }
    *result = readAllMacro(count, pages.data());
    QList<QByteArray> out;
    for (const auto &page : storage)
        out.append(QByteArray(page.data(), 65));
    return out;
}

QByteArray erasedPage(int number)
{
    // An erased page is the slot number byte followed by 64 bytes of 0xFF, 65 bytes in all, the
    // same size readPages returns.
    return QByteArray(1, char(number)) + QByteArray(64, char(0xFF));
}

// Writes `data` in 64-byte blocks from bank 0 on, selecting each further
// 64 KiB bank before its first block.
int writeImage(uint8_t handle, const QByteArray &data, bool banks)
{
    // Bank 0 is never selected here, so callers select it with programPage(handle, 0) first. A
    // trailing block shorter than 64 bytes is not written.
    int bank = 0;
    for (int offset = 0; offset + 64 <= data.size(); offset += 64) {
        // At offset 65536 the bank becomes 1 and is selected before that block. The address then
        // wraps through offset & 0xFFFF, so the block goes to address 0 of bank 1. The first
        // nonzero result stops the write and is returned.
        if (banks && offset >= (bank + 1) * 65536) {
            ++bank;
            if (const int rc = programPage(handle, uint8_t(bank)))
                return rc;
        }
        const auto *block = reinterpret_cast<const uint8_t *>(data.constData() + offset);
        if (const int rc = writeFlash(handle, uint16_t(offset & 0xFFFF), block, 64))
            return rc;
    }
    return 0;
}

QByteArray profileOf(const QByteArray &data)
{
    // Takes the 10 bytes that start 14 bytes before the end; for a 4096-byte image, bytes 4082 to
    // 4091. The image must hold at least 14 bytes.
    return data.mid(data.size() - 14, 10);
}

} // namespace

class TestSimulatedDevices : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimulatedLink> m_link;
    // Belongs to m_link and is fetched again in each init, so it is only valid while the current
    // link lives.
    SimulatedBackend *m_backend = nullptr;


    // The state is shared and kept by the test, so it outlives restarts in which the keyboard
    // object is unplugged. Slots are erased after the count is set, so every slot starts as
    // erasedPage.
    SimulatedKeyboard *plugKeyboard(int macroSlots = 128)
    {
        auto state = std::make_shared<SimulatedKeyboardState>();
        state->macroSlotCount = macroSlots;
        state->eraseMacros();
        return m_link->plug(std::make_unique<SimulatedKeyboard>(W71Pid, "W71", state));
    }

    // The attach and removal notifications of a restart.
    static void settle() { QCoreApplication::processEvents(); }

private slots:
    void init()
    {
        // A fresh link per test function, so roles, handles and plugged devices never carry over
        // from the test before.
        m_link = std::make_unique<SimulatedLink>(5);
        m_backend = m_link->backend();
        QVERIFY(m_link->started());
    }
    // Drops the link and its devices before the next init builds a new one.
    void cleanup() { m_link.reset(); }

    // ---- macros ----

    void macrosRoundTrip()
    {
        SimulatedKeyboard *kb = plugKeyboard(8);
        // Erasing first makes the readback depend only on the writes below.
        QCOMPARE(eraseMacro(), 0);

        QByteArray shortcut = hex("02 00 E0 06 06 E0");
        // The six header bytes plus 27 bytes of 0xFF make 33, which is the slot byte plus 32
        // bytes. Four more bytes make 37, and 28 bytes of 0xFF pad the record to 65, which fills
        // the whole slot.
        shortcut += QByteArray(32 - shortcut.size() + 1, char(0xFF));
        shortcut += hex("E3 06 06 E3");
        shortcut += QByteArray(65 - shortcut.size(), char(0xFF));
        QCOMPARE(shortcut.size(), 65);
        const QList<QByteArray> records = {
            hex("01 C3 FF"),                                   // multimedia
            shortcut,                                          // a whole slot
            hex("03"),                                         // slot number only
            hex("08 6D 6D ED 01 E1 59 59 5A 5A E1 FF"),        // emoji, last slot
        };
        // The loop variable is a copy, so data() gives the writable pointer that writeMacro takes.
        for (QByteArray record : records)
            QCOMPARE(writeMacro(reinterpret_cast<uint8_t *>(record.data()), uint8_t(record.size())), 0);

        // rc starts nonzero, so the compare below proves that readAllMacro reported success.
        int rc = 1;
        const QList<QByteArray> pages = readPages(8, &rc);
        QCOMPARE(rc, 0);
        // A short record is padded with 0xFF on readback: 3 bytes plus 62 make 65.
        QCOMPARE(pages[0], hex("01 C3 FF") + QByteArray(62, char(0xFF)));
        QCOMPARE(pages[1], shortcut);
        // A record holding only its slot number leaves the slot reading as erased.
        QCOMPARE(pages[2], erasedPage(3));
        // 12 record bytes plus 53 bytes of 0xFF make 65.
        QCOMPARE(pages[7], hex("08 6D 6D ED 01 E1 59 59 5A 5A E1 FF") + QByteArray(53, char(0xFF)));
        // Slots 4 to 7 were never written. Page index n - 1 holds slot n.
        for (int n : {4, 5, 6, 7})
            QCOMPARE(pages[n - 1], erasedPage(n));
        // The state keeps the 64 slot bytes without the leading slot number.
        QCOMPARE(kb->state()->macroSlot(2), shortcut.mid(1));

        // Erasing empties every slot.
        QCOMPARE(eraseMacro(), 0);
        const QList<QByteArray> erased = readPages(8, &rc);
        QCOMPARE(rc, 0);
        for (int n = 1; n <= 8; ++n)
            QCOMPARE(erased[n - 1], erasedPage(n));
    }

    void recordsTheKeyboardCannotHold_data()
    {
        QTest::addColumn<QByteArray>("record");
        // With 8 slots, valid slot numbers run from 1 to 8, so 0 and 9 both fall outside.
        QTest::newRow("slot 0") << hex("00 C3 FF");
        QTest::newRow("slot past the last") << hex("09 C3 FF");
        // One slot byte plus 65 data bytes is one data byte more than a slot holds.
        QTest::newRow("65 bytes for the slot") << QByteArray(1, 1) + QByteArray(65, 4);
        QTest::newRow("empty record") << QByteArray();
    }
    void recordsTheKeyboardCannotHold()
    {
        QFETCH(QByteArray, record);
        SimulatedKeyboard *kb = plugKeyboard(8);
        // The snapshot shows that a refused record changes no slot, not even partly.
        const QVector<QByteArray> before = kb->state()->macroSlots;
        QCOMPARE(writeMacro(reinterpret_cast<uint8_t *>(record.data()), uint8_t(record.size())),
                 int(SimStatus::Refused));
        QCOMPARE(kb->state()->macroSlots, before);
    }

    void readingPastTheLastSlotIsRefused()
    {
        plugKeyboard(4);
        int rc = 0;
        // Only 4 slots exist, so the fifth page is refused after the first four have been read.
        const QList<QByteArray> pages = readPages(5, &rc);
        QCOMPARE(rc, int(SimStatus::Refused));
        QCOMPARE(pages[3], erasedPage(4));   // the pages before stay filled
    }

    // ---- LED scripts ----

    void scriptProgramIsStored()
    {
        SimulatedKeyboard *kb = plugKeyboard();
        // Slot 2 is erased first, then a program is opened on it. Each script call below names its
        // line number, from 0 to 8.
        QCOMPARE(scriptErase(2), 0);
        QCOMPARE(scriptStartProgram(2), 0);
        QCOMPARE(scriptAssignVariable(0, 5), 0);
        QCOMPARE(scriptWriteSingleKeyEffect(1, 3, 0x04, 0xFF, 0x00, 0x10), 0);
        QCOMPARE(scriptWriteAllKeyEffect(2, 6, 1, 2, 3, 2), 0);
        QCOMPARE(scriptWriteWait(3, 500), 0);
        QCOMPARE(scriptSetGlobalIntensity(4, 27), 0);
        QCOMPARE(scriptDeductVariable(5), 0);
        QCOMPARE(scriptIfGo(6), 0);
        QCOMPARE(scriptGoto(7), 0);
        QCOMPARE(scriptWriteEnd(8), 0);

        const SimulatedKeyboardState::Script &script = kb->state()->scripts[2];
        // Stored encodings as the device keeps them. A wait of 500 is stored little-endian as F4
        // 01, because 500 is 0x01F4, and an intensity of 27 is stored as 0x1B.
        const QMap<int, QByteArray> expected{
            {0, hex("80 0F 05 00")},       {1, hex("44 05 04 FF 00 10")}, {2, hex("4A 72 01 02 03")},
            {3, hex("C0 F4 01")},          {4, hex("06 1B")},             {5, hex("88 0F 01 00")},
            {6, hex("E4 0F 00 00 04 00")}, {7, hex("F0 00 00")},          {8, hex("FF")},
        };
        QCOMPARE(script.lines, expected);
        QVERIFY(script.complete);
        // Only slot 2 was programmed; every other slot listed stays empty.
        for (int slot : {0, 1, 3, 4, 5, 6, 7})
            QVERIFY(kb->state()->scripts[std::size_t(slot)].lines.isEmpty());

        // The end line closes the program; erasing clears the slot.
        QCOMPARE(scriptWriteEnd(9), int(SimStatus::Refused));
        // After the refused end line, erasing empties the lines and clears the complete flag.
        QCOMPARE(scriptErase(2), 0);
        QVERIFY(kb->state()->scripts[2].lines.isEmpty());
        QVERIFY(!kb->state()->scripts[2].complete);
    }

    void scriptRefusals_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<bool>("start");
        QTest::newRow("instruction without a program") << 1 << false;
        QTest::newRow("slot 8 does not exist") << 8 << true;
    }
    void scriptRefusals()
    {
        QFETCH(int, slot);
        QFETCH(bool, start);
        plugKeyboard();
        // Only the slot-8 row starts a program, and that start is refused. The end line that
        // follows is refused in both rows because no program is open.
        if (start)
            QCOMPARE(scriptStartProgram(uint8_t(slot)), int(SimStatus::Refused));
        QCOMPARE(scriptWriteEnd(0), int(SimStatus::Refused));
        // Erasing works on slots 0 to 7 even with no program open; slot 8 is refused.
        QCOMPARE(scriptErase(uint8_t(slot)), slot < 8 ? 0 : int(SimStatus::Refused));
    }

    void factoryDefaultEmptiesMacrosAndScripts()
    {
        SimulatedKeyboard *kb = plugKeyboard(4);
        // The record is slot 2, followed by two data bytes.
        uint8_t record[] = {2, 0xC3, 0xFF};
        QCOMPARE(writeMacro(record, 3), 0);
        QCOMPARE(scriptStartProgram(0), 0);
        QCOMPARE(scriptWriteEnd(0), 0);

        // 0xFF alone does nothing.
        uint8_t out[32];
        uint8_t length = 0;
        QCOMPARE(testRFKeyboard(0xFF, nullptr, 0, out, &length), int(SimStatus::Refused));
        QCOMPARE(kb->state()->factoryResets, 0);

        // A reset counts once, and it empties both the macro written above and the completed
        // script in slot 0.
        QCOMPARE(Vell_LoadFactoryDefault(), 0);
        QCOMPARE(kb->state()->factoryResets, 1);
        QCOMPARE(kb->state()->macroSlot(2), QByteArray(64, char(0xFF)));
        QVERIFY(kb->state()->scripts[0].lines.isEmpty());
    }

    // ---- queries and tests ----

    void versionAndInformation()
    {
        SimulatedKeyboard *kb = plugKeyboard();
        // Four fields joined by '/', so the split below must yield exactly four parts in order.
        kb->state()->firmwareVersion = "KB2.10/RF1.04/RGB1.01/EXTRA";
        // The info block is 30 patterned bytes, so a byte-for-byte compare can catch any misplaced
        // or missing byte.
        kb->state()->infoBlock = image(30, 5);
        char version[30] = {};
        QCOMPARE(getFirmwareVersion(version), 0);
        QCOMPARE(decodeVersionText(version, 30).split('/'),
                 QStringList({"KB2.10", "RF1.04", "RGB1.01", "EXTRA"}));
        char info[30] = {};
        QCOMPARE(Vell_GetKeyboardInfo(info), 0);
        QCOMPARE(QByteArray(info, 30), image(30, 5));
    }

    void receiverIdWriteThenRead()
    {
        // A new receiver reports the id "1234".
        SimulatedReceiver *rx = m_link->plug(std::make_unique<SimulatedReceiver>());
        char id[4] = {};
        QCOMPARE(Vell_GetDongleID(id), 0);
        QCOMPARE(QByteArray(id, 4), QByteArray("1234"));

        // Four ASCII digits followed by 0xFF; the readback shows the digits as the new id.
        uint8_t write[] = {0x37, 0x38, 0x39, 0x30, 0xFF};
        QCOMPARE(sendCommand_Dongle(0xF5, write, 5), 0);
        // The receiver takes 0xF5 without answering.
        QCOMPARE(rx->frameLog().last().direction, SimulatedDevice::LoggedFrame::Command);
        // The last logged frame is the command itself, which confirms no reply was logged after
        // it.
        QCOMPARE(rx->frameLog().last().command(), uint8_t(0xF5));

        QCOMPARE(Vell_GetDongleID(id), 0);
        QCOMPARE(QByteArray(id, 4), QByteArray("7890"));
        char version[20] = {};
        // The receiver's own version text, separate from the keyboard's.
        QCOMPARE(getFirmwareVersion4Dongle(version), 0);
        QCOMPARE(decodeVersionText(version, 20), QStringLiteral("RX1.00"));
    }

    void rfTestCountsOnlyWhereTheReceiverListens()
    {
        SimulatedKeyboard *kb = plugKeyboard();
        m_link->plug(std::make_unique<SimulatedReceiver>());
        // Channel 13 reports 90 good packets, but only while the receiver listens on it.
        kb->state()->rfGoodPackets[13] = 90;

        uint8_t on[] = {0x01, 13};
        uint8_t out[32] = {};
        // The receiver is turned on for channel 13, then the keyboard is put on channel 13 with
        // 0xFD.
        QCOMPARE(testRFDongle(0xF9, on, 2, out), 0);
        uint8_t channel[] = {13};
        uint8_t length = 0;
        QCOMPARE(testRFKeyboard(0xFD, channel, 1, out, &length), 0);
        uint8_t packets[] = {0x7D, 0x13, 0x14, 0x15, 0x16};
        // The packet query returns one byte, the count for the selected channel.
        QCOMPARE(testRFKeyboard(0xFE, packets, 5, out, &length), 0);
        QCOMPARE(length, uint8_t(1));
        QCOMPARE(out[0], uint8_t(90));

        uint8_t off[] = {0x00, 13};
        // With the receiver off, the same query on the keyboard returns a count of 0.
        QCOMPARE(testRFDongle(0xF9, off, 2, out), 0);
        QCOMPARE(testRFKeyboard(0xFE, packets, 5, out, &length), 0);
        QCOMPARE(out[0], uint8_t(0));

        uint8_t badChannel[] = {40};
        // Channel 40 is refused.
        QCOMPARE(testRFKeyboard(0xFD, badChannel, 1, out, &length), int(SimStatus::Refused));
    }

    void bluetoothTest()
    {
        SimulatedKeyboard *kb = plugKeyboard();
        uint8_t request[] = {0x01, 0x14, 0x04, 0x05, 0x06, 0x07, 0x08};
        uint8_t out[8] = {};
        QCOMPARE(testBluetoothState(request, 7, out), 0);
        // The reply's second byte repeats request byte 0x14.
        QCOMPARE(out[1], uint8_t(0x14));
        kb->state()->bluetoothConnected = false;
        // The same request is refused once the state reports no connection.
        QCOMPARE(testBluetoothState(request, 7, out), int(SimStatus::Refused));
    }

    // ---- faults ----

    void failedCommandsLeaveStateAlone()
    {
        SimulatedKeyboard *kb = plugKeyboard(4);
        // Status fault on command 0x2A, the one writeMacro sends, answering 0x33. The last
        // argument, -1, keeps the fault active until clearCommandFaults is called.
        kb->failCommand(0x2A, SimulatedFamilyDevice::CommandFault::Status, 0x33, -1);
        uint8_t record[] = {1, 0xC3, 0xFF};
        QCOMPARE(writeMacro(record, 3), 0x33);
        QCOMPARE(writeMacro(record, 3), 0x33);   // until cleared
        // The failed writes left slot 1 erased.
        QCOMPARE(kb->state()->macroSlot(1), QByteArray(64, char(0xFF)));
        kb->clearCommandFaults();
        QCOMPARE(writeMacro(record, 3), 0);

        // A bad checksum on the erase command makes eraseMacro return -2. The slot written above
        // keeps its data, so the failed erase did nothing.
        kb->failCommand(0x29, SimulatedFamilyDevice::CommandFault::BadChecksum);
        QCOMPARE(eraseMacro(), -2);
        QCOMPARE(kb->state()->macroSlot(1).left(2), hex("C3 FF"));
    }

    void removalMidCommand()
    {
        SimulatedKeyboard *kb = plugKeyboard();
        // Command 0x44 is the one scriptErase sends; the fault unplugs the keyboard while it is
        // handled.
        kb->failCommand(0x44, SimulatedFamilyDevice::CommandFault::Remove);
        QCOMPARE(scriptErase(0), -1);
        QVERIFY(!kb->isPlugged());
        // Only after the removal notice is processed does the keyboard role empty and the PID read
        // 0xFFFF.
        settle();
        QCOMPARE(get_USB_PID(), 0xFFFF);
        QCOMPARE(scriptErase(0), -1);   // no keyboard any more
    }

    // A fault that lets commands pass first, or hits one payload only.
    void faultMatching_data()
    {
        QTest::addColumn<int>("skip");
        QTest::addColumn<QByteArray>("payload");   // null: any
        QTest::addColumn<QList<int>>("results");   // of writing slots 1, 2, 3, 2 in turn
        // skip counts matching commands let through before the fault fires. The count of 1 used
        // below lets it fire once.
        QTest::newRow("third write fails") << 2 << QByteArray() << QList<int>{0, 0, 0x33, 0};
        // With a payload, only writes to slot 2 match. The second call is the first one with that
        // payload.
        QTest::newRow("slot 2's write fails") << 0 << hex("02 C3 FF") << QList<int>{0, 0x33, 0, 0};
        // Skipping one slot-2 write leaves the fourth call, the second write to slot 2, as the one
        // that fails.
        QTest::newRow("second write to slot 2 fails") << 1 << hex("02 C3 FF") << QList<int>{0, 0, 0, 0x33};
    }
    void faultMatching()
    {
        QFETCH(int, skip);
        QFETCH(QByteArray, payload);
        QFETCH(QList<int>, results);
        SimulatedKeyboard *kb = plugKeyboard(4);
        SimulatedFamilyDevice::FaultMatch match;
        match.skip = skip;
        // A null row leaves match.payload unset, so the fault matches any payload.
        if (!payload.isNull())
            match.payload = payload;
        kb->failCommand(0x2A, SimulatedFamilyDevice::CommandFault::Status, 0x33, 1, match);
        QList<int> got;
        for (uint8_t slot : {1, 2, 3, 2}) {
            // Records for slots 1, 2, 3 and 2 again; slot 2 appears twice so skip can single out
            // its second write.
            uint8_t record[] = {slot, 0xC3, 0xFF};
            got << writeMacro(record, 3);
        }
        QCOMPARE(got, results);
    }

    void scriptLineWrittenTwiceIsRefused()
    {
        SimulatedKeyboard *kb = plugKeyboard();
        QCOMPARE(scriptStartProgram(1), 0);
        QCOMPARE(scriptWriteWait(0, 100), 0);
        QCOMPARE(scriptWriteWait(1, 200), 0);
        // A wrapped line counter comes back to line 0.
        QCOMPARE(scriptWriteWait(0, 300), int(SimStatus::Refused));
        QCOMPARE(scriptWriteEnd(2), 0);
        QCOMPARE(kb->state()->scripts[1].lines.value(0), hex("C0 64 00"));
        // A new program on the slot starts with no lines.
        QCOMPARE(scriptStartProgram(1), 0);
        QCOMPARE(scriptWriteWait(0, 300), 0);
    }

    // ---- flashing ----

    void flashThroughTheLoader()
    {
        SimulatedKeyboard *kb = plugKeyboard(4);
        const std::shared_ptr<SimulatedKeyboardState> state = kb->state();
        // The size reported by enterISP is taken from applicationKB.
        state->flash.applicationKB = 4;
        uint8_t record[] = {3, 0xC3, 0xFF};
        // A macro written before flashing, to show that the state survives the update.
        QCOMPARE(writeMacro(record, 3), 0);
        const QByteArray data = image(4096, 1);

        uint8_t sizeKB = 0;
        uint8_t extra[2] = {};
        QCOMPARE(enterISP(0, &sizeKB, extra), 0);
        // The size comes back from applicationKB: 4.
        QCOMPARE(sizeKB, uint8_t(4));
        QVERIFY(!kb->isPlugged());   // restarted as the loader
        settle();
        // The loader has product ID 1 and fills both the loader role and the keyboard role.
        QCOMPARE(get_ISP_PID(), 1);
        QCOMPARE(get_USB_PID(), 1);
        QCOMPARE(QByteArray(get_USB_Model()), QByteArray("ISP Loader"));

        char version[30] = {};
        QCOMPARE(getFirmwareVersion(version), 0);   // the keyboard handle is the loader now
        QCOMPARE(decodeVersionText(version, 30), QStringLiteral("ISP1.00"));
        const QByteArray profile = profileOf(data);
        // While the keyboard is away as its loader, the flash calls go to handle 2; the in-place
        // cases below use handle 0.
        QCOMPARE(checkProfile(2, reinterpret_cast<const uint8_t *>(profile.constData())), 0);
        QCOMPARE(eraseChip(2), 0);
        // Bank 0 is selected by hand, because writeImage with banks false selects none and 4096
        // bytes fit in one bank.
        QCOMPARE(programPage(2, 0), 0);
        QCOMPARE(writeImage(2, data, false), 0);
        QCOMPARE(protectChip(2), 0);
        QCOMPARE(resetKB(2), 0);
        settle();

        // The keyboard is back under its own product ID, with its state.
        QCOMPARE(get_ISP_PID(), 0xFFFF);
        QCOMPARE(get_USB_PID(), int(W71Pid));
        QCOMPARE(QByteArray(get_USB_Model()), QByteArray("W71"));
        // The keyboard came back with the new image, protection on, the profile it was checked
        // against, and the macro in slot 3.
        QCOMPARE(state->flash.application, data);
        QVERIFY(state->flash.isProtected);
        QCOMPARE(state->flash.lastProfile, profile);
        int rc = 1;
        const QList<QByteArray> pages = readPages(4, &rc);
        QCOMPARE(rc, 0);
        QCOMPARE(pages[2].left(3), hex("03 C3 FF"));
        // The loader is gone after the reset; only the keyboard remains.
        QCOMPARE(m_backend->devices().size(), 1);
        QVERIFY(dynamic_cast<SimulatedKeyboard *>(m_backend->devices().first()));
    }

    void largeImageIsProgrammedInPlace()
    {
        SimulatedKeyboard *kb = plugKeyboard();
        const std::shared_ptr<SimulatedKeyboardState> state = kb->state();
        // 128 KiB spans two 64 KiB banks.
        state->flash.applicationKB = 128;
        const QByteArray data = image(128 * 1024, 2);

        // Profile check and bank select before entering ISP; neither is refused here.
        QCOMPARE(checkProfileOld(0), 0);
        QCOMPARE(programPage(0, 0), 0);
        uint8_t sizeKB = 0;
        uint8_t extra[2] = {};
        QCOMPARE(enterISP(0, &sizeKB, extra), 0);
        // The size comes back from applicationKB: 128.
        QCOMPARE(sizeKB, uint8_t(128));
        settle();
        QVERIFY(kb->isPlugged());   // no restart: the same handle goes on
        QCOMPARE(get_ISP_PID(), 0xFFFF);

        const QByteArray profile = profileOf(data);
        QCOMPARE(checkProfile(0, reinterpret_cast<const uint8_t *>(profile.constData())), 0);
        QCOMPARE(eraseChip(0), 0);
        QCOMPARE(programPage(0, 0), 0);
        // With banks true, bank 1 is selected when the offset reaches 65536, and the offset then
        // wraps to address 0.
        QCOMPARE(writeImage(0, data, true), 0);
        QCOMPARE(protectChip(0), 0);
        QCOMPARE(resetKB(0), 0);
        settle();
        // The reset restarts the keyboard; it returns under W71Pid, and its shared state holds the
        // image.
        QVERIFY(!kb->isPlugged());
        QCOMPARE(get_USB_PID(), int(W71Pid));   // restarted as itself
        QCOMPARE(state->flash.application, data);
    }

    void loaderRegionIsProgrammedInPlace()
    {
        SimulatedKeyboard *kb = plugKeyboard();
        const QByteArray data = image(4096, 3);
        uint8_t sizeKB = 0;
        uint16_t word = 0;
        // enterLdromISP stays in place, like the large image, and reports 4 KiB for the loader
        // region.
        QCOMPARE(enterLdromISP(0, &sizeKB, &word), 0);
        QCOMPARE(sizeKB, uint8_t(4));
        settle();
        QVERIFY(kb->isPlugged());
        QCOMPARE(eraseChip(0), 0);
        QCOMPARE(writeImage(0, data, false), 0);
        // Writes go to the loader region, not to the application.
        QCOMPARE(kb->state()->flash.loaderRegion, data);
        QCOMPARE(kb->state()->flash.application, QByteArray());   // untouched
    }

    void j2734ModeProgramsInPlaceAndSurvivesTheRestart()
    {
        SimulatedKeyboard *kb = plugKeyboard();
        const std::shared_ptr<SimulatedKeyboardState> state = kb->state();
        // Mode 1 is set before the in-place enter.
        QCOMPARE(enterJ2734ISP(0, 1), 0);
        uint8_t sizeKB = 0;
        uint8_t extra[2] = {};
        QCOMPARE(enterISP(0, &sizeKB, extra), 0);
        settle();
        QVERIFY(kb->isPlugged());
        QCOMPARE(eraseChip(0), 0);
        QCOMPARE(resetKB(0), 0);
        settle();
        QCOMPARE(get_USB_PID(), int(W71Pid));
        // The mode is kept in the shared state, so the keyboard that returns after the reset still
        // has it.
        QVERIFY(state->j2734Mode);
        // The same call with 0 clears the mode again, now on the restarted keyboard.
        QCOMPARE(enterJ2734ISP(0, 0), 0);   // on the keyboard that came back
        QVERIFY(!state->j2734Mode);
    }

    void receiverFlashLosesItsRfId()
    {
        SimulatedReceiver *rx = m_link->plug(std::make_unique<SimulatedReceiver>());
        const std::shared_ptr<SimulatedReceiverState> state = rx->state();
        const QByteArray data = image(32 * 1024, 4);
        uint8_t sizeKB = 0;
        uint8_t extra[2] = {};
        // Handle 1 enters the receiver's loader, which reports 32 KiB.
        QCOMPARE(enterISP(1, &sizeKB, extra), 0);
        QCOMPARE(sizeKB, uint8_t(32));
        settle();
        QCOMPARE(get_ISP_PID(), 1);
        // While it is the loader, the receiver role is empty.
        QVERIFY(!dongleIOHIDDeviceRef);
        QCOMPARE(eraseChip(2), 0);
        QCOMPARE(writeImage(2, data, false), 0);
        QCOMPARE(protectChip(2), 0);
        QCOMPARE(resetKB(2), 0);
        settle();
        QVERIFY(dongleIOHIDDeviceRef);
        QCOMPARE(get_ISP_PID(), 0xFFFF);
        // Only the receiver and its loader were ever plugged in, so the keyboard role stays empty.
        QCOMPARE(get_USB_PID(), 0xFFFF);   // no keyboard was ever attached
        QCOMPARE(state->flash.application, data);

        char id[4] = {};
        QCOMPARE(Vell_GetDongleID(id), 0);
        // After flashing, the receiver's id reads as four bytes of 0xFF until a new one is
        // written.
        QCOMPARE(QByteArray(id, 4), hex("FF FF FF FF"));
        uint8_t write[] = {0x31, 0x30, 0x34, 0x32, 0xFF};
        QCOMPARE(sendCommand_Dongle(0xF5, write, 5), 0);
        QCOMPARE(Vell_GetDongleID(id), 0);
        QCOMPARE(QByteArray(id, 4), QByteArray("1042"));
    }

    void flashRefusals()
    {
        SimulatedKeyboard *kb = plugKeyboard();
        uint8_t block[64];
        std::memset(block, 0x00, sizeof block);
        // Not in the loader yet.
        QCOMPARE(writeFlash(0, 0, block, 64), int(SimStatus::Refused));
        QCOMPARE(eraseChip(0), int(SimStatus::Refused));
        // A foreign tag and an unexpected profile.
        uint8_t out[32];
        uint8_t length = 0;
        uint8_t wrongTag[] = {0x00, 0x00};
        // Tag bytes that do not match are refused.
        QCOMPARE(testRFKeyboard(0xB4, wrongTag, 2, out, &length), int(SimStatus::Refused));
        // Once an accepted profile is set, an all-zero profile does not match it and is refused.
        kb->state()->flash.acceptedProfile = hex("8B 9B 3B AB BB CB 0B 1B FF FF");
        uint8_t profile[10] = {};
        QCOMPARE(checkProfile(0, profile), int(SimStatus::Refused));
        // A bank past the flash.
        QCOMPARE(programPage(0, 1), int(SimStatus::Refused));

        uint8_t sizeKB = 0;
        uint8_t extra[2] = {};
        QCOMPARE(enterLdromISP(0, &sizeKB, extra), 0);
        // After entering the loader region, erasing is allowed.
        QCOMPARE(eraseChip(0), 0);
        // Past the end of the 4 KiB loader region.
        QCOMPARE(writeFlash(0, 4096 - 32, block, 64), int(SimStatus::Refused));
        // Programming only clears bits: a second write over unerased bytes ANDs.
        uint8_t first[64];
        std::memset(first, 0xF0, sizeof first);
        uint8_t second[64];
        std::memset(second, 0x3C, sizeof second);
        QCOMPARE(writeFlash(0, 64, first, 64), 0);
        QCOMPARE(writeFlash(0, 64, second, 64), 0);
        // 0xF0 & 0x3C = 0x30, so two writes over the same unerased bytes leave 0x30.
        QCOMPARE(kb->state()->flash.loaderRegion.mid(64, 64), QByteArray(64, char(0x30)));
        // Protected: no more writes until the next erase.
        QCOMPARE(protectChip(0), 0);
        // Protection refuses writes; the erase that follows lifts it.
        QCOMPARE(writeFlash(0, 128, block, 64), int(SimStatus::Refused));
        QCOMPARE(eraseChip(0), 0);
        QCOMPARE(writeFlash(0, 128, block, 64), 0);
    }

    void unreadEnterReplyStillRestarts()
    {
        // The host sends 0xA0 and never reads the reply: the device restarts
        // when the next command arrives, which is then lost.
        SimulatedKeyboard *kb = plugKeyboard();
        {
            // The lock holds the link across both sends, so nothing reads the 0xA0 reply in
            // between.
            DeviceLinkLock lock;
            QCOMPARE(sendCommand_IO(myIOHIDDeviceRef, 0xA0, nullptr, 0), 0);
            QCOMPARE(sendCommand_IO(myIOHIDDeviceRef, 0xA6, nullptr, 0), 0);
            // The 0xA6 command was lost in the restart, so no reply arrives.
            QCOMPARE(recvRepsonse_IO(myIOHIDDeviceRef), -1);
        }
        QVERIFY(!kb->isPlugged());
        settle();
        // The restart brought up the loader, with product ID 1.
        QCOMPARE(get_ISP_PID(), 1);
    }

    // ---- the factory used for ORVANE_SIMULATOR ----

    void deviceListBuildsRichDevices()
    {
        QString error;
        // The lambda maps the name W71 to its product ID and every other name to -1.
        // makeSimulatedDevice builds the three devices in list order.
        QVERIFY(m_backend->attachFromList(
            "W71,receiver,loader", [](const QString &name) { return name == "W71" ? int(W71Pid) : -1; }, &error,
            makeSimulatedDevice));
        const QList<SimulatedDevice *> devices = m_backend->devices();
        QCOMPARE(devices.size(), 3);
        QVERIFY(dynamic_cast<SimulatedKeyboard *>(devices[0]));
        // The product string comes from the name in the list.
        QCOMPARE(devices[0]->productString(), std::optional<QByteArray>("W71"));
        QVERIFY(dynamic_cast<SimulatedReceiver *>(devices[1]));
        QVERIFY(dynamic_cast<SimulatedLoader *>(devices[2]));
        settle();
        // A lone loader leaves on reset and nothing comes back.
        QCOMPARE(resetKB(2), 0);
        settle();
        QCOMPARE(get_ISP_PID(), 0xFFFF);
        // The keyboard and the receiver remain.
        QCOMPARE(m_backend->devices().size(), 2);
    }
};

// Runs the tests under a QCoreApplication, whose event loop is what settle() drains.
QTEST_GUILESS_MAIN(TestSimulatedDevices)
#include "tst_simulateddevices.moc"
