/*
 * Sends one HTTP/1.1 POST over a plain or TLS socket and parses the reply incrementally, within a
 * deadline and limits on line length, header lines and body size. The constructor builds the whole
 * request and writes it once the socket is connected or encrypted; the connection itself is
 * started from the event loop. onReadyRead appends new bytes to m_pending and walks the phases:
 * status line, header, then either a plain body or chunk size, data, end and trailer. takeLine and
 * takeBody consume bytes from m_at. Every outcome passes through end(), so replied or failed is
 * emitted at most once.
 */
#include "boundedhttppost.h"

#include <QLoggingCategory>
#include <QTcpSocket>
#include <QTimer>
#ifndef QT_NO_SSL
#include <QSslSocket>
#endif

Q_DECLARE_LOGGING_CATEGORY(lcUpdateService)

namespace {
// What the socket holds of the reply at most before it is taken.
constexpr qint64 ReadBufferBytes = 64 * 1024;

bool isDecimal(const QByteArray &text)
{
    // At most 18 digits keeps toLongLong within qint64, whose maximum has 19. An empty text and
    // any sign or space are refused.
    if (text.isEmpty() || text.size() > 18)
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// The host as a Host header names it: an IPv6 address in brackets, the port
// when the URL gives one.
QByteArray hostHeader(const QUrl &url)
{
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    if (url.port() != -1)
        host += ':' + QByteArray::number(url.port());
    return host;
}
} // namespace

BoundedHttpPost::BoundedHttpPost(const QUrl &url, const Headers &headers, const QByteArray &body,
                                 const Limits &limits, QObject *parent)
    : QObject(parent), m_deadline(new QTimer(this)), m_limits(limits)
{
    const bool secure = url.scheme() == QLatin1String("https");
#ifndef QT_NO_SSL
    if (secure)
        m_socket = new QSslSocket(this);
#endif
    if (!m_socket)
        m_socket = new QTcpSocket(this);
    m_socket->setReadBufferSize(ReadBufferBytes);

    QByteArray path = url.path(QUrl::FullyEncoded).toLatin1();
    if (path.isEmpty())
        path = "/";
    if (url.hasQuery())
        path += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    QByteArray request = "POST " + path + " HTTP/1.1\r\nHost: " + hostHeader(url) + "\r\n";
    for (const auto &header : headers)
        request += header.first + ": " + header.second + "\r\n";
    // Connection: close lets a reply without a length end at the close, which onDisconnected
    // accepts. Identity matches headerLine, which refuses any other coding.
    request += "Content-Length: " + QByteArray::number(body.size())
               + "\r\nAccept-Encoding: identity\r\nConnection: close\r\n\r\n" + body;

    // The lambda holds its own copy of the request. It is written on encrypted for TLS and on
    // connected otherwise, so nothing goes out before a TLS handshake ends.
    auto send = [this, request] { m_socket->write(request); };
#ifndef QT_NO_SSL
    if (auto *ssl = qobject_cast<QSslSocket *>(m_socket))
        connect(ssl, &QSslSocket::encrypted, this, send);
    else
#endif
        connect(m_socket, &QAbstractSocket::connected, this, send);
    connect(m_socket, &QIODevice::readyRead, this, &BoundedHttpPost::onReadyRead);
    connect(m_socket, &QAbstractSocket::disconnected, this, &BoundedHttpPost::onDisconnected);
    connect(m_socket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        // A close is a normal end for a body that runs to the close.
        if (error != QAbstractSocket::RemoteHostClosedError)
            fail(Failure::Network, m_socket->errorString());
    });

    m_deadline->setSingleShot(true);
    connect(m_deadline, &QTimer::timeout, this, [this] { fail(Failure::Timeout, QStringLiteral("deadline")); });
    // The deadline covers the whole exchange from construction, connecting included.
    m_deadline->start(m_limits.timeoutMs);

    // Connecting from the event loop: no signal comes before the caller
    // has connected its own.
    const QString host = url.host();
    const quint16 port = quint16(url.port(secure ? 443 : 80));
    QMetaObject::invokeMethod(
        this,
        [this, host, port, secure] {
            // If the reply has already ended, for example by the deadline, the queued call starts
            // no connection.
            if (m_ended)
                return;
#ifndef QT_NO_SSL
            if (auto *ssl = qobject_cast<QSslSocket *>(m_socket)) {
                ssl->connectToHostEncrypted(host, port);
                return;
            }
#endif
            Q_UNUSED(secure)
            m_socket->connectToHost(host, port);
        },
        Qt::QueuedConnection);
}

BoundedHttpPost::~BoundedHttpPost()
{
    // Destruction emits neither signal: the socket's signals to this object are cut before abort.
    m_ended = true;
    m_socket->disconnect(this);
    m_socket->abort();
}

