// Frame codec of the device link: pure functions from a command to its
// feature reports and from reports to a reply, in both directions (host and
// device side). No I/O, no Qt widgets.
//
// Command frame (host to device), n + 4 bytes for n data bytes:
//   EA | n+2 | command | data[n] | XOR of all bytes before it
// Reply frame (device to host), L + 2 bytes:
//   ED | L | echoed command | status | data[L-3] | XOR of bytes 0..L
//
// Every report is an 8-byte feature report with report ID 1. An outgoing
// report is 0x01 followed by the next 7 frame bytes (the last one padded with
// zeros); an incoming report is 8 frame bytes, without a report-ID byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace FrameCodec {

constexpr uint8_t CommandMarker = 0xEA;
constexpr uint8_t ReplyMarker = 0xED;
constexpr uint8_t ReportId = 0x01;
constexpr int ReportSize = 8;          // bytes of one feature report
constexpr int PieceSize = 7;           // command-frame bytes carried per outgoing report
constexpr int MaxCommandData = 253;    // the length byte must hold n + 2
constexpr int MaxReplyReports = 33;    // L = 255: the first report and 32 continuations
constexpr int ReplyFrameCapacity = 300;

using Report = std::array<uint8_t, ReportSize>;

// XOR of `count` bytes starting at `bytes`.
uint8_t xorChecksum(const uint8_t *bytes, std::size_t count);

// The command frame for `command` with `n` data bytes. `data` is read only
// when n is not 0 and it is not null (otherwise the data bytes are zero).
std::vector<uint8_t> encodeCommandFrame(uint8_t command, const uint8_t *data, uint8_t n);

// Number of outgoing reports a frame of `frameSize` bytes needs: ceil(size / 7).
int commandReportCount(std::size_t frameSize);

// The outgoing reports of a frame: each 0x01 followed by 7 frame bytes,
// the last one zero-filled.
std::vector<Report> splitCommandFrame(const std::vector<uint8_t> &frame);

// Number of continuation reports that follow the first report of a reply
// whose length byte is L: ceil((L - 6) / 8) when L >= 7, else 0.
int replyContinuationCount(uint8_t lengthByte);

enum class ReplyCheck {
    Ok,
    TooShort,     // L < 3: no room for the echoed command and the status
    BadChecksum,  // XOR of bytes 0..L differs from byte L+1
};

// Checks an assembled reply frame. `frame` holds at least `available` bytes,
// starting with the marker; bytes not received count as missing (a checksum
// position past `available` fails).
ReplyCheck checkReplyFrame(const uint8_t *frame, std::size_t available);

// ---- Device side (used by the simulated devices and by tests) ----

// The reply frame ED L echo status data XOR, with L = data size + 3.
// Data beyond 252 bytes are cut off (L is one byte).
std::vector<uint8_t> encodeReplyFrame(uint8_t echo, uint8_t status, const uint8_t *data, std::size_t n);

// Cuts a reply frame into 8-byte incoming reports, the last one zero-filled.
std::vector<Report> splitReplyFrame(const std::vector<uint8_t> &frame);

// Collects the 7-byte pieces of outgoing reports into a command frame.
class CommandAssembler
{
public:
    enum class State { Incomplete, Complete, Invalid };

    // Feeds one outgoing report (0x01 + 7 frame bytes). A report that does
    // not start a frame with the marker while no frame is open is Invalid.
    State feed(const Report &report);

    // After Complete: the frame's command, data and whether its checksum held.
    uint8_t command() const { return m_frame.size() > 2 ? m_frame[2] : 0; }
    std::vector<uint8_t> data() const;
    bool checksumOk() const;
    const std::vector<uint8_t> &frame() const { return m_frame; }

    void reset();

private:
    std::vector<uint8_t> m_frame;
    std::size_t m_expected = 0;
    bool m_complete = false;
};

} // namespace FrameCodec
