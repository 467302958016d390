// LED script programs: what backlight and coding slots compile to, read from
// the simulated keyboard's frame log; the limits checked before any frame;
// the failure of every instruction; the texts of the downloads.
#include "codec/framecodec.h"
#include "device/qzusb.h"
#include "lighting/leddownload.h"
#include "lighting/ledscripts.h"
#include "model/keyboard.h"
#include "platform/simulateddevices.h"

#include "common/logcapture.h"
#include "common/recordingresponder.h"
#include "common/simulatedlink.h"

#include <QTranslator>
#include <QtTest>

#include <memory>

// Registering both types with the meta-type system lets QTest carry them as data columns and
// QFETCH them in the data-driven tests below.
Q_DECLARE_METATYPE(LedCode)
Q_DECLARE_METATYPE(LedScripts::Scheme)

using LedScripts::Scheme;

namespace {

// Accepts hex with or without spaces, as in "EA 03 44 00 AD". The spaces are removed first, and
// the rest is parsed two digits per byte.
QByteArray hex(const QString &text)
{
    return QByteArray::fromHex(text.toLatin1().replace(' ', ""));
}

// Builds an all-keys record. Each int is cut to its low byte by the quint8 casts, so out-of-range
// values such as brightness 9 reach the limit checks as 9 rather than being refused here. modeKind
// defaults to 1, and the interactive row passes 0.
LedCode allKeys(int effect, int r, int g, int b, int speed, int brightness, int modeKind = 1)
{
    LedCode c;
    c.type = LedCode::AllKeys;
    c.modeKind = quint8(modeKind);
    c.effect = quint8(effect);
    c.red = quint8(r);
    c.green = quint8(g);
    c.blue = quint8(b);
    c.speed = quint8(speed);
    c.brightness = quint8(brightness);
    return c;
}

// Builds a one-key record. speed and modeKind are left at whatever LedCode's defaults are. In the
// backlight program, the brightness given here becomes the intensity line that follows the key.
LedCode oneKey(int effect, int key, int r, int g, int b, int brightness = 0)
{
    LedCode c;
    c.type = LedCode::OneKey;
    c.effect = quint8(effect);
    c.scanCode = quint8(key);
    c.red = quint8(r);
    c.green = quint8(g);
    c.blue = quint8(b);
    c.brightness = quint8(brightness);
    return c;
}

// waitMs is a plain int, so negative values and values above 16 bits can be set here and left for
// the limit checks to refuse.
LedCode wait(int ms)
{
    LedCode c;
    c.type = LedCode::Wait;
    c.waitMs = ms;
    return c;
}

// The header of a custom backlight slot.
LedCode customHeader()
{
    // Expected programs show that this header sends no frame of its own: a custom slot with only
    // the header compiles to just the erase, start and end frames. None of its fields are
    // range-checked.
    LedCode c = allKeys(LedCode::CustomEffect, 0, 0, 0, 0, 0);
    c.modeKind = 0;
    return c;
}

// Cycles effects 1 to 6 and scan codes 4 to 103 so no two neighbouring records are equal. For
// example, i = 7 gives effect 2 on key 11. In a custom slot each key costs two script lines.
QList<LedCode> repeatedKey(int n)
{
    QList<LedCode> list;
    for (int i = 0; i < n; ++i)
        list << oneKey(1 + i % 6, 4 + i % 100, 0, 0xFF, 0);
    return list;
}

// Command byte and payload of every frame sent, as "47 00 4A 12 FF 00 00".
QStringList sent(const SimulatedDevice *device)
{
    QStringList out;
    for (const auto &frame : device->commandLog()) {
        QByteArray bytes(1, char(frame.command()));
        bytes += frame.payload();
        out << QString::fromLatin1(bytes.toHex(' ').toUpper());
    }
    return out;
}

} // namespace

