// The firmware-update service's wire form, through the client and the
// stand-in service (127.0.0.1 only), the forms of HTTP reply the client
// takes and those it refuses, the service settings and the runner.
#include "common/logcapture.h"
#include "firmware/boundedhttppost.h"
#include "firmware/firmwareimage.h"
#include "firmware/updateserviceclient.h"
#include "firmware/updateservicesettings.h"
#include "tools/updateservice/standinupdateservice.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest>

// Registering these enums with the metatype system lets them be QFETCH data columns and lets spied
// failed() arguments be read back with value<>().
Q_DECLARE_METATYPE(StandInUpdateService::Fault)
Q_DECLARE_METATYPE(BoundedHttpPost::Failure)

namespace {
// Every wait in the file uses this as its upper limit, so a reply that never comes fails a check
// instead of blocking the run. failures() sets the client's own 500 ms timeout so that the
// client's verdict comes first.
constexpr int ReplyGuardMs = 20000;   // only against a hang

// The client's debug lines while it lives (and none of the others, which
// stay off).
class ServiceLog : public LogCapture
{
public:
    ServiceLog() : LogCapture(QStringLiteral("orvane.updateservice"))
    {
        // The rules are process-wide. A later rule overrides an earlier one for the categories it
        // matches, so only the update service's debug lines are switched back on.
        QLoggingCategory::setFilterRules(QStringLiteral("orvane.*.debug=false\norvane.updateservice.debug=true"));
    }
    // Puts back exactly the rules initTestCase sets, so tests outside a ServiceLog run with the
    // client's debug lines off.
    ~ServiceLog() { QLoggingCategory::setFilterRules(QStringLiteral("orvane.*.debug=false")); }

    // The lines that begin with `start`.
    QStringList startingWith(const QString &start) const
    {
        // The lines are scanned in their logged order, and that order is kept. With no match the
        // list is empty.
        QStringList found;
        for (const QString &line : lines()) {
            if (line.startsWith(start))
                found << line;
        }
        return found;
    }
};

// Starts from a default UpdateServiceSettings and sets only the endpoint and the namespace. An
// unparsable endpoint gives an invalid QUrl here rather than an error, and isValid() is what
// judges it.
UpdateServiceSettings settingsFor(const QString &endpoint, const QString &ns)
{
    UpdateServiceSettings settings;
    settings.endpoint = QUrl(endpoint);
    settings.serviceNamespace = ns;
    return settings;
}
// Answers the first request on 127.0.0.1 with the given bytes, all at once
// or in small pieces (a byte each for a short reply), then closes (or keeps
// the connection open). `peer` is the connection, for a test that writes
// the reply itself.
class ScriptedHttpServer : public QTcpServer
{
public:
    ScriptedHttpServer(const QByteArray &reply, bool byteByByte, bool close)
    {
        // Port 0 lets the system choose a free port, and url() and serverPort() report it. A
        // failed listen shows up as isListening() being false, which each test checks.
        listen(QHostAddress::LocalHost, 0);
        // Each new connection replaces peer. request and answered are shared by all connections,
        // so only one request, across all of them, ever gets the reply.
        connect(this, &QTcpServer::newConnection, this, [this, reply, byteByByte, close] {
            QTcpSocket *socket = nextPendingConnection();
            // This turns off write coalescing, so each small write goes out at once. Both the
            // byte-by-byte pieces and the reads that httpLineBoundInAnySplit times rely on that.
            socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            peer = socket;
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket, reply, byteByByte, close] {
                // The request can arrive over several reads, so bytes are appended until the
                // headers and the body are all in.
                request += socket->readAll();
                const int end = request.indexOf("\r\n\r\n");
                const int at = request.indexOf("Content-Length: ");
                // The server keeps waiting while the blank line ending the headers has not come,
                // and it never answers a request that has no Content-Length. Once it has answered,
                // later bytes are still appended to request but get no second reply.
                if (end < 0 || at < 0 || answered)
                    return;
                // The 16 skips "Content-Length: ", and the 4 is the CR LF CR LF. For the expected
                // request in httpReplyForms ("Content-Length: 4", body "<x/>"), this waits until
                // request.size() reaches end + 4 + 4.
                if (request.size() < end + 4 + request.mid(at + 16, request.indexOf('\r', at) - at - 16).toInt())
                    return;
                // The flag is set before writing so that a later readyRead cannot reply twice.
                // httpLineBoundInAnySplit polls it to learn that the whole request is in.
                answered = true;
                if (!byteByByte) {
                    // With an empty reply and close false (the "silent" row), nothing is written
                    // and the connection stays open, so only the post's own deadline can end the
                    // exchange.
                    socket->write(reply);
                    if (close)
                        socket->disconnectFromHost();
                    return;
                }
                // Some 200 pieces at most, so that a long reply does not
                // outlast the deadline.
                const int piece = qMax(1, reply.size() / 200);
                // The timer is parented to the socket, so it is deleted with the connection.
                auto *timer = new QTimer(socket);
                // sent is this lambda's own running count of bytes written. mid() clamps the last
                // piece: with 1001 bytes in pieces of 5, the tick at sent = 1000 writes a single
                // byte.
                connect(timer, &QTimer::timeout, socket, [socket, timer, reply, close, piece, sent = 0]() mutable {
                    if (sent < reply.size()) {
                        socket->write(reply.mid(sent, piece));
                        sent += piece;
                        socket->flush();
                    } else {
                        // The close comes only on the tick after the last piece, so it can never
                        // overtake the reply's tail.
                        timer->stop();
                        if (close)
                            socket->disconnectFromHost();
                    }
                });
                timer->start(1);
            });
        });
    }
    // The path matches the one the post's request line is compared against in httpReplyForms.
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/VersionFile.asmx").arg(serverPort())); }

    // Every byte received on any connection, request headers and body included.
    QByteArray request;
    bool answered = false;
    // Stays null until a client connects. It is a raw pointer to a socket owned by the server.
    QTcpSocket *peer = nullptr;
};
} // namespace

