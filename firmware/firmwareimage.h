// A firmware image file as the flashing procedure sees it: a raw flash image
// whose last bytes tell its kind and carry the profile block the device
// checks. Pure: no I/O, no device.
//
// Trailer, for an image of N bytes:
//   loader-region image  N is 3072, 4096 or 8192, bytes N-12..N-8 are 7B 6A 6B CA FA
//   application image    any other N, bytes N-16 and N-15 are 7B 6A
//   J2734 image          an application image whose profile block is the J2734 marker
//   profile block        the 10 bytes N-14..N-5 (in a J2734 image: the marker itself)
// A large image is an application image of more than 64 KiB: it is written in
// 64 KiB banks.
//
// The protocol has no signature and no checksum over the image: the checks
// below are all that stands between a wrong file and the device's flash.
#pragma once

#include <QByteArray>
#include <QString>

class FirmwareImage
{
public:
    enum class Kind {
        Invalid,        // no kind marker (or too short to hold one)
        LoaderRegion,
        Application,
        J2734,
    };

    // Why an image is refused; Accepted when it may be flashed.
    enum class Verdict {
        Accepted,
        MissingMarker,     // no kind marker where the size says it must be
        TooSmall,          // fewer than 64 bytes: not one whole block
        NotWholeBlocks,    // the size is not a multiple of 64
        TooLarge,          // more than 16 MiB: beyond the 256 banks a bank byte selects
        NotAFile,          // not a regular file (a pipe, a device): never read
    };

    static constexpr int BlockSize = 64;
    static constexpr int BankSize = 64 * 1024;
    static constexpr int ProfileSize = 10;
    static constexpr qint64 MaxSize = 16 * 1024 * 1024;

    FirmwareImage() = default;
    explicit FirmwareImage(QByteArray bytes);

    const QByteArray &bytes() const { return m_bytes; }
    int size() const { return m_bytes.size(); }
    Kind kind() const { return m_kind; }
    bool isLoaderRegion() const { return m_kind == Kind::LoaderRegion; }
    bool isJ2734() const { return m_kind == Kind::J2734; }
    bool isApplication() const { return m_kind == Kind::Application || m_kind == Kind::J2734; }
    // An application image (J2734 or not) of more than 64 KiB.
    bool isLarge() const { return isApplication() && size() > BankSize; }
    // The 10 bytes N-14..N-5; empty when the image is shorter than 16 bytes.
    QByteArray profile() const;
    // Whole 64-byte blocks.
    int blockCount() const { return size() / BlockSize; }
    const uint8_t *block(int index) const;

    Verdict verdict() const { return m_verdict; }
    bool isAccepted() const { return m_verdict == Verdict::Accepted; }
    // The reason for a refusal, for the user ("" when accepted).
    QString verdictText() const { return verdictText(m_verdict); }
    static QString verdictText(Verdict verdict);

    // Sizes that are always loader-region images.
    static bool isLoaderRegionSize(qint64 size);
    // A size that can never be accepted, whatever the content (to refuse a
    // file before reading it).
    static bool isTooLarge(qint64 size) { return size > MaxSize; }

    // Builds an image of `size` bytes of the given kind: content derived from
    // `seed`, the kind's marker and (outside J2734) `profile` in the trailer.
    // For the stand-in service and tests; `size` must leave room for the
    // trailer (at least 16 bytes).
    static QByteArray build(int size, Kind kind, const QByteArray &profile, quint32 seed);

    static const QByteArray &loaderRegionMarker();
    static const QByteArray &applicationMarker();
    static const QByteArray &j2734Marker();

private:
    QByteArray m_bytes;
    Kind m_kind = Kind::Invalid;
    Verdict m_verdict = Verdict::TooSmall;
};