// Each test function gets a fresh simulated link, keyboard and model from init(). So command logs,
// injected faults and slot contents never carry over between rows.
class TestLedScripts : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimulatedLink> m_link;
    // Not owned here: the pointer comes from plug() and is used only while m_link is alive.
    SimulatedKeyboard *m_kb = nullptr;
    std::unique_ptr<Keyboard> m_keyboard;

    // The repeat count is stored only for coding slots; a backlight slot has no repeat, so the
    // argument is ignored there.
    void setSlot(Scheme scheme, int slot, const QList<LedCode> &list, int repeat = 1)
    {
        if (scheme == Scheme::Backlight) {
            m_keyboard->backlitLists[std::size_t(slot)] = list;
        } else {
            m_keyboard->codingLists[std::size_t(slot)] = list;
            m_keyboard->codingRepeat[std::size_t(slot)] = repeat;
        }
    }

    // Picks the single-slot page texts. The all-slot form (writeAll) is checked below against its
    // own texts, such as "Backlit Update|Update successfully".
    static LedDownload::Texts pageTexts(Scheme scheme)
    {
        return scheme == Scheme::Backlight ? LedDownload::backlitPageTexts() : LedDownload::codingPageTexts();
    }

private slots:
    // Runs before every test function and every data row, so each row starts with an empty command
    // log and empty slots.
    void init()
    {
        // Every frame sent is logged; thousands of them bury the results.
        QLoggingCategory::setFilterRules(QStringLiteral("orvane.device.debug=false"));
        m_link = std::make_unique<SimulatedLink>();
        // Vendor 0x0966 and model "W71" identify the simulated keyboard on the link. Later checks
        // read m_kb's command log and its stored scripts.
        m_kb = m_link->plug(std::make_unique<SimulatedKeyboard>(0x0966, "W71"));
        m_keyboard = std::make_unique<Keyboard>();
    }
    void cleanup()
    {
        // The model is released before the link, the reverse of the order init() created them.
        m_keyboard.reset();
        m_link.reset();
    }

    // ---- what a slot compiles to ----

    void programs_data()
    {
        // commands holds the expected frames as command byte plus payload, in send order. Every
        // program starts with erase (44) and start (45) for the slot, then one 47 per script line
        // numbered from 00, and ends with FF.
        QTest::addColumn<Scheme>("scheme");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QList<LedCode>>("list");
        QTest::addColumn<int>("repeat");
        QTest::addColumn<QStringList>("commands");

        // Effect 1 and speed 2 give 12, followed by the colour FF 00 00. The next line, "06 1B",
        // is the intensity. In every backlight row its byte is nine times the brightness: 3 gives
        // 1B, 7 gives 3F and 5 gives 2D.
        QTest::newRow("all-key 1, red, speed 2, brightness 3")
            << Scheme::Backlight << 0 << QList<LedCode>{allKeys(1, 255, 0, 0, 2, 3)} << 1
            << QStringList{"44 00", "45 00", "47 00 4A 12 FF 00 00", "47 01 06 1B", "47 02 FF"};
        // Effect 0 does not send the given colour 10 20 30. The instruction goes out as 10 with
        // colour 00 00 00, and the intensity still follows the brightness (7 gives 3F).
        QTest::newRow("effect 0 sends black")
            << Scheme::Backlight << 2 << QList<LedCode>{allKeys(0, 10, 20, 30, 0, 7)} << 1
            << QStringList{"44 02", "45 02", "47 00 4A 10 00 00 00", "47 01 06 3F", "47 02 FF"};
        // With modeKind 0, effect 9 and speed 1 give 91. Brightness 0 gives an intensity byte of
        // 00.
        QTest::newRow("interactive effect 9, slow")
            << Scheme::Backlight << 1 << QList<LedCode>{allKeys(9, 1, 2, 3, 1, 0, 0)} << 1
            << QStringList{"44 01", "45 01", "47 00 4A 91 01 02 03", "47 01 06 00", "47 02 FF"};
        QTest::newRow("custom without keys") << Scheme::Backlight << 7 << QList<LedCode>{customHeader()} << 1
                                             << QStringList{"44 07", "45 07", "47 00 FF"};
        // Each key becomes a 44 line followed by an intensity line. Brightness 5 gives 2D and
        // brightness 1 gives 09. The key with effect 0 is sent as 10 with black, like the all-keys
        // case.
        QTest::newRow("custom with two keys")
            << Scheme::Backlight << 4
            << QList<LedCode>{customHeader(), oneKey(3, 0x04, 0, 0, 0xFF, 5), oneKey(0, 0x2C, 9, 9, 9, 1)} << 1
            << QStringList{"44 04", "45 04", "47 00 44 05 04 00 00 FF", "47 01 06 2D", "47 02 44 10 2C 00 00 00",
                           "47 03 06 09", "47 04 FF"};
        // A wait record in a backlight slot still gets its intensity line, here 00, but produces
        // no instruction of its own.
        QTest::newRow("backlight record of another type: intensity only")
            << Scheme::Backlight << 0 << QList<LedCode>{wait(500)} << 1
            << QStringList{"44 00", "45 00", "47 00 06 00", "47 01 FF"};

        // Reused by three coding rows. In coding, the all-keys instruction carries no speed nibble
        // ("4A 40": effect 4, low nibble 0) and no intensity line. The wait of 500 is sent
        // little-endian as F4 01.
        const QList<LedCode> three{oneKey(2, 0x1E, 1, 2, 3), allKeys(4, 4, 5, 6, 2, 7), wait(500)};
        QTest::newRow("3 steps, once")
            << Scheme::Coding << 3 << three << 1
            << QStringList{"44 03", "45 03", "47 00 44 04 1E 01 02 03", "47 01 4A 40 04 05 06", "47 02 C0 F4 01",
                           "47 03 FF"};
        // A repeat of 0 plays forever: after the steps comes one extra line, "F0 00 00", before
        // the end.
        QTest::newRow("3 steps, forever")
            << Scheme::Coding << 3 << three << 0
            << QStringList{"44 03", "45 03", "47 00 44 04 1E 01 02 03", "47 01 4A 40 04 05 06", "47 02 C0 F4 01",
                           "47 03 F0 00 00", "47 04 FF"};
        // A repeat of 5 wraps the steps in a loop. First the loop variable is set ("80 0F 05 00",
        // count little-endian). After the steps come a decrement ("88 0F 01 00") and a conditional
        // jump ("E4 ..."). That makes four extra lines in all, counting the end.
        QTest::newRow("3 steps, 5 times")
            << Scheme::Coding << 3 << three << 5
            << QStringList{"44 03", "45 03", "47 00 80 0F 05 00", "47 01 44 04 1E 01 02 03", "47 02 4A 40 04 05 06",
                           "47 03 C0 F4 01", "47 04 88 0F 01 00", "47 05 E4 0F 00 00 04 00", "47 06 FF"};
        // -3 compiles exactly like a repeat of 1, with no loop lines and no jump.
        QTest::newRow("a negative count plays once")
            << Scheme::Coding << 5 << QList<LedCode>{wait(10)} << -3
            << QStringList{"44 05", "45 05", "47 00 C0 0A 00", "47 01 FF"};
        // A record of unknown type 7 adds no line: only the wait and the end are sent.
        QTest::newRow("coding step of another type writes nothing")
            << Scheme::Coding << 6 << QList<LedCode>{wait(1), [] {
                   LedCode c;
                   c.type = 7;
                   return c;
               }()}
            << 1 << QStringList{"44 06", "45 06", "47 00 C0 01 00", "47 01 FF"};
        QTest::newRow("all-key coding step with effect 0")
            << Scheme::Coding << 0 << QList<LedCode>{allKeys(0, 50, 60, 70, 1, 3)} << 1
            << QStringList{"44 00", "45 00", "47 00 4A 10 00 00 00", "47 01 FF"};
    }
    // Runs each programs_data row through the single-slot path and checks the frames sent, one
    // success box, the keyboard's stored script, and that the model's list is unchanged.
    void programs()
    {
        QFETCH(Scheme, scheme);
        QFETCH(int, slot);
        QFETCH(QList<LedCode>, list);
        QFETCH(int, repeat);
        QFETCH(QStringList, commands);

        setSlot(scheme, slot, list, repeat);
        // Constructed before the download so it captures every message box the download raises;
        // summaries() gives them as "title|text".
        RecordingResponder prompts;
        QVERIFY(LedDownload(*m_keyboard, nullptr).writeSlot(scheme, slot, pageTexts(scheme)));
        QCOMPARE(sent(m_kb), commands);
        const LedDownload::Texts texts = pageTexts(scheme);
        QCOMPARE(prompts.summaries(), QStringList{texts.successTitle + '|' + texts.successText});
        QCOMPARE(prompts.messages.at(0).icon, QMessageBox::Information);
        // The keyboard holds the whole program.
        QVERIFY(m_kb->state()->scripts[std::size_t(slot)].complete);
        // Compiling never changes the lists.
        QCOMPARE(scheme == Scheme::Backlight ? m_keyboard->backlitLists[std::size_t(slot)].size()
                                             : m_keyboard->codingLists[std::size_t(slot)].size(),
                 list.size());
    }

    // These rows check the full bytes on the wire. Each frame starts EA, then a length that counts
    // every byte after it. For example, "EA 03 44 00 AD" has three bytes after the 03.
    void goldenFrames_data()
    {
        QTest::addColumn<Scheme>("scheme");
        QTest::addColumn<QList<LedCode>>("list");
        QTest::addColumn<int>("repeat");
        QTest::addColumn<QList<QByteArray>>("frames");
        QTest::newRow("backlight slot 0")
            << Scheme::Backlight << QList<LedCode>{allKeys(1, 255, 0, 0, 2, 3)} << 1
            << QList<QByteArray>{hex("EA 03 44 00 AD"), hex("EA 03 45 00 AC"), hex("EA 08 47 00 4A 12 FF 00 00 02"),
                                 hex("EA 05 47 01 06 1B B4"), hex("EA 04 47 02 FF 54")};
        // 60000 fits in 16 bits and goes out as "C0 60 EA". The repeat of 999 goes out as "E7 03"
        // in the loop-variable line.
        QTest::newRow("wait 60000, repeat 999")
            << Scheme::Coding << QList<LedCode>{wait(60000)} << 999
            << QList<QByteArray>{hex("EA 03 44 00 AD"),
                                 hex("EA 03 45 00 AC"),
                                 hex("EA 07 47 00 80 0F E7 03 C1"),
                                 hex("EA 06 47 01 C0 60 EA E0"),
                                 hex("EA 07 47 02 88 0F 01 00 2E"),
                                 hex("EA 09 47 03 E4 0F 00 00 04 00 48"),
                                 hex("EA 04 47 04 FF 52")};
    }
    void goldenFrames()
    {
        QFETCH(Scheme, scheme);
        QFETCH(QList<LedCode>, list);
        QFETCH(int, repeat);
        QFETCH(QList<QByteArray>, frames);
        setSlot(scheme, 0, list, repeat);
        RecordingResponder prompts;
        QVERIFY(LedDownload(*m_keyboard, nullptr).writeSlot(scheme, 0, pageTexts(scheme)));
        // Unlike sent(), this keeps whole frames, so the header, length and last byte are compared
        // too.
        QList<QByteArray> got;
        for (const auto &frame : m_kb->commandLog())
            got << frame.bytes;
        QCOMPARE(got, frames);
    }

    // ---- failures ----

    void failures_data()
    {
        QTest::addColumn<Scheme>("scheme");
        QTest::addColumn<int>("repeat");
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("skip");        // matching commands that pass first
        QTest::addColumn<bool>("noReply");
        QTest::addColumn<QString>("box");
        // Frames stop at the failing one, so the count shows that nothing is sent after a failure.
        QTest::addColumn<int>("frames");      // frames sent, the failing one included

        // Backlight slot 3: 0 all keys, 1 intensity, 2 one key, 3 intensity, 4 end.
        const Scheme B = Scheme::Backlight, C = Scheme::Coding;
        // The erase fails on the first frame. The number after "#3" is the status that failures()
        // passes to failCommand (5 here). The expected erase text has no closing "!", unlike the
        // later steps.
        QTest::newRow("backlight erase") << B << 1 << 0x44 << 0 << false
                                         << "Download|UpdateBacklit returns error 1: Script #3 5" << 1;
        QTest::newRow("backlight start") << B << 1 << 0x45 << 0 << false
                                         << "Download|UpdateBacklit returns error 2: Script #3 5!" << 2;
        QTest::newRow("backlight all keys") << B << 1 << 0x47 << 0 << false
                                            << "Download|UpdateBacklit returns error 3-a: Script #3 5!" << 3;
        QTest::newRow("backlight intensity") << B << 1 << 0x47 << 1 << false
                                             << "Download|UpdateBacklit returns error 4: Script #3 5!" << 4;
        QTest::newRow("backlight one key") << B << 1 << 0x47 << 2 << false
                                           << "Download|UpdateBacklit returns error 3-s: Script #3 5!" << 5;
        QTest::newRow("backlight end") << B << 1 << 0x47 << 4 << false
                                       << "Dwonload|UpdateBacklit return error 5: Script #3 5!" << 7;
        // With no reply instead of a status, the same step fails with -1 in place of the status.
        QTest::newRow("backlight, no reply") << B << 1 << 0x47 << 1 << true
                                             << "Download|UpdateBacklit returns error 4: Script #3 -1!" << 4;

        // Coding slot 3 at n = 2: 0 loop variable, 1 one key, 2 all keys,
        // 3 wait, 4 decrement, 5 conditional jump, 6 end. At n = 0: 0 one
        // key, 1 all keys, 2 wait, 3 jump, 4 end.
        QTest::newRow("coding erase") << C << 2 << 0x44 << 0 << false
                                      << "Download|UpdateCoding returns error 1: Script #3 5" << 1;
        // Coding slot 3 at n = 2 has seven script lines, listed in the comment above. frames
        // counts erase and start plus the 47s up to the failing one.
        QTest::newRow("coding start") << C << 2 << 0x45 << 0 << false
                                      << "Download|UpdateCoding returns error 2: Script #3 5!" << 2;
        QTest::newRow("coding loop variable") << C << 2 << 0x47 << 0 << false
                                              << "Download|UpdateCoding returns error 3: Script #3 5!" << 3;
        QTest::newRow("coding one key") << C << 2 << 0x47 << 1 << false
                                        << "Download|UpdateCoding returns error 5: Script #3 5!" << 4;
        QTest::newRow("coding all keys") << C << 2 << 0x47 << 2 << false
                                         << "Download|UpdateCoding returns error 6: Script #3 5!" << 5;
        QTest::newRow("coding wait") << C << 2 << 0x47 << 3 << false
                                     << "Download|UpdateCoding returns error 4: Script #3 5!" << 6;
        QTest::newRow("coding decrement") << C << 2 << 0x47 << 4 << false
                                          << "Download|UpdateCoding returns error 7: Script #3 5!" << 7;
        QTest::newRow("coding conditional jump") << C << 2 << 0x47 << 5 << false
                                                 << "Download|UpdateCoding returns error 8: Script #3 5!" << 8;
        QTest::newRow("coding end") << C << 2 << 0x47 << 6 << false
                                    << "Dwonload|UpdateCoding return error A: Script #3 5!" << 9;
        QTest::newRow("coding jump") << C << 0 << 0x47 << 3 << false
                                     << "Download|UpdateCodeing return error 9: Script #3 5!" << 6;
        // At n = 0 the erase is made to get no reply, so only one frame is sent and -1 is
        // reported.
        QTest::newRow("coding, no reply") << C << 0 << 0x44 << 0 << true
                                          << "Download|UpdateCoding returns error 1: Script #3 -1" << 1;
    }
    // Every row arms one fault on m_kb and expects writeSlot to return false. It also expects
    // exactly one Critical box with the row's text, and the command log to stop at the failing
    // frame.
    void failures()
    {
        QFETCH(Scheme, scheme);
        QFETCH(int, repeat);
        QFETCH(int, command);
        QFETCH(int, skip);
        QFETCH(bool, noReply);
        QFETCH(QString, box);
        QFETCH(int, frames);

        // The backlight list has no custom header, so its all-keys record and its key each get an
        // intensity line, giving the five script lines listed in failures_data.
        if (scheme == Scheme::Backlight)
            setSlot(scheme, 3, {allKeys(1, 255, 0, 0, 0, 1), oneKey(2, 0x04, 0, 255, 0, 2)});
        else
            setSlot(scheme, 3, {oneKey(2, 0x04, 0, 255, 0), allKeys(3, 0, 0, 255, 0, 0), wait(100)}, repeat);
        SimulatedFamilyDevice::FaultMatch match;
        match.skip = skip;
        // The 5 is the status the keyboard reports, and it appears at the end of every expected
        // box text.
        m_kb->failCommand(uint8_t(command),
                          noReply ? SimulatedFamilyDevice::CommandFault::NoReply
                                  : SimulatedFamilyDevice::CommandFault::Status,
                          5, 1, match);

        RecordingResponder prompts;
        QVERIFY(!LedDownload(*m_keyboard, nullptr).writeSlot(scheme, 3, pageTexts(scheme)));
        QCOMPARE(prompts.summaries(), QStringList{box});
        QCOMPARE(prompts.messages.at(0).icon, QMessageBox::Critical);
        QCOMPARE(m_kb->commandLog().size(), frames);
    }

    // The all-slot form: a failure ends it, later slots are not written.
    void failureStopsLaterSlots()
    {
        setSlot(Scheme::Coding, 0, {wait(10)});
        setSlot(Scheme::Coding, 2, {wait(20)});
        setSlot(Scheme::Coding, 5, {wait(30)});
        SimulatedFamilyDevice::FaultMatch slot2;
        // Matching on payload 02 makes only slot 2's start frame fail. Slot 0's erase and start
        // carry 00 and pass.
        slot2.payload = hex("02");
        m_kb->failCommand(0x45, SimulatedFamilyDevice::CommandFault::Status, 9, 1, slot2);
        RecordingResponder prompts;
        LogCapture log(QStringLiteral("orvane.lighting"));
        QVERIFY(!LedDownload(*m_keyboard, nullptr).writeAll(Scheme::Coding));
        QCOMPARE(prompts.summaries(), QStringList{"Download|UpdateCoding returns error 2: Script #2 9!"});
        // Slot 0 is written whole, and slot 2 stops after its start. Slot 5 is never erased.
        QCOMPARE(sent(m_kb), (QStringList{"44 00", "45 00", "47 00 C0 0A 00", "47 01 FF", "44 02", "45 02"}));
        // The lighting log records one "scriptErase: 0" line per erase sent, here two for slots 0
        // and 2.
        QCOMPARE(log.lines(), (QStringList{"scriptErase: 0", "scriptErase: 0"}));
        QVERIFY(m_kb->state()->scripts[0].complete);
    }

    // ---- limits, checked before any frame ----

    void limits_data()
    {
        QTest::addColumn<Scheme>("scheme");
        QTest::addColumn<QList<LedCode>>("list");
        QTest::addColumn<int>("repeat");
        QTest::addColumn<QString>("refusal");   // empty: written whole

        // Every third record is a wait, and the rest are one-key steps with effects 0 to 7, all
        // within range. So only the line count decides whether a list fits.
        auto steps = [](int n) {
            QList<LedCode> list;
            for (int i = 0; i < n; ++i)
                list << (i % 3 == 2 ? wait(i) : oneKey(i % 8, 4 + i % 90, 1, 2, 3));
            return list;
        };
        const Scheme B = Scheme::Backlight, C = Scheme::Coding;
        // At n = 2 the loop adds four lines (loop variable, decrement, jump, end). So 252 steps
        // make 256 lines, and 253 make the 257 in the refusal.
        QTest::newRow("252 steps at n = 2") << C << steps(252) << 2 << QString();
        QTest::newRow("253 steps at n = 2") << C << steps(253) << 2
                                            << "Download|Script D is too long (257 lines, at most 256).";
        // At n = 0 the program gains a jump and an end, so 254 steps make 256 lines.
        QTest::newRow("254 steps at n = 0") << C << steps(254) << 0 << QString();
        QTest::newRow("255 steps at n = 0") << C << steps(255) << 0
                                            << "Download|Script D is too long (257 lines, at most 256).";
        // At n = 1 only the end is added, so 255 steps make 256 lines and 256 steps make 257.
        QTest::newRow("255 steps at n = 1") << C << steps(255) << 1 << QString();
        QTest::newRow("256 steps at n = 1") << C << steps(256) << 1
                                            << "Download|Script D is too long (257 lines, at most 256).";
        // The header sends nothing and each key takes two lines, so 127 keys plus the end make 255
        // lines. 128 keys make 257 lines.
        QTest::newRow("127 keys in a custom slot") << B << QList<LedCode>{customHeader()} + repeatedKey(127) << 1
                                                   << QString();
        QTest::newRow("128 keys in a custom slot") << B << QList<LedCode>{customHeader()} + repeatedKey(128) << 1
                                                   << "Download|Script D is too long (257 lines, at most 256).";
        // Waits are 16-bit: 65535 fits, while 70000 and -1 are refused. The refusal names the
        // 1-based step that failed.
        QTest::newRow("wait 65535") << C << QList<LedCode>{wait(65535)} << 1 << QString();
        QTest::newRow("wait 70000") << C << QList<LedCode>{oneKey(1, 4, 0, 0, 0), wait(70000)} << 1
                                    << "Download|Script D, step 2: wait 70000 is out of range.";
        QTest::newRow("negative wait") << C << QList<LedCode>{wait(-1)} << 1
                                       << "Download|Script D, step 1: wait -1 is out of range.";
        // The repeat count has the same 16-bit bound.
        QTest::newRow("repeat 65535") << C << QList<LedCode>{wait(1)} << 65535 << QString();
        QTest::newRow("repeat 70000") << C << QList<LedCode>{wait(1)} << 70000
                                      << "Download|Script D: repeat count 70000 is out of range.";
        QTest::newRow("coding one-key effect 8") << C << QList<LedCode>{oneKey(8, 4, 0, 0, 0)} << 1
                                                 << "Download|Script D, step 1: effect 8 is out of range.";
        // Coding all-keys steps are not checked for speed or brightness: 7 and 9 are accepted
        // here, while the backlight rows refuse speed 7 and brightness 8.
        QTest::newRow("coding all keys ignore speed") << C << QList<LedCode>{allKeys(2, 0, 0, 0, 7, 9)} << 1
                                                      << QString();
        QTest::newRow("speed 7") << B << QList<LedCode>{allKeys(2, 0, 0, 0, 7, 1)} << 1
                                 << "Download|Script D, step 1: speed 7 is out of range.";
        QTest::newRow("brightness 8") << B << QList<LedCode>{allKeys(2, 0, 0, 0, 2, 8)} << 1
                                      << "Download|Script D, step 1: brightness 8 is out of range.";
        // One-key effects 0 to 7 pass. The refusal counts the custom header as step 1, so the
        // second key is step 3.
        QTest::newRow("backlight one-key effect 8")
            << B << QList<LedCode>{customHeader(), oneKey(7, 4, 0, 0, 0), oneKey(8, 5, 0, 0, 0)} << 1
            << "Download|Script D, step 3: effect 8 is out of range.";
        // Speed and brightness of 9 on the header pass, so the header is not range-checked.
        QTest::newRow("custom header is not checked") << B << QList<LedCode>{[] {
            LedCode c = customHeader();
            c.speed = 9;
            c.brightness = 9;
            return c;
        }()} << 1 << QString();
    }
    // Each row writes slot 1. A refusal must come before any frame, so the command log stays
    // empty. A program that fits must be stored in full.
    void limits()
    {
        QFETCH(Scheme, scheme);
        QFETCH(QList<LedCode>, list);
        QFETCH(int, repeat);
        QFETCH(QString, refusal);

        setSlot(scheme, 1, list, repeat);
        RecordingResponder prompts;
        const bool written = LedDownload(*m_keyboard, nullptr).writeSlot(scheme, 1, pageTexts(scheme));
        QCOMPARE(written, refusal.isEmpty());
        if (!refusal.isEmpty()) {
            QCOMPARE(prompts.summaries(), QStringList{refusal});
            QCOMPARE(prompts.messages.at(0).icon, QMessageBox::Critical);
            // Nothing was sent, not even the erase: the limits are checked before the first frame.
            QVERIFY(m_kb->commandLog().isEmpty());
            return;
        }
        // The simulator refuses a line number it already holds: a program
        // that fits never wraps.
        QCOMPARE(prompts.messages.size(), 1);
        QVERIFY(m_kb->state()->scripts[1].complete);
        // Compiles the same list directly to get the expected line count. The stored script must
        // have exactly that many lines.
        const LedScripts::Program program =
            scheme == Scheme::Backlight ? LedScripts::compileBacklight(1, list)
                                        : LedScripts::compileCoding(1, list, repeat);
        QCOMPARE(m_kb->state()->scripts[1].lines.size(), program.lineCount());
    }

    // Every slot is checked before the first erase.
    void allSlotsCheckedFirst()
    {
        // Slot 0 is valid, but slot 5's brightness 9 is out of range. The refusal names slot 5's
        // script, and slot 0 is not written either.
        setSlot(Scheme::Backlight, 0, {allKeys(1, 255, 0, 0, 0, 1)});
        setSlot(Scheme::Backlight, 5, {allKeys(1, 255, 0, 0, 0, 9)});
        RecordingResponder prompts;
        QVERIFY(!LedDownload(*m_keyboard, nullptr).writeAll(Scheme::Backlight));
        QCOMPARE(prompts.summaries(), QStringList{"Download|Script J, step 1: brightness 9 is out of range."});
        QVERIFY(m_kb->commandLog().isEmpty());
    }

    // Only slots 0 and 6 are filled, and the all-slot form writes just those two, each with its
    // own erase and start. It then shows a single success box for the whole run.
    void onlyFilledSlotsAreWritten()
    {
        setSlot(Scheme::Backlight, 0, {allKeys(3, 0, 0, 255, 1, 2)});
        setSlot(Scheme::Backlight, 6, {customHeader(), oneKey(1, 0x04, 255, 255, 0, 4)});
        RecordingResponder prompts;
        QVERIFY(LedDownload(*m_keyboard, nullptr).writeAll(Scheme::Backlight));
        // Effect 3 and speed 1 give 31. Brightness 2 gives intensity 12, and brightness 4 on the
        // key gives 24.
        QCOMPARE(sent(m_kb), (QStringList{"44 00", "45 00", "47 00 4A 31 00 00 FF", "47 01 06 12", "47 02 FF",
                                          "44 06", "45 06", "47 00 44 02 04 FF FF 00", "47 01 06 24", "47 02 FF"}));
        QCOMPARE(prompts.summaries(), QStringList{"Backlit Update|Update successfully"});
    }

    void nothingProgrammed_data()
    {
        QTest::addColumn<Scheme>("scheme");
        QTest::addColumn<QString>("box");
        QTest::newRow("backlight") << Scheme::Backlight << "Download|No backlit is programmed.";
        QTest::newRow("coding") << Scheme::Coding << "Dwonload|No coding is programmed.";
    }
    // Each row fills only a slot of the other scheme. The download must still report nothing
    // programmed, with a Critical box and no frame sent.
    void nothingProgrammed()
    {
        QFETCH(Scheme, scheme);
        QFETCH(QString, box);
        // The other kind's slots do not count.
        setSlot(scheme == Scheme::Backlight ? Scheme::Coding : Scheme::Backlight, 2, {wait(5)});
        RecordingResponder prompts;
        QVERIFY(!LedDownload(*m_keyboard, nullptr).writeAll(scheme));
        QCOMPARE(prompts.summaries(), QStringList{box});
        QCOMPARE(prompts.messages.at(0).icon, QMessageBox::Critical);
        QVERIFY(m_kb->commandLog().isEmpty());
    }

    // ---- texts ----

    // Page texts and the main window's differ in Chinese; titles never change.
    void chineseTexts_data()
    {
        // which selects one of the four text sets: 0 for the backlight page, 1 for the coding
        // page, 2 for all backlight slots, 3 for all coding slots.
        QTest::addColumn<int>("which");
        QTest::addColumn<QStringList>("texts");   // no keyboard, empty, success: title|text
        QTest::newRow("backlight page") << 0 << QStringList{"Error|没有插入键盘！", "Download|没有编程的背光",
                                                            "LED Update|更新完成"};
        QTest::newRow("coding page") << 1 << QStringList{"Error|没有插入键盘", "Dwonload|没有编程编码",
                                                         "Download|更新完成！"};
        QTest::newRow("all backlight slots") << 2 << QStringList{"Download All Error|没有插入键盘！",
                                                                 "Download|没有编程的背光", "Backlit Update|更新完成！"};
        QTest::newRow("all coding slots") << 3 << QStringList{"Download All Error|没有插入键盘！",
                                                              "Dwonload|没有编程编码", "Download|更新完成"};
    }
    void chineseTexts()
    {
        QFETCH(int, which);
        QFETCH(QStringList, texts);
        QTranslator chinese;
        // Loaded from the Qt resource system. The test fails here if the translation file is not
        // bundled.
        QVERIFY(chinese.load(QStringLiteral(":/Tessaline_CN.qm")));
        QCoreApplication::installTranslator(&chinese);
        const LedDownload::Texts t = which == 0   ? LedDownload::backlitPageTexts()
                                     : which == 1 ? LedDownload::codingPageTexts()
                                     : which == 2 ? LedDownload::backlitAllTexts()
                                                  : LedDownload::codingAllTexts();
        // The translator is removed before comparing, yet the texts stay Chinese. This shows that
        // the Texts functions return strings already translated when called, and it keeps the
        // translator from reaching later tests.
        QCoreApplication::removeTranslator(&chinese);
        QCOMPARE((QStringList{t.noKeyboardTitle + '|' + t.noKeyboardText, t.emptyTitle + '|' + t.emptyText,
                              t.successTitle + '|' + t.successText}),
                 texts);
    }
};

// QTEST_MAIN supplies main(), creating the application object that
// QCoreApplication::installTranslator needs.
QTEST_MAIN(TestLedScripts)
#include "tst_ledscripts.moc"