// QTest runs the private slots in the order they are declared, and each slot named X_data supplies
// the rows for X.
class TestUpdateService : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void wireForm_data();
    void wireForm();
    void fileNamesFromVersionText_data();
    void fileNamesFromVersionText();
    void latestAnswersZero();
    void failures_data();
    void failures();
    void faultTextCut_data();
    void faultTextCut();
    void httpReplyForms_data();
    void httpReplyForms();
    void httpLineBoundInAnySplit_data();
    void httpLineBoundInAnySplit();

    void settings_data();
    void settings();

    void runnerListensAndServes();
    void runnerWritesAnImage();
};

void TestUpdateService::initTestCase()
{
    // These are the same rules ServiceLog's destructor restores, so debug output stays off unless
    // a ServiceLog is alive.
    QLoggingCategory::setFilterRules(QStringLiteral("orvane.*.debug=false"));
    qRegisterMetaType<BoundedHttpPost::Failure>();   // for the spies on failed()
}

void TestUpdateService::wireForm_data()
{
    // A row with a namespace other than the default shows that the client takes the namespace from
    // its settings.
    QTest::addColumn<QString>("ns");
    QTest::newRow("default namespace") << UpdateServiceSettings::DefaultNamespace;
    QTest::newRow("namespace from the settings") << QStringLiteral("urn:orvane:firmware/");
}

void TestUpdateService::wireForm()
{
    QFETCH(QString, ns);
    StandInUpdateService service(ns);
    QVERIFY(service.start(0));
    // The client and the service are given the same namespace. failures() covers the case where
    // they differ.
    UpdateServiceClient client(settingsFor(service.endpointUrl(), ns));

    QSignalSpy counts(&client, &UpdateServiceClient::versionCountReady);
    QSignalSpy countFailures(&client, &UpdateServiceClient::versionCountFailed);
    // The log starts after the spies but before the first request, so the count's reply line is
    // captured.
    ServiceLog log;
    client.requestVersionCount(QStringLiteral("KB1.00//RGB1.00"));
    QVERIFY(counts.wait(ReplyGuardMs));
    // The expected 2 matches the two non-empty parts of the version text.
    QCOMPARE(counts.first().first().toInt(), 2);
    QVERIFY(countFailures.isEmpty());
    // The count's reply, as it came, in the log.
    const QStringList replies = log.startingWith(QStringLiteral("strxml: "));
    QCOMPARE(replies.size(), 1);
    // Only the element's tail is matched, so whatever namespace prefix the reply carries does not
    // matter.
    QVERIFY2(replies.first().contains(QStringLiteral("GetNewVersionNumResult>2</")), qPrintable(replies.first()));

    QSignalSpy files(&client, &UpdateServiceClient::fileReady);
    // The file name is the part with its first character replaced by L and ".bin" appended:
    // "KB1.00" becomes "LB1.00.bin".
    client.requestFile(QStringLiteral("KB1.00"));
    QVERIFY(files.wait(ReplyGuardMs));
    QCOMPARE(files.first().at(0).toString(), QStringLiteral("LB1.00.bin"));
    const QByteArray content = files.first().at(1).toByteArray();
    QCOMPARE(content, StandInUpdateService::imageFor(QStringLiteral("LB1.00.bin")));
    // A file's reply is the file: not logged.
    QCOMPARE(log.startingWith(QStringLiteral("strxml: ")).size(), 1);
    const FirmwareImage image(content);
    QVERIFY(image.isAccepted());
    QCOMPARE(image.size(), 64 * 1024);

    // The requests are recorded in the order sent: the count first, then the file.
    const QList<StandInUpdateService::Request> requests = service.requests();
    QCOMPARE(requests.size(), 2);
    const QStringList methods = {QStringLiteral("GetNewVersionNum"), QStringLiteral("DownMonitoringNewFile")};
    const QStringList arguments = {QStringLiteral("VersionName"), QStringLiteral("FileVersionName")};
    const QStringList values = {QStringLiteral("KB1.00//RGB1.00"), QStringLiteral("LB1.00.bin")};
    for (int i = 0; i < 2; ++i) {
        const StandInUpdateService::Request &request = requests[i];
        QCOMPARE(request.path, QStringLiteral("/VersionFile.asmx"));
        QCOMPARE(request.method, methods[i]);
        QCOMPARE(request.methodNamespace, ns);
        // The SOAPAction is the namespace followed by the method name, with nothing between them.
        // With the second row that is "urn:orvane:firmware/GetNewVersionNum", so the namespace's
        // trailing slash is part of the value.
        QCOMPARE(request.soapAction, (ns + methods[i]).toUtf8());
        QCOMPARE(request.argumentName, arguments[i]);
        // The argument element carries no namespace of its own.
        QVERIFY2(request.argumentNamespace.isEmpty(), qPrintable(request.argumentNamespace));
        // The file request sends the derived file name, not the part it was given.
        QCOMPARE(request.value, values[i]);
    }
}

