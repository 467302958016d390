// One HTTP/1.1 POST whose reply is taken within fixed bounds, for a service
// that may send anything.
//
// The request asks for the body as it is (Accept-Encoding: identity) and for
// the connection to close afterwards. The reply is read as it arrives, a
// piece at a time, and given up as soon as it leaves its bounds:
//   - each line (status, header, chunk size, trailer): at most MaxLineBytes,
//     not counting the LF or CR LF that ends it; a CR that no LF follows is
//     part of the line. The verdict is the same however the line is split
//     into reads, a CR and its LF in different reads included;
//   - the header: at most MaxHeaderLines lines, counting every line before
//     the final reply's status line (each interim reply's status line,
//     header lines and the blank line that ends them, and blank lines before
//     a status line), then the final reply's header lines and its chunk
//     trailer's lines. The final status line and the blank line that ends
//     the final header or trailer are not counted;
//   - a body in any content or transfer coding but identity and chunked
//     (gzip, deflate, ...) is refused when the header says so, before any of
//     it is read: nothing is ever inflated;
//   - the body: at most Limits::maxBodyBytes, by its Content-Length before it
//     arrives, else while it arrives;
//   - the whole exchange, from connecting to the last byte: Limits::timeoutMs.
// Nothing of the reply waits for the end of another part, so the event loop
// stays free whatever the service sends, and the deadline holds.
//
// Each post ends in exactly one of its two signals, from the event loop.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

class QAbstractSocket;
class QTimer;

class BoundedHttpPost : public QObject
{
    Q_OBJECT
public:
    static constexpr int MaxLineBytes = 8 * 1024;
    static constexpr int MaxHeaderLines = 100;

    struct Limits
    {
        qint64 maxBodyBytes = 0;
        int timeoutMs = 0;
    };

    // Why a post failed.
    enum class Failure {
        Network,     // no connection, or it broke off before the reply was whole
        Timeout,     // the deadline passed
        Malformed,   // not an HTTP reply, or a header beyond its bounds
        Encoded,     // a content or transfer coding other than identity or chunked
        TooLarge,    // a body beyond maxBodyBytes
    };
    Q_ENUM(Failure)

    using Headers = QList<QPair<QByteArray, QByteArray>>;

    // Sends at once. `url` must be http or https.
    BoundedHttpPost(const QUrl &url, const Headers &headers, const QByteArray &body, const Limits &limits,
                    QObject *parent = nullptr);
    ~BoundedHttpPost() override;

signals:
    // A whole reply: its status code and reason phrase, and its body.
    void replied(int status, const QString &reason, const QByteArray &body);
    // `detail`: the socket's own description for Network, else for the log.
    void failed(BoundedHttpPost::Failure failure, const QString &detail);

private:
    enum class Phase { StatusLine, Header, Body, ChunkSize, ChunkData, ChunkEnd, Trailer, Done };

    void onReadyRead();
    void onDisconnected();
    // Stops the deadline and the socket and drops what was buffered; false
    // when the exchange had ended already.
    bool end();
    void fail(Failure failure, const QString &detail);
    void finish();
    // Takes one line (without its line end) from m_pending; false when no
    // whole line is there yet. A line beyond MaxLineBytes fails the post, as
    // soon as what has come of it is beyond.
    bool takeLine(QByteArray &line);
    bool countHeaderLine();
    bool isInterim() const { return m_status >= 100 && m_status < 200; }
    bool headerLine(const QByteArray &line);
    bool headerEnded();
    bool takeBody(qint64 bytes);

    QAbstractSocket *m_socket = nullptr;
    QTimer *m_deadline = nullptr;
    Limits m_limits;
    Phase m_phase = Phase::StatusLine;
    QByteArray m_pending;   // read; what lies before m_at is used
    int m_at = 0;
    int m_scanned = 0;      // m_pending holds no line end between m_at and here
    int m_headerLines = 0;
    int m_status = 0;
    QString m_reason;
    qint64 m_contentLength = -1;   // -1: none given
    bool m_chunked = false;
    qint64 m_chunkLeft = 0;
    QByteArray m_body;
    bool m_ended = false;
};