bool BoundedHttpPost::end()
{
    // The single gate for outcomes: only the first call returns true, so fail and finish together
    // emit only once.
    if (m_ended)
        return false;
    m_ended = true;
    m_phase = Phase::Done;
    m_deadline->stop();
    m_socket->disconnect(this);
    m_socket->abort();
    // Only the input buffer is dropped; m_body is kept for finish to emit.
    m_pending.clear();
    m_at = 0;
    return true;
}

void BoundedHttpPost::fail(Failure failure, const QString &detail)
{
    if (!end())
        return;
    m_body.clear();
    qCDebug(lcUpdateService).noquote() << "reply given up:" << failure << detail;
    emit failed(failure, detail);
}

void BoundedHttpPost::finish()
{
    if (!end())
        return;
    emit replied(m_status, m_reason, m_body);
}

bool BoundedHttpPost::takeLine(QByteArray &line)
{
    // Searching from m_scanned skips bytes already searched in earlier reads. When no LF is found,
    // the whole buffer is marked as searched.
    const int end = m_pending.indexOf('\n', qMax(m_at, m_scanned));
    if (end < 0)
        m_scanned = m_pending.size();
    // The line so far, without a CR last: that CR ends the line when an LF
    // follows it, and is counted once any other byte does.
    const int lineEnd = end < 0 ? m_pending.size() : end;
    int length = lineEnd - m_at;
    if (length > 0 && m_pending.at(lineEnd - 1) == '\r')
        --length;
    // The limit is also checked on an unfinished line, so a line with no LF fails as soon as it
    // exceeds MaxLineBytes.
    if (length > MaxLineBytes) {
        fail(Failure::Malformed, QStringLiteral("a line longer than %1 bytes").arg(MaxLineBytes));
        return false;
    }
    if (end < 0)
        return false;
    // For pending "HTTP/1.1 200 OK" followed by CR LF, with m_at at 0, end is 16. The line is its
    // 15 bytes without the CR, and m_at moves to 17.
    line = m_pending.mid(m_at, length);
    m_at = end + 1;
    return true;
}

bool BoundedHttpPost::countHeaderLine()
{
    if (++m_headerLines <= MaxHeaderLines)
        return true;
    fail(Failure::Malformed, QStringLiteral("more than %1 header lines").arg(MaxHeaderLines));
    return false;
}

bool BoundedHttpPost::headerLine(const QByteArray &line)
{
    if (!countHeaderLine())
        return false;
    if (line.startsWith(' ') || line.startsWith('\t'))
        return true;   // the continuation of a folded value: none that is read here
    const int colon = line.indexOf(':');
    // No colon, or a colon at position 0 (an empty name), is malformed.
    if (colon <= 0) {
        fail(Failure::Malformed, QStringLiteral("a header line without a name"));
        return false;
    }
    const QByteArray name = line.left(colon).trimmed().toLower();
    const QByteArray value = line.mid(colon + 1).trimmed();
    if (name == "content-length") {
        // Repeated Content-Length headers must agree. A length over maxBodyBytes fails here,
        // before any body byte arrives.
        if (!isDecimal(value) || (m_contentLength >= 0 && m_contentLength != value.toLongLong())) {
            fail(Failure::Malformed, QStringLiteral("a bad Content-Length"));
            return false;
        }
        m_contentLength = value.toLongLong();
        if (m_contentLength > m_limits.maxBodyBytes) {
            fail(Failure::TooLarge, QStringLiteral("Content-Length %1").arg(m_contentLength));
            return false;
        }
    } else if (name == "transfer-encoding" || name == "content-encoding") {
        // Chunked is accepted only in Transfer-Encoding, and identity and empty entries are
        // ignored. Anything else, such as gzip, fails as Encoded with up to 80 bytes of the value.
        for (const QByteArray &coding : value.toLower().split(',')) {
            const QByteArray trimmed = coding.trimmed();
            if (trimmed == "chunked" && name == "transfer-encoding") {
                m_chunked = true;
            } else if (!trimmed.isEmpty() && trimmed != "identity") {
                fail(Failure::Encoded, QString::fromLatin1(name + ": " + value.left(80)));
                return false;
            }
        }
    }
    return true;
}

bool BoundedHttpPost::headerEnded()
{
    if (isInterim()) {
        // An interim reply: the real one follows. Its blank line counts
        // toward the header's lines, as all of it does.
        if (!countHeaderLine())
            return false;
        // The length and chunking are reset for the next reply's own header; m_headerLines is not
        // reset.
        m_phase = Phase::StatusLine;
        m_contentLength = -1;
        m_chunked = false;
        return true;
    }
    if (m_chunked) {
        m_contentLength = -1;
        m_phase = Phase::ChunkSize;
    } else {
        m_phase = Phase::Body;
        // A zero length finishes at once, since no body bytes will come to trigger it.
        if (m_contentLength == 0)
            finish();
    }
    return !m_ended;
}

