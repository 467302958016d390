// Colour text, presence tests, the event-delivering wait, the receiver's RF
// id test and generator, and the fixed-length byte copy.
#include "model/helperutils.h"

#include "device/qzusb.h"
#include "platform/linkconfig.h"
#include "platform/simulatedbackend.h"

#include "common/logcapture.h"
#include "common/simulatedlink.h"

#include <QtTest>

namespace {
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

bool valid(const QByteArray &id)
{
    return HelperUtils::rfCheckValid(reinterpret_cast<const quint8 *>(id.constData()));
}

QByteArray generated(int randomValue)
{
    HelperUtils::setRandomSource([randomValue] { return randomValue; });
    // 0x55 is the character U, not a digit, so if genRFID wrote past its four bytes a changed
    // guard byte would show it.
    QByteArray id(6, '\x55');   // two guard bytes after the id
    HelperUtils::genRFID(reinterpret_cast<quint8 *>(id.data()));
    return id;
}
} // namespace

// Each test gets a fresh simulated USB link from init() and loses it in cleanup(), so devices
// plugged in one test are not seen by the next.
class TestHelperUtils : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimulatedLink> m_link;
    // Taken from m_link in init() and not cleared in cleanup(); use it only while m_link is alive.
    SimulatedBackend *m_backend = nullptr;

