/*
 * Builds command and reply frames with a trailing XOR checksum, cuts them into 8-byte reports,
 * counts reports from sizes and length bytes, checks assembled replies, and rebuilds command
 * frames from outgoing reports on the device side. The encoders, splitters and counters keep no
 * state. CommandAssembler keeps the partly collected frame, its expected size and a completion
 * flag between feed calls; a report fed after Complete starts a new frame.
 */
#include "codec/framecodec.h"

#include <algorithm>

namespace FrameCodec {

uint8_t xorChecksum(const uint8_t *bytes, std::size_t count)
{
    uint8_t sum = 0;
    for (std::size_t i = 0; i < count; ++i)
        sum ^= bytes[i];
    return sum;
}

std::vector<uint8_t> encodeCommandFrame(uint8_t command, const uint8_t *data, uint8_t n)
{
    // The frame is n + 4 bytes and the checksum covers the n + 3 bytes before it; for n = 66 that
    // is 70 bytes with length byte 68.
    std::vector<uint8_t> frame(std::size_t(n) + 4, 0);
    frame[0] = CommandMarker;
    frame[1] = uint8_t(n + 2);
    frame[2] = command;
    if (n != 0 && data)
        std::copy(data, data + n, frame.begin() + 3);
    frame[3 + n] = xorChecksum(frame.data(), std::size_t(n) + 3);
    return frame;
}

int commandReportCount(std::size_t frameSize)
{
    // Rounds up without floating point: 70 bytes gives (70 + 6) / 7 = 10 reports.
    return int((frameSize + PieceSize - 1) / PieceSize);
}

std::vector<Report> splitCommandFrame(const std::vector<uint8_t> &frame)
{
    std::vector<Report> reports;
    reports.reserve(std::size_t(commandReportCount(frame.size())));
    for (std::size_t at = 0; at < frame.size(); at += PieceSize) {
        Report report{};
        report[0] = ReportId;
        const std::size_t take = std::min<std::size_t>(PieceSize, frame.size() - at);
        std::copy_n(frame.begin() + std::ptrdiff_t(at), take, report.begin() + 1);
        reports.push_back(report);
    }
    return reports;
}

int replyContinuationCount(uint8_t lengthByte)
{
    // The first report carries 8 of the L + 2 frame bytes, so L - 6 bytes remain for
    // continuations; any L below 7 fits in the first report.
    if (lengthByte < 7)
        return 0;
    // L = 33 leaves 27 bytes, which is 4 continuations; L = 255 leaves 249 bytes, which is 32
    // continuations.
    return (lengthByte - 6 + ReportSize - 1) / ReportSize;
}

ReplyCheck checkReplyFrame(const uint8_t *frame, std::size_t available)
{
    if (available < 2)
        return ReplyCheck::TooShort;
    const uint8_t length = frame[1];
    if (length < 3)
        return ReplyCheck::TooShort;
    // A checksum position past the received bytes reports BadChecksum, not TooShort.
    if (std::size_t(length) + 2 > available)
        return ReplyCheck::BadChecksum;
    return xorChecksum(frame, std::size_t(length) + 1) == frame[length + 1] ? ReplyCheck::Ok
                                                                           : ReplyCheck::BadChecksum;
}

std::vector<uint8_t> encodeReplyFrame(uint8_t echo, uint8_t status, const uint8_t *data, std::size_t n)
{
    // The cap keeps L = n + 3 within one byte (252 + 3 = 255).
    n = std::min<std::size_t>(n, 252);
    std::vector<uint8_t> frame(n + 5, 0);
    frame[0] = ReplyMarker;
    frame[1] = uint8_t(n + 3);
    frame[2] = echo;
    frame[3] = status;
    if (n && data)
        std::copy(data, data + n, frame.begin() + 4);
    frame[n + 4] = xorChecksum(frame.data(), n + 4);
    return frame;
}

std::vector<Report> splitReplyFrame(const std::vector<uint8_t> &frame)
{
    std::vector<Report> reports;
    for (std::size_t at = 0; at < frame.size(); at += ReportSize) {
        Report report{};
        const std::size_t take = std::min<std::size_t>(ReportSize, frame.size() - at);
        std::copy_n(frame.begin() + std::ptrdiff_t(at), take, report.begin());
        reports.push_back(report);
    }
    return reports;
}

CommandAssembler::State CommandAssembler::feed(const Report &report)
{
    // A frame opens when none is open or the previous one completed; the expected size is the
    // length byte plus 2, so length 66 gives 68 bytes.
    if (m_complete || m_frame.empty()) {
        reset();
        if (report[0] != ReportId || report[1] != CommandMarker || report[2] < 2)
            return State::Invalid;
        m_expected = std::size_t(report[2]) + 2;
    } else if (report[0] != ReportId) {
        reset();
        return State::Invalid;
    }
    // Only the bytes still expected are taken, so the padding of the last report is ignored: for a
    // 68-byte frame, nine reports give 63 bytes and the tenth adds 5.
    const std::size_t take = std::min<std::size_t>(PieceSize, m_expected - m_frame.size());
    m_frame.insert(m_frame.end(), report.begin() + 1, report.begin() + 1 + std::ptrdiff_t(take));
    if (m_frame.size() < m_expected)
        return State::Incomplete;
    m_complete = true;
    return State::Complete;
}

std::vector<uint8_t> CommandAssembler::data() const
{
    // Drops the marker, the length and the command in front, and the checksum at the end.
    if (m_frame.size() < 4)
        return {};
    return std::vector<uint8_t>(m_frame.begin() + 3, m_frame.end() - 1);
}

bool CommandAssembler::checksumOk() const
{
    return m_frame.size() >= 4 && xorChecksum(m_frame.data(), m_frame.size() - 1) == m_frame.back();
}

void CommandAssembler::reset()
{
    m_frame.clear();
    m_expected = 0;
    m_complete = false;
}

} // namespace FrameCodec