void TestUpdateService::fileNamesFromVersionText_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QStringList>("names");
    // Parts are split at '/', empty parts are dropped, and order is kept. "K" alone gives "L.bin",
    // and empty text gives no names.
    QTest::newRow("three parts") << "K1.02/W1.03/R1.00" << QStringList{"L1.02.bin", "L1.03.bin", "L1.00.bin"};
    QTest::newRow("empty middle part") << "K1.02//R1.00" << QStringList{"L1.02.bin", "L1.00.bin"};
    QTest::newRow("one-character part") << "K/W1.03/" << QStringList{"L.bin", "L1.03.bin"};
    QTest::newRow("empty") << "" << QStringList{};
}

void TestUpdateService::fileNamesFromVersionText()
{
    QFETCH(QString, version);
    QFETCH(QStringList, names);
    QStringList made;
    for (const QString &part : UpdateServiceClient::downloadParts(version))
        made << UpdateServiceClient::fileNameForPart(part);
    QCOMPARE(made, names);
}

void TestUpdateService::latestAnswersZero()
{
    StandInUpdateService service;
    // In this mode the service reports no newer version. A count of 0 still arrives through
    // versionCountReady and is not treated as a failure.
    service.setLatest(true);
    QVERIFY(service.start(0));
    UpdateServiceClient client(settingsFor(service.endpointUrl(), service.serviceNamespace()));
    QSignalSpy counts(&client, &UpdateServiceClient::versionCountReady);
    client.requestVersionCount(QStringLiteral("KB1.00/RF1.00"));
    QVERIFY(counts.wait(ReplyGuardMs));
    QCOMPARE(counts.first().first().toInt(), 0);
}

void TestUpdateService::failures_data()
{
    QTest::addColumn<StandInUpdateService::Fault>("fault");
    // An empty value makes the test use the service's own namespace, so only the "other namespace"
    // row has a mismatch.
    QTest::addColumn<QString>("clientNamespace");   // empty: the service's
    QTest::addColumn<bool>("serviceRunning");
    QTest::addColumn<bool>("countFails");
    QTest::addColumn<bool>("fileFails");

    using F = StandInUpdateService::Fault;
    QTest::newRow("SOAP fault") << F::Fault << QString() << true << true << true;
    // A count that is not a number fails only the count, and Base64 that cannot be decoded fails
    // only the file. Every other fault fails both.
    QTest::newRow("count not a number") << F::BadCount << QString() << true << true << false;
    QTest::newRow("file not Base64") << F::BadBase64 << QString() << true << false << true;
    QTest::newRow("no result element") << F::NoResult << QString() << true << true << true;
    QTest::newRow("never answers") << F::NoAnswer << QString() << true << true << true;
    QTest::newRow("other namespace") << F::None << QStringLiteral("http://example.invalid/other/") << true << true
                                     << true;
    QTest::newRow("nothing listening") << F::None << QString() << false << true << true;
}