private slots:
    void init()
    {
        m_link = std::make_unique<SimulatedLink>(50);
        m_backend = m_link->backend();
        // Stops the test early if the simulated link did not start, since every presence check
        // depends on it.
        QVERIFY(m_link->started());
    }
    void cleanup()
    {
        m_link.reset();
        // An empty source undoes the fixed source installed by generated(), so later tests, such
        // as the one-second test, run on the default source.
        HelperUtils::setRandomSource({});
    }

    // ---- colour text ----

    void colourText_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("text");
        QTest::newRow("red") << QColor(255, 0, 0) << "#FF0000";
        QTest::newRow("small components") << QColor(10, 11, 12) << "#0A0B0C";
        QTest::newRow("white") << QColor(255, 255, 255) << "#FFFFFF";
        // An alpha of 0x10 must not appear: the text always has six upper-case hex digits, two
        // each for red, green and blue.
        QTest::newRow("alpha ignored") << QColor(0xAB, 0xCD, 0xEF, 0x10) << "#ABCDEF";
        QTest::newRow("black") << QColor(Qt::black) << "#000000";
        // A default-constructed QColor is invalid; its text is expected to be black, not empty.
        QTest::newRow("invalid") << QColor() << "#000000";
        // Hue 120 at full saturation and value is pure green, so a colour built in HSV must be
        // converted to RGB before formatting.
        QTest::newRow("from hsv") << QColor::fromHsv(120, 255, 255) << "#00FF00";
    }

    void colourText()
    {
        QFETCH(QColor, color);
        QFETCH(QString, text);
        QCOMPARE(HelperUtils::convertRGBtoHex(color), text);
    }

    // ---- presence ----

    void keyboardPresence()
    {
        // Collects messages of the orvane.model logging category so the logged product id can be
        // checked.
        LogCapture log(QStringLiteral("orvane.model"));
        QVERIFY(!HelperUtils::isJoinKeyboard());
        // With nothing attached, the logged value is 65535, the all-ones 16-bit value, and the
        // test expects no keyboard.
        QVERIFY(log.contains(QStringLiteral("usb_pid:version: 65535")));

        SimulatedDevice *kb = m_link->plug(
            std::make_unique<SimulatedDevice>(LinkConfig::FamilyVendorId, 0x0966, QByteArray("W71")));
        log.clear();
        QVERIFY(HelperUtils::isJoinKeyboard());
        // 0x0966 is logged in decimal: 9*256 + 6*16 + 6 = 2406.
        QVERIFY(log.contains(QStringLiteral("usb_pid:version: 2406")));

        // After unplugging, the answer must be false again, so the result from the earlier call is
        // not kept.
        m_link->unplug(kb);
        QVERIFY(!HelperUtils::isJoinKeyboard());
    }

    void loaderCountsAsAttachedKeyboard()
    {
        m_link->plug(std::make_unique<SimulatedDevice>(LinkConfig::FamilyVendorId, SimulatedDevice::LoaderPid,
                                                            QByteArray("ISP Loader")));
        // The loader's product id is reported as 1, and a loader still counts as an attached
        // keyboard.
        QCOMPARE(get_USB_PID(), 1);
        QVERIFY(HelperUtils::isJoinKeyboard());
    }

    void receiverPresence_data()
    {
        QTest::addColumn<int>("status");     // -1: no reply
        QTest::addColumn<bool>("present");
        QTest::newRow("status 0") << 0 << true;
        QTest::newRow("status 1") << 1 << false;
        QTest::newRow("status 0xFF") << 0xFF << false;
        QTest::newRow("no reply") << -1 << false;
    }

    void receiverPresence()
    {
        QFETCH(int, status);
        QFETCH(bool, present);
        QVERIFY(!HelperUtils::isJoinDongle());   // no receiver attached

        SimulatedDevice *rx = m_backend->attach(std::make_unique<SimulatedDevice>(
            LinkConfig::FamilyVendorId, SimulatedDevice::ReceiverPid, QByteArray("2.4G Receiver")));
        // The simulated receiver answers only command 0xF6, with the row's status and four payload
        // bytes; for status -1 it gives no reply at all.
        rx->setCommandHandler([status](uint8_t command, const QByteArray &) -> std::optional<SimulatedDevice::Reply> {
            if (command != 0xF6 || status < 0)
                return std::nullopt;
            return SimulatedDevice::Reply{uint8_t(status), hex("31 32 33 34")};
        });
        QCoreApplication::processEvents();
        // Only status 0 counts as present; a non-zero status and a missing reply both count as
        // absent.
        QCOMPARE(HelperUtils::isJoinDongle(), present);
        // The first isJoinDongle call ran before rx was attached, so the single logged command
        // comes from the second call; even with no reply it is sent once only, with an empty
        // payload.
        QCOMPARE(rx->commandLog().size(), 1);
        QCOMPARE(rx->commandLog().first().command(), uint8_t(0xF6));
        QVERIFY(rx->commandLog().first().payload().isEmpty());
    }

    void keyboardIsNotAReceiver()
    {
        // A device from the same vendor with a keyboard product id does not count as a receiver.
        m_link->plug(std::make_unique<SimulatedDevice>(LinkConfig::FamilyVendorId, 0x0966, QByteArray("W71")));
        QVERIFY(!HelperUtils::isJoinDongle());
    }

    // ---- wait ----

    void waitReturnsAtOnceForNoTime_data()
    {
        QTest::addColumn<int>("ms");
        QTest::newRow("0") << 0;
        QTest::newRow("-5") << -5;
    }

    void waitReturnsAtOnceForNoTime()
    {
        QFETCH(int, ms);
        bool delivered = false;
        QMetaObject::invokeMethod(this, [&] { delivered = true; }, Qt::QueuedConnection);
        // A zero or negative time returns at once without processing events, so the queued call is
        // still pending afterwards.
        HelperUtils::wait(ms);
        QVERIFY(!delivered);   // nothing processed
        QCoreApplication::processEvents();
        QVERIFY(delivered);
    }

    void waitDeliversEventsUntilTheTimeHasPassed()
    {
        int ticks = 0;
        QTimer ticker;
        ticker.setInterval(10);
        connect(&ticker, &QTimer::timeout, this, [&] { ++ticks; });
        ticker.start();
        bool queued = false;
        QMetaObject::invokeMethod(this, [&] { queued = true; }, Qt::QueuedConnection);
        int singleShotAt = -1;
        QElapsedTimer clock;
        clock.start();
        QTimer::singleShot(100, this, [&] { singleShotAt = int(clock.elapsed()); });

        // During the 300 ms wait, the queued call, the 100 ms single shot and the repeating 10 ms
        // timer must all be delivered, and the wait must not return early.
        HelperUtils::wait(300);
        const qint64 elapsed = clock.elapsed();
        QVERIFY2(elapsed >= 300, qPrintable(QString::number(elapsed)));
        QVERIFY(queued);
        // The single shot must fire inside the wait and not before its 100 ms interval.
        QVERIFY(singleShotAt >= 100 && singleShotAt <= elapsed);
        // Delivered again and again, not once (how often depends on the load).
        QVERIFY2(ticks >= 2, qPrintable(QString::number(ticks)));
    }

    void waitDoesNotSpin()
    {
        // A wait with nothing to do sleeps: the thread's CPU time stays far
        // below the wall time.
        std::clock_t before = std::clock();
        // std::clock counts the process's CPU time. A busy loop over 300 ms would use about 300
        // ms, while a sleeping wait stays well under the 150 ms limit.
        HelperUtils::wait(300);
        const double cpuMs = double(std::clock() - before) * 1000.0 / CLOCKS_PER_SEC;
        QVERIFY2(cpuMs < 150, qPrintable(QString::number(cpuMs)));
    }

    void waitsNest()
    {
        QElapsedTimer clock;
        clock.start();
        qint64 innerDone = -1;
        // The 20 ms timer fires during the outer 50 ms wait and starts a 200 ms wait of its own.
        QTimer::singleShot(20, this, [&] {
            HelperUtils::wait(200);
            innerDone = clock.elapsed();
        });
        HelperUtils::wait(50);   // the inner wait runs inside this one
        // The outer wait cannot return before the inner one does, so both see at least 20 + 200 =
        // 220 ms, well past the outer wait's own 50 ms.
        QVERIFY(innerDone >= 220);
        QVERIFY(clock.elapsed() >= 220);
    }

    // ---- RF id ----

    void rfCheckValid_data()
    {
        QTest::addColumn<QByteArray>("id");
        QTest::addColumn<bool>("valid");
        // The rows mark the limits: 24 bit changes pass and 25 fail, a run of 7 equal bits passes
        // and a run of 8 fails, the first byte may be neither 00 nor FF, and the last byte may not
        // be 00.
        QTest::newRow("31 32 33 34: 15 changes, longest run 4") << hex("31 32 33 34") << true;
        QTest::newRow("01 55 55 95: 24 changes, a run of 7") << hex("01 55 55 95") << true;
        QTest::newRow("01 55 55 55: 25 changes") << hex("01 55 55 55") << false;
        // 7F has bit 7 clear and 80 has bits 0 to 6 clear, so reading bit 0 first gives eight
        // zeros in a row across the byte boundary.
        QTest::newRow("7F 80 7F 80: a run of 8 across bytes") << hex("7F 80 7F 80") << false;
        QTest::newRow("first byte 00") << hex("00 31 32 33") << false;
        QTest::newRow("first byte FF") << hex("FF 31 32 33") << false;
        QTest::newRow("last byte 00") << hex("31 32 33 00") << false;
        // Four equal CC bytes fail while changing only the last byte to CD passes.
        QTest::newRow("CC CC CC CC") << hex("CC CC CC CC") << false;
        QTest::newRow("CC CC CC CD") << hex("CC CC CC CD") << true;
        QTest::newRow("a run of 7 at the end") << hex("31 32 33 01") << true;
        QTest::newRow("AA AA AA AA: 31 changes") << hex("AA AA AA AA") << false;
        // The bits run from bit 0 to bit 7 of each byte: 0E then 70 holds
        // eight zeros in a row across the boundary, 70 then 0E does not.
        QTest::newRow("31 0E 70 31: a run of 8, bit 0 first") << hex("31 0E 70 31") << false;
        QTest::newRow("31 70 0E 31: runs of 6 at most, bit 0 first") << hex("31 70 0E 31") << true;
        // These are ids genRFID can write, as ASCII digits (see genRFIDWritesFourDigits), and they
        // must pass.
        QTest::newRow("digits 1099") << QByteArray("1099") << true;
        QTest::newRow("digits 9999") << QByteArray("9999") << true;
    }

    void rfCheckValid()
    {
        QFETCH(QByteArray, id);
        QFETCH(bool, valid);
        QCOMPARE(::valid(id), valid);
        // The unsigned-byte overload and the char overload must give the same answer for each row.
        QCOMPARE(HelperUtils::rfCheckValid(id.constData()), valid);
    }

    void genRFIDWritesFourDigits_data()
    {
        QTest::addColumn<int>("random");
        QTest::addColumn<QByteArray>("id");
        // The rows follow random % 9999 + 1000, cut to four digits. For example, 8999 gives 9999,
        // 9000 gives 10000 cut to 1000, 9998 gives 10998 cut to 1099, and 9999 wraps to 0 + 1000.
        QTest::newRow("0") << 0 << QByteArray("1000");
        QTest::newRow("8999") << 8999 << QByteArray("9999");
        QTest::newRow("9000: five digits, first four") << 9000 << QByteArray("1000");
        QTest::newRow("9998") << 9998 << QByteArray("1099");
        QTest::newRow("9999 wraps") << 9999 << QByteArray("1000");
        QTest::newRow("RAND_MAX") << int(RAND_MAX) << QByteArray::number(int(RAND_MAX) % 9999 + 1000).left(4);
    }

    void genRFIDWritesFourDigits()
    {
        QFETCH(int, random);
        QFETCH(QByteArray, id);
        const QByteArray out = generated(random);
        QCOMPARE(out.left(4), id);
        QCOMPARE(out.mid(4), QByteArray(2, '\x55'));   // nothing beyond the id
    }

    void everyGeneratedIdIsValid()
    {
        // The values 0 to 9998 cover every remainder of % 9999, so every id a fixed source can
        // produce is checked.
        for (int random = 0; random < 9999; ++random) {
            const QByteArray id = generated(random).left(4);
            QVERIFY2(::valid(id), id.constData());
        }
    }

    void generatedIdsOfOneSecondAreEqual()
    {
        // The default source reseeds from the current second on each call.
        for (int attempt = 0; attempt < 3; ++attempt) {
            const std::time_t before = std::time(nullptr);
            quint8 a[4], b[4];
            HelperUtils::genRFID(a);
            HelperUtils::genRFID(b);
            if (std::time(nullptr) != before)
                continue;   // crossed a second boundary
            // Two calls within one second give the same id; three attempts allow for one pair
            // falling across a second boundary.
            QCOMPARE(QByteArray(reinterpret_cast<char *>(a), 4), QByteArray(reinterpret_cast<char *>(b), 4));
            QVERIFY(::valid(QByteArray(reinterpret_cast<char *>(a), 4)));
            return;
        }
        QFAIL("no two calls within one second");
    }

    // ---- byte copy ----

    void strncpyCopiesExactlyCountBytes_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QByteArray>("result");
        // Unlike std::strncpy, the copy does not stop at the zero byte: with count 6 the bytes 43
        // 44 45 after it are copied too, and the destination beyond count keeps its EE filler.
        QTest::newRow("6 over a zero byte") << 6 << hex("41 42 00 43 44 45 EE EE");
        QTest::newRow("1") << 1 << hex("41 EE EE EE EE EE EE EE");
        QTest::newRow("0") << 0 << hex("EE EE EE EE EE EE EE EE");
        // A negative count writes nothing, the same as zero.
        QTest::newRow("-3") << -3 << hex("EE EE EE EE EE EE EE EE");
    }

    void strncpyCopiesExactlyCountBytes()
    {
        QFETCH(int, count);
        QFETCH(QByteArray, result);
        const QByteArray source = hex("41 42 00 43 44 45 46 47");
        QByteArray destination(8, '\xEE');
        HelperUtils::strncpy_w(destination.data(), source.constData(), count);
        QCOMPARE(destination, result);
    }
};

QTEST_MAIN(TestHelperUtils)
#include "tst_helperutils.moc"