bool BoundedHttpPost::takeBody(qint64 bytes)
{
    // The limit is checked before appending, so m_body never exceeds maxBodyBytes.
    if (m_body.size() + bytes > m_limits.maxBodyBytes) {
        fail(Failure::TooLarge, QStringLiteral("more than %1 bytes").arg(m_limits.maxBodyBytes));
        return false;
    }
    m_body.append(m_pending.constData() + m_at, int(bytes));
    m_at += int(bytes);
    return true;
}

void BoundedHttpPost::onReadyRead()
{
    if (m_ended)
        return;
    // What earlier reads left, then what has come: the work per read is
    // linear in what it holds.
    m_pending.remove(0, m_at);
    m_scanned = qMax(0, m_scanned - m_at);
    m_at = 0;
    m_pending += m_socket->readAll();
    QByteArray line;
    while (!m_ended) {
        switch (m_phase) {
        case Phase::StatusLine: {
            if (!takeLine(line))
                return;
            if (line.isEmpty()) {   // blank lines before a status line are passed over
                if (!countHeaderLine())
                    return;
                break;
            }
            const QList<QByteArray> parts = line.split(' ');
            if (!line.startsWith("HTTP/1.") || parts.size() < 2 || parts.at(1).size() != 3
                || !isDecimal(parts.at(1))) {
                fail(Failure::Malformed, QStringLiteral("no HTTP status line"));
                return;
            }
            m_status = parts.at(1).toInt();
            // For "HTTP/1.1 200 OK" the status is 200. The reason starts after the version, a
            // space, three digits and a space, giving OK.
            m_reason = QString::fromLatin1(line.mid(parts.at(0).size() + 5).trimmed());
            if (isInterim() && !countHeaderLine())
                return;
            m_phase = Phase::Header;
            break;
        }
        case Phase::Header:
            if (!takeLine(line))
                return;
            if (line.isEmpty() ? !headerEnded() : !headerLine(line))
                return;
            break;
        case Phase::Body: {
            // With Content-Length 10, 4 bytes already held and 20 pending, 6 are taken, the reply
            // finishes and the rest is ignored. Without a length, everything pending is taken
            // until the close.
            qint64 bytes = m_pending.size() - m_at;
            if (m_contentLength >= 0)
                bytes = qMin(bytes, m_contentLength - m_body.size());
            if (bytes == 0 || !takeBody(bytes))
                return;
            if (m_contentLength >= 0 && m_body.size() == m_contentLength)
                finish();
            break;
        }
        case Phase::ChunkSize: {
            if (!takeLine(line))
                return;
            const int extensions = line.indexOf(';');
            const QByteArray size = (extensions < 0 ? line : line.left(extensions)).trimmed();
            // At most 15 hex digits (60 bits) fit in qint64, and an empty size fails because the
            // conversion reports not ok. For 1a;ext=v the extension is dropped and the size is 26.
            bool ok = size.size() <= 15;
            const qint64 length = ok ? size.toLongLong(&ok, 16) : 0;
            if (!ok || length < 0) {
                fail(Failure::Malformed, QStringLiteral("a bad chunk size"));
                return;
            }
            // A chunk that would take the body past the limit fails before its data arrives.
            if (m_body.size() + length > m_limits.maxBodyBytes) {
                fail(Failure::TooLarge, QStringLiteral("a chunk beyond %1 bytes").arg(m_limits.maxBodyBytes));
                return;
            }
            m_chunkLeft = length;
            m_phase = length == 0 ? Phase::Trailer : Phase::ChunkData;
            break;
        }
        case Phase::ChunkData: {
            const qint64 bytes = qMin(qint64(m_pending.size() - m_at), m_chunkLeft);
            if (bytes == 0 || !takeBody(bytes))
                return;
            m_chunkLeft -= bytes;
            if (m_chunkLeft == 0)
                m_phase = Phase::ChunkEnd;
            break;
        }
        case Phase::ChunkEnd:
            if (!takeLine(line))
                return;
            // The line after a chunk's data must be empty: it is the line end that closes the
            // chunk.
            if (!line.isEmpty()) {
                fail(Failure::Malformed, QStringLiteral("a chunk without its line end"));
                return;
            }
            m_phase = Phase::ChunkSize;
            break;
        case Phase::Trailer:
            if (!takeLine(line))
                return;
            // Trailer lines go through headerLine, so they count toward MaxHeaderLines and are
            // checked like header fields.
            if (line.isEmpty())
                finish();
            else if (!headerLine(line))
                return;
            break;
        case Phase::Done:
            return;
        }
    }
}

void BoundedHttpPost::onDisconnected()
{
    // Parses whatever is left unread before deciding the outcome.
    onReadyRead();
    if (m_ended)
        return;
    // Only a body without a length or chunks ends with the connection.
    if (m_phase == Phase::Body && m_contentLength < 0) {
        finish();
        return;
    }
    // A header cut short, or a body short of its Content-Length or last chunk, fails as Network.
    fail(Failure::Network, m_socket->errorString());
}