void TestUpdateService::failures()
{
    QFETCH(StandInUpdateService::Fault, fault);
    QFETCH(QString, clientNamespace);
    QFETCH(bool, serviceRunning);
    QFETCH(bool, countFails);
    QFETCH(bool, fileFails);

    StandInUpdateService service;
    // The fault is set before start. Fault::None gives normal answers.
    service.setFault(fault);
    QString endpoint;
    if (serviceRunning) {
        QVERIFY(service.start(0));
        endpoint = service.endpointUrl();
    } else {
        // A port that was free a moment ago and has nobody listening now.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        // The URL is built while the probe still listens. The probe is destroyed at the closing
        // brace, and that is what leaves the port without a listener.
        endpoint = QStringLiteral("http://127.0.0.1:%1/VersionFile.asmx").arg(probe.serverPort());
    }
    UpdateServiceClient client(
        settingsFor(endpoint, clientNamespace.isEmpty() ? service.serviceNamespace() : clientNamespace));
    // This short client timeout is what lets the "never answers" row finish quickly.
    client.setTimeout(500);

    QSignalSpy counts(&client, &UpdateServiceClient::versionCountReady);
    QSignalSpy countFailures(&client, &UpdateServiceClient::versionCountFailed);
    client.requestVersionCount(QStringLiteral("KB1.00/RF1.00"));
    // The check waits for exactly one outcome of either kind. The next checks tell which kind it
    // was.
    QTRY_VERIFY_WITH_TIMEOUT(counts.size() + countFailures.size() == 1, ReplyGuardMs);
    QCOMPARE(countFailures.size(), countFails ? 1 : 0);
    if (countFails)
        QVERIFY(!countFailures.first().first().toString().isEmpty());

    QSignalSpy files(&client, &UpdateServiceClient::fileReady);
    QSignalSpy fileFailures(&client, &UpdateServiceClient::fileFailed);
    // The log starts just before the file request, so only that request's lines are counted.
    const ServiceLog log;
    client.requestFile(QStringLiteral("KB1.00"));
    QTRY_VERIFY_WITH_TIMEOUT(files.size() + fileFailures.size() == 1, ReplyGuardMs);
    QCOMPARE(fileFailures.size(), fileFails ? 1 : 0);
    if (fileFails)
        QCOMPARE(fileFailures.first().first().toString(), QStringLiteral("LB1.00.bin"));
    // A file's reply without its result element is told in the log.
    QCOMPARE(log.count(QStringLiteral("nodeList is empty")), fault == StandInUpdateService::Fault::NoResult ? 1 : 0);
    // Nothing comes twice.
    QTest::qWait(50);
    QCOMPARE(counts.size() + countFailures.size(), 1);
    QCOMPARE(files.size() + fileFailures.size(), 1);
}

void TestUpdateService::faultTextCut_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    const QString longLine(500, QLatin1Char('x'));
    // Lines are trimmed and blank ones are dropped. At most three lines are kept, followed by "
    // …".
    QTest::newRow("short") << "soap:Server: busy" << "soap:Server: busy";
    QTest::newRow("blank lines dropped") << "one\n\n  two  \n" << "one\ntwo";
    QTest::newRow("three lines of many") << "a\nb\nc\nd\ne" << "a\nb\nc …";
    // A single line is cut to 160 characters, and "…" follows with no space. Empty text stays
    // empty.
    QTest::newRow("one long line") << longLine << QString(160, QLatin1Char('x')) + QStringLiteral("…");
    QTest::newRow("empty") << "" << "";
}

void TestUpdateService::faultTextCut()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(UpdateServiceClient::shortFaultText(text), shown);
}

