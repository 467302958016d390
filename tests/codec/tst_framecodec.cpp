// Golden frames of the codec: command frames and their reports, reply
// assembly arithmetic, and the device-side inverse used by the simulator.
#include "codec/framecodec.h"

#include <QtTest>

using namespace FrameCodec;

namespace {
// Spaces are dropped so the rows can group bytes, such as the wider gap marking where one 8-byte
// report ends.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}
QByteArray bytes(const std::vector<uint8_t> &v)
{
    // Copies the encoder's byte vector into a QByteArray so it compares directly with the hex()
    // rows.
    return QByteArray(reinterpret_cast<const char *>(v.data()), int(v.size()));
}
QByteArray reportsToBytes(const std::vector<Report> &reports)
{
    // Concatenates the reports in order, padding included, so a whole split compares against one
    // expected row.
    QByteArray out;
    for (const Report &r : reports)
        out.append(reinterpret_cast<const char *>(r.data()), int(r.size()));
    return out;
}
} // namespace

class TestFrameCodec : public QObject
{
    Q_OBJECT
private slots:
    void commandReports_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QByteArray>("reports");

        // Each report is a 01 byte followed by seven frame bytes, zero-padded at the end; the
        // 4-byte frame here leaves three zeros. The last frame byte is the XOR of all before it:
        // EA^02 = E8, E8^A6 = 4E.
        QTest::newRow("no data: one report") << 0xA6 << QByteArray() << hex("EA 02 A6 4E")
                                             << hex("01 EA 02 A6 4E 00 00 00");
        QTest::newRow("six data bytes: two reports")
            << 0x47 << hex("05 4A 12 FF 00 00") << hex("EA 08 47 05 4A 12 FF 00 00 07")
            << hex("01 EA 08 47 05 4A 12 FF  01 00 00 07 00 00 00 00");
        // A 7-byte frame (3 data bytes plus marker, length, command and checksum) fills one report
        // with no padding.
        QTest::newRow("three data bytes fill one report exactly")
            << 0x10 << hex("01 02 03") << hex("EA 05 10 01 02 03 FF") << hex("01 EA 05 10 01 02 03 FF");
        // The 8-byte frame spills its checksum F8 alone into the second report.
        QTest::newRow("four data bytes: second report one byte and six zeros")
            << 0x10 << hex("01 02 03 04") << hex("EA 06 10 01 02 03 04 F8")
            << hex("01 EA 06 10 01 02 03 04  01 F8 00 00 00 00 00 00");
        QTest::newRow("script end, line 0") << 0x47 << hex("00 FF") << hex("EA 04 47 00 FF 56")
                                            << hex("01 EA 04 47 00 FF 56 00");
    }
    void commandReports()
    {
        QFETCH(int, command);
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, frame);
        QFETCH(QByteArray, reports);
        const auto encoded = encodeCommandFrame(uint8_t(command), reinterpret_cast<const uint8_t *>(data.constData()),
                                                uint8_t(data.size()));
        QCOMPARE(bytes(encoded), frame);
        const auto split = splitCommandFrame(encoded);
        // The count predicted from the frame length must agree with the reports actually produced.
        QCOMPARE(int(split.size()), commandReportCount(encoded.size()));
        QCOMPARE(reportsToBytes(split), reports);
    }

    void nullDataWithCountSendsZeros()
    {
        // The data are copied only when a pointer is given.
        QCOMPARE(bytes(encodeCommandFrame(0x2B, nullptr, 1)), hex("EA 03 2B 00 C2"));
    }

    void reportCountsForEveryLength()
    {
        // Largest command: 253 data bytes, frame 257 bytes, 37 reports.
        for (int n = 0; n <= MaxCommandData; ++n) {
            const std::vector<uint8_t> data(std::size_t(n), 0xAA);
            const auto frame = encodeCommandFrame(0x01, data.data(), uint8_t(n));
            QCOMPARE(int(frame.size()), n + 4);
            // The length byte counts command, data and checksum, hence n + 2; marker and length
            // byte bring the frame to n + 4.
            QCOMPARE(int(frame[1]), n + 2);
            QCOMPARE(frame.back(), xorChecksum(frame.data(), frame.size() - 1));
            // Seven frame bytes per report, rounded up: n = 3 gives (7 + 6) / 7 = 1, n = 4 gives
            // 2.
            QCOMPARE(int(splitCommandFrame(frame).size()), (n + 4 + 6) / 7);
        }
    }

    void continuationCounts_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("continuations");
        // The rows fit ceil((L - 6) / 8) continuations, zero up to L = 6: L = 7 gives 1, L = 15
        // gives 2, L = 255 gives 32.
        for (auto [l, c] : {std::pair{0, 0}, {3, 0}, {6, 0}, {7, 1}, {14, 1}, {15, 2}, {22, 2}, {23, 3}, {255, 32}})
            QTest::addRow("L=%d", l) << l << c;
    }
    void continuationCounts()
    {
        QFETCH(int, length);
        QFETCH(int, continuations);
        QCOMPARE(replyContinuationCount(uint8_t(length)), continuations);
    }

    void replyCheck_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<int>("result");
        // ED^07^F6^00^12^34^56^78 = 14, so the checksum spans marker and length too; L = 7 counts
        // the bytes after the length byte, checksum included.
        QTest::newRow("worked example") << hex("ED 07 F6 00 12 34 56 78 14") << int(ReplyCheck::Ok);
        QTest::newRow("checksum covers marker and length") << hex("ED 03 A6 00 48") << int(ReplyCheck::Ok);
        // A5 is 03^A6^00, the XOR without the ED marker, so it must fail.
        QTest::newRow("checksum without marker is wrong") << hex("ED 03 A6 00 A5") << int(ReplyCheck::BadChecksum);
        QTest::newRow("flipped data bit") << hex("ED 07 F6 00 12 34 56 79 14") << int(ReplyCheck::BadChecksum);
        // L = 2 gives TooShort although 49 is the right XOR of ED 02 A6, so the length test wins
        // over the checksum.
        QTest::newRow("L = 2") << hex("ED 02 A6 49") << int(ReplyCheck::TooShort);
        QTest::newRow("L = 0") << hex("ED 00 00 00") << int(ReplyCheck::TooShort);
        // L = 9 promises one byte more than arrived; that case is reported as BadChecksum, not
        // TooShort.
        QTest::newRow("checksum beyond what arrived") << hex("ED 09 F6 00 12 34 56 78") << int(ReplyCheck::BadChecksum);
    }
    void replyCheck()
    {
        QFETCH(QByteArray, frame);
        QFETCH(int, result);
        QCOMPARE(int(checkReplyFrame(reinterpret_cast<const uint8_t *>(frame.constData()), std::size_t(frame.size()))),
                 result);
    }

    void deviceSideRoundTrip()
    {
        // Reply encoding is the inverse of the host's check.
        const QByteArray data = hex("12 34 56 78");
        const auto frame = encodeReplyFrame(0xF6, 0x00, reinterpret_cast<const uint8_t *>(data.constData()), 4);
        QCOMPARE(bytes(frame), hex("ED 07 F6 00 12 34 56 78 14"));
        const auto reports = splitReplyFrame(frame);
        QCOMPARE(int(reports.size()), 2);
        // The 9-byte reply needs the first report plus one continuation, which
        // replyContinuationCount(7) predicts.
        QCOMPARE(int(reports.size()) - 1, replyContinuationCount(frame[1]));

        // Command assembly is the inverse of splitting.
        const QByteArray payload = hex("1F C0") + QByteArray(64, '\x5A');
        // 2 + 64 data bytes give a 70-byte frame, exactly ten reports of seven bytes.
        const auto command = encodeCommandFrame(0xA1, reinterpret_cast<const uint8_t *>(payload.constData()),
                                                uint8_t(payload.size()));
        const auto pieces = splitCommandFrame(command);
        QCOMPARE(int(command.size()), 70);
        QCOMPARE(int(pieces.size()), 10);
        CommandAssembler assembler;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const auto state = assembler.feed(pieces[i]);
            // Every report but the last leaves the assembler Incomplete; only the tenth completes
            // it.
            QCOMPARE(state, i + 1 == pieces.size() ? CommandAssembler::State::Complete
                                                   : CommandAssembler::State::Incomplete);
        }
        QCOMPARE(assembler.command(), uint8_t(0xA1));
        QCOMPARE(bytes(assembler.data()), payload);
        QVERIFY(assembler.checksumOk());
    }

    void assemblerRejectsReportWithoutMarker()
    {
        CommandAssembler assembler;
        // The byte after the 01 is 00 rather than the EA marker, so the first report is refused.
        Report stray{0x01, 0x00, 0x00, 0x07};
        QCOMPARE(assembler.feed(stray), CommandAssembler::State::Invalid);
    }
};

QTEST_APPLESS_MAIN(TestFrameCodec)
#include "tst_framecodec.moc"