void TestUpdateService::httpReplyForms_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("close");        // the server closes once the reply is out
    QTest::addColumn<int>("status");        // 0: the post fails
    QTest::addColumn<QByteArray>("body");
    // This column is read only for rows whose status is 0.
    QTest::addColumn<BoundedHttpPost::Failure>("failure");

    using F = BoundedHttpPost::Failure;
    const F none = F::Network;
    const QByteArray ok = "HTTP/1.1 200 OK\r\n";
    // The {100, 5000} given to the post in httpReplyForms bounds the body at 100 bytes, which
    // these replies stay under.
    QTest::newRow("length") << ok + "Content-Length: 5\r\n\r\nhello" << true << 200 << QByteArray("hello") << none;
    // The server does not close, so the body's end must come from the zero-size chunk. The chunk
    // extension ";x=y" and the trailer are skipped, leaving 5 + 6 bytes: "hello world".
    QTest::newRow("chunked, extensions and a trailer")
        << ok + "Transfer-Encoding: chunked\r\n\r\n5;x=y\r\nhello\r\n6\r\n world\r\n0\r\nX-Trailer: 1\r\n\r\n"
        << false << 200 << QByteArray("hello world") << none;
    // With no length and no chunking, the body runs to the close, so close must be true here.
    QTest::newRow("to the close") << QByteArray("HTTP/1.0 200 OK\r\n\r\nhello") << true << 200 << QByteArray("hello")
                                  << none;
    // The 100 Continue is skipped. A final 500 is reported through replied with its body, not as a
    // failure.
    QTest::newRow("interim reply first")
        << QByteArray("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 500 Internal Server Error\r\nContent-Length: 2\r\n\r\nno")
        << false << 500 << QByteArray("no") << none;
    // Bare line feeds are accepted as line ends, and "identity" is accepted as no coding at all.
    QTest::newRow("identity coding, bare line feeds")
        << QByteArray("HTTP/1.1 200 OK\nContent-Encoding: identity\nContent-Length: 2\n\nok") << false << 200
        << QByteArray("ok") << none;

    // gzip is refused as Encoded both as a content coding and inside a transfer-coding list.
    QTest::newRow("gzip content") << ok + "Content-Encoding: gzip\r\nContent-Length: 5\r\n\r\nhello" << true << 0
                                  << QByteArray() << F::Encoded;
    QTest::newRow("gzip transfer") << ok + "Transfer-Encoding: gzip, chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n" << true
                                   << 0 << QByteArray() << F::Encoded;
    // Refused by its length before any of it comes: not a wait for the deadline.
    QTest::newRow("length beyond the bound") << ok + "Content-Length: 101\r\n\r\n" << false << 0 << QByteArray()
                                             << F::TooLarge;
    // Each "40" is a chunk of 64 bytes. The first chunk fits under the 100-byte bound, but the
    // second size line announces 128 bytes in all, so the reply is refused before that chunk's
    // data comes.
    QTest::newRow("chunks beyond the bound")
        << ok + "Transfer-Encoding: chunked\r\n\r\n40\r\n" + QByteArray(64, 'a') + "\r\n40\r\n" << false << 0
        << QByteArray() << F::TooLarge;
    // Here there is no length and no close: a body that runs to 101 bytes fails at once rather
    // than waiting for the close.
    QTest::newRow("beyond the bound before the close") << ok + "\r\n" + QByteArray(101, 'a') << false << 0
                                                       << QByteArray() << F::TooLarge;
    // The line already has more than MaxLineBytes bytes before any line end is sent, so it is
    // refused without one.
    QTest::newRow("header line too long") << ok + "X-Long: " + QByteArray(BoundedHttpPost::MaxLineBytes, 'a') << false
                                          << 0 << QByteArray() << F::Malformed;
    QByteArray manyLines = ok;
    // The loop runs from 0 through MaxHeaderLines, giving MaxHeaderLines + 1 header lines after
    // the status line.
    for (int i = 0; i <= BoundedHttpPost::MaxHeaderLines; ++i)
        manyLines += "X-Line: " + QByteArray::number(i) + "\r\n";
    QTest::newRow("too many header lines") << manyLines << false << 0 << QByteArray() << F::Malformed;
    // Each interim reply is three lines (status, header, blank), 99 in all;
    // the final reply's one header line makes 100, a second one 101.
    QByteArray interims;
    for (int i = 0; i < 33; ++i)
        interims += "HTTP/1.1 102 Processing\r\nX-Step: " + QByteArray::number(i) + "\r\n\r\n";
    QTest::newRow("interim replies, header lines at the bound")
        << interims + ok + "Content-Length: 2\r\n\r\nok" << false << 200 << QByteArray("ok") << none;
    QTest::newRow("interim replies, header lines beyond the bound")
        << interims + ok + "X-Extra: 1\r\nContent-Length: 2\r\n\r\nok" << false << 0 << QByteArray()
        << F::Malformed;
    // The interim replies' lines count toward the same bound, so a flood of them is refused as
    // Malformed instead of keeping the post reading.
    QTest::newRow("a flood of interim replies")
        << QByteArray("HTTP/1.1 100 Continue\r\n\r\n").repeated(5000) + ok + "Content-Length: 2\r\n\r\nok" << false
        << 0 << QByteArray() << F::Malformed;
    QTest::newRow("not HTTP") << QByteArray("SSH-2.0-OpenSSH_9.2\r\n") << false << 0 << QByteArray() << F::Malformed;
    QTest::newRow("bad chunk size") << ok + "Transfer-Encoding: chunked\r\n\r\nzz\r\n" << false << 0 << QByteArray()
                                    << F::Malformed;
    // The reply promises 10 bytes and then closes after 5: a Network failure, not a short body.
    QTest::newRow("cut short") << ok + "Content-Length: 10\r\n\r\nhello" << true << 0 << QByteArray() << F::Network;
    // The server neither writes nor closes, so only the post's deadline (the 5000 in {100, 5000})
    // ends the exchange, as a Timeout.
    QTest::newRow("silent") << QByteArray() << false << 0 << QByteArray() << F::Timeout;
}

// The reply forms the client takes and those it refuses, each whole and
// in small pieces, with the request it sends.
void TestUpdateService::httpReplyForms()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, close);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(BoundedHttpPost::Failure, failure);

    // Each row runs twice, once as a single write and once in small timed pieces, and the verdict
    // must be the same both times.
    for (bool byteByByte : {false, true}) {
        ScriptedHttpServer server(reply, byteByByte, close);
        QVERIFY(server.isListening());
        // The spies are attached after construction, so the post's signals must come later, from
        // the event loop.
        BoundedHttpPost post(server.url(), {{"SOAPAction", "\"urn:x/Get\""}}, "<x/>", {100, 5000});
        QSignalSpy replied(&post, &BoundedHttpPost::replied);
        QSignalSpy failed(&post, &BoundedHttpPost::failed);
        QTRY_VERIFY_WITH_TIMEOUT(replied.size() + failed.size() == 1, ReplyGuardMs);
        if (status) {
            QCOMPARE(replied.size(), 1);
            QCOMPARE(replied.first().at(0).toInt(), status);
            QCOMPARE(replied.first().at(2).toByteArray(), body);
        } else {
            QCOMPARE(failed.size(), 1);
            QCOMPARE(failed.first().at(0).value<BoundedHttpPost::Failure>(), failure);
        }
        // The exact request the post sends: Host with the port, the given header, Content-Length 4
        // for "<x/>", identity coding only, and Connection: close. The request is compared after
        // the outcome, so it is checked on failure rows too.
        const QByteArray expected = "POST /VersionFile.asmx HTTP/1.1\r\nHost: 127.0.0.1:"
                                    + QByteArray::number(server.serverPort())
                                    + "\r\nSOAPAction: \"urn:x/Get\"\r\nContent-Length: 4\r\nAccept-Encoding: "
                                      "identity\r\nConnection: close\r\n\r\n<x/>";
        QCOMPARE(server.request, expected);
        QTest::qWait(20);
        // A second signal after the 20 ms pause would fail here.
        QCOMPARE(replied.size() + failed.size(), 1);
    }
}

void TestUpdateService::httpLineBoundInAnySplit_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QList<int>>("cuts");   // where the reply is split into reads
    QTest::addColumn<bool>("accepted");

    const QByteArray status = "HTTP/1.1 200 OK\r\n";
    const QByteArray rest = "Content-Length: 2\r\n\r\nok";
    // The bound counts the line's own bytes, "X-Long: " included, not its line end.
    const int max = BoundedHttpPost::MaxLineBytes;
    // A header line of `length` bytes before `lineEnd`, sent whole, split
    // just before its line end or inside it, and a byte a read from three
    // bytes before its line end through the line end.
    const auto rows = [&](int length, const QByteArray &lineEnd, bool accepted) {
        // The 8 is the length of "X-Long: ", so the line is exactly `length` bytes long before
        // lineEnd.
        const QByteArray reply = status + "X-Long: " + QByteArray(length - 8, 'a') + lineEnd + rest;
        // This is the offset of the line end's first byte. With the 17-byte status line, a
        // 100-byte header line would end at offset 117.
        const int end = status.size() + length;
        const QByteArray name = QByteArray::number(length) + (lineEnd == "\n" ? " bytes, LF" : " bytes, CR LF");
        QTest::newRow(name + ", whole") << reply << QList<int>{} << accepted;
        // With this cut, the first read ends on the line's last byte and the line end comes in the
        // next read.
        QTest::newRow(name + ", split before the line end") << reply << QList<int>{end} << accepted;
        if (lineEnd.size() == 2)
            QTest::newRow(name + ", split between CR and LF") << reply << QList<int>{end + 1} << accepted;
        QList<int> bytes;
        // For CR LF this cuts from end - 3 through end + 2, so the line's last three bytes, the CR
        // and the LF each arrive in a read of their own.
        for (int at = end - 3; at <= end + lineEnd.size(); ++at)
            bytes << at;
        QTest::newRow(name + ", byte by byte") << reply << bytes << accepted;
    };
    // A line of exactly MaxLineBytes is accepted and one byte more is refused, with either line
    // end.
    rows(max, "\r\n", true);
    rows(max + 1, "\r\n", false);
    rows(max, "\n", true);
    rows(max + 1, "\n", false);

    // A CR that no LF follows is a byte of the line, whichever read brings
    // the byte after it.
    const auto crInLine = [&](int length) {
        // The 9 leaves room for "X-Long: " and the lone CR, so the line is `length` bytes with
        // that CR as its last byte.
        return status + "X-Long: " + QByteArray(length - 9, 'a') + "\r\r\n" + rest;
    };
    const int end = status.size() + max;
    QList<int> bytes;
    // These cuts put each byte from just before the lone CR through the LF in a read of its own.
    for (int at = end - 2; at <= end + 2; ++at)
        bytes << at;
    QTest::newRow("a CR in the line, at the bound, byte by byte") << crInLine(max) << bytes << true;
    QTest::newRow("a CR in the line, beyond the bound, byte by byte")
        << crInLine(max + 1) << bytes << false;
}

// A line's length bound gives one verdict however the line is split into
// reads. Each piece is written once the post has read the one before: on
// the loopback, a write that small arrives as one read.
void TestUpdateService::httpLineBoundInAnySplit()
{
    QFETCH(QByteArray, reply);
    QFETCH(QList<int>, cuts);
    QFETCH(bool, accepted);

    // With an empty reply and no close, the server only takes the request. The test then writes
    // the reply itself through peer.
    ScriptedHttpServer server(QByteArray(), false, false);
    QVERIFY(server.isListening());
    // A deadline well beyond the guard: no verdict here rests on time.
    BoundedHttpPost post(server.url(), {}, "<x/>", {100, 10 * ReplyGuardMs});
    // The post's own socket is looked up among its QObject children, so that each read it gets can
    // be counted.
    auto *socket = post.findChild<QAbstractSocket *>();
    QVERIFY(socket);
    QSignalSpy reads(socket, &QIODevice::readyRead);   // after the post's own slot
    QSignalSpy replied(&post, &BoundedHttpPost::replied);
    QSignalSpy failed(&post, &BoundedHttpPost::failed);
    // Once the server has answered, the whole request is in and peer is set.
    QTRY_VERIFY_WITH_TIMEOUT(server.answered, ReplyGuardMs);

    int from = 0;
    // The reply is written in pieces, from cut to cut and then to its end. The loop stops early
    // once an outcome has arrived, as it does after a refused line.
    for (int to : cuts + QList<int>{reply.size()}) {
        if (!replied.isEmpty() || !failed.isEmpty())
            break;
        const int before = reads.size();
        server.peer->write(reply.mid(from, to - from));
        server.peer->flush();
        from = to;
        // The loop waits for the post to have read this piece, so the next write arrives as a
        // separate read.
        QTRY_VERIFY_WITH_TIMEOUT(reads.size() > before || !replied.isEmpty() || !failed.isEmpty(), ReplyGuardMs);
    }
    QTRY_VERIFY_WITH_TIMEOUT(replied.size() + failed.size() == 1, ReplyGuardMs);
    if (accepted) {
        QCOMPARE(replied.size(), 1);
        QCOMPARE(replied.first().at(0).toInt(), 200);
        QCOMPARE(replied.first().at(2).toByteArray(), QByteArray("ok"));
    } else {
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.first().at(0).value<BoundedHttpPost::Failure>(), BoundedHttpPost::Failure::Malformed);
    }
}

void TestUpdateService::settings_data()
{
    QTest::addColumn<QString>("ini");   // the file's content; "-" for no file
    QTest::addColumn<QString>("endpoint");
    QTest::addColumn<QString>("ns");
    QTest::addColumn<bool>("valid");

    const QString defaultEndpoint = QStringLiteral("http://127.0.0.1:8891/VersionFile.asmx");
    const QString defaultNs = QStringLiteral("http://tempuri.org/");
    // With no file, or a file without an [UpdateService] group, the defaults shown apply.
    QTest::newRow("no file") << "-" << defaultEndpoint << defaultNs << true;
    QTest::newRow("language only") << "[LanguageSetting]\nLanguage=EN\n" << defaultEndpoint << defaultNs << true;
    QTest::newRow("both set")
        << "[LanguageSetting]\nLanguage=EN\n[UpdateService]\nEndpoint=https://updates.example.com:9443/fw/"
           "VersionFile.asmx\nNamespace=urn:orvane:firmware/\n"
        << "https://updates.example.com:9443/fw/VersionFile.asmx" << "urn:orvane:firmware/" << true;
    // Invalid values are still loaded as written, and only isValid() rejects them.
    QTest::newRow("not http") << "[UpdateService]\nEndpoint=ftp://127.0.0.1/VersionFile.asmx\n"
                              << "ftp://127.0.0.1/VersionFile.asmx" << defaultNs << false;
    QTest::newRow("no host") << "[UpdateService]\nEndpoint=http:///VersionFile.asmx\n" << "http:///VersionFile.asmx"
                             << defaultNs << false;
    // An empty Namespace key gives an empty namespace, not the default.
    QTest::newRow("empty namespace") << "[UpdateService]\nNamespace=\n" << defaultEndpoint << "" << false;
}

void TestUpdateService::settings()
{
    QFETCH(QString, ini);
    QFETCH(QString, endpoint);
    QFETCH(QString, ns);
    QFETCH(bool, valid);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("language.ini"));
    if (ini != QLatin1String("-")) {
        // The QFile closes at the end of this block, so the content is on disk before load() reads
        // it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ini.toUtf8());
    }
    const UpdateServiceSettings settings = UpdateServiceSettings::load(path);
    QCOMPARE(settings.endpoint.toString(), endpoint);
    QCOMPARE(settings.serviceNamespace, ns);
    QString why;
    QCOMPARE(settings.isValid(&why), valid);
    // A reason is given exactly when the settings are invalid.
    QCOMPARE(why.isEmpty(), valid);

    if (!valid) {
        // A client on invalid settings fails every call without sending anything.
        UpdateServiceClient client(settings);
        QSignalSpy failures(&client, &UpdateServiceClient::versionCountFailed);
        client.requestVersionCount(QStringLiteral("KB1.00"));
        QVERIFY(failures.wait(ReplyGuardMs));
        // The failure carries the same reason isValid() gave.
        QCOMPARE(failures.first().first().toString(), why);
    }
}

void TestUpdateService::runnerListensAndServes()
{
    QProcess runner;
    // UPDATESERVICE_PATH is a compile definition. Port 0 asks the runner to choose a free port.
    runner.start(QStringLiteral(UPDATESERVICE_PATH), {QStringLiteral("--port"), QStringLiteral("0")});
    QVERIFY(runner.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(runner.canReadLine(), ReplyGuardMs);
    // The runner's first line of output must give the URL it serves, so the test can learn the
    // port that was chosen.
    const QString line = QString::fromUtf8(runner.readLine()).trimmed();
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^listening on (http://127\\.0\\.0\\.1:(\\d+)/VersionFile\\.asmx)$"))
            .match(line);
    QVERIFY2(match.hasMatch(), qPrintable(line));
    // The reported port must be a real one, not the 0 that was asked for.
    QVERIFY(match.captured(2).toInt() > 0);

    UpdateServiceClient client(settingsFor(match.captured(1), UpdateServiceSettings::DefaultNamespace));
    QSignalSpy counts(&client, &UpdateServiceClient::versionCountReady);
    client.requestVersionCount(QStringLiteral("RX1.00"));
    QVERIFY(counts.wait(ReplyGuardMs));
    // One non-empty part gives a count of 1.
    QCOMPARE(counts.first().first().toInt(), 1);
    QSignalSpy files(&client, &UpdateServiceClient::fileReady);
    client.requestFile(QStringLiteral("RX1.00"));
    QVERIFY(files.wait(ReplyGuardMs));
    // The receiver's image fits the simulated receiver's 32 KiB flash.
    QCOMPARE(FirmwareImage(files.first().at(1).toByteArray()).size(), 32 * 1024);

    // The runner only stops when killed. Waiting for it to finish ensures the process is gone
    // before the next test.
    runner.kill();
    runner.waitForFinished();
}

void TestUpdateService::runnerWritesAnImage()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("W71.bin"));
    QProcess runner;
    runner.start(QStringLiteral(UPDATESERVICE_PATH), {QStringLiteral("--write-image"), path});
    // This mode only writes the file and exits, so a finished process with exit code 0 is required
    // within the guard.
    QVERIFY(runner.waitForFinished(ReplyGuardMs));
    QCOMPARE(runner.exitCode(), 0);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const FirmwareImage image(file.readAll());
    QVERIFY(image.isAccepted());
    // The written image is accepted, is of the application kind and has 64 KiB, the same size as
    // the one the service sends in wireForm.
    QCOMPARE(image.kind(), FirmwareImage::Kind::Application);
    QCOMPARE(image.size(), 64 * 1024);
}

// TestUpdateService is declared in this .cpp, so the moc output included below is needed for its
// slots to be found and run.
QTEST_MAIN(TestUpdateService)
#include "tst_updateservice.moc"
