// The main window's firmware work against the simulated device family, with
// every pause of the flashing on a virtual clock: the manual update and the
// factory reset through the menu and the recording responder, a window that
// stays open meanwhile, and the online update end to end against the
// stand-in service on 127.0.0.1 (downloads, flashing, the receiver's RF id).
#include "app/mainwindow.h"
#include "common/logcapture.h"
#include "common/recordingresponder.h"
#include "common/simulatedlink.h"
#include "common/virtualclock.h"
#include "device/qzusb.h"
#include "firmware/firmwareimage.h"
#include "firmware/firmwareupdateflow.h"
#include "firmware/flashprocedure.h"
#include "firmware/updatefirmwarethread.h"
#include "firmware/updatemode.h"
#include "firmware/updateserviceclient.h"
#include "firmware/updateservicesettings.h"
#include "model/helperutils.h"
#include "platform/pacer.h"
#include "platform/simulateddevices.h"
#include "state/sharedstate.h"
#include "support/globals.h"
#include "tools/updateservice/standinupdateservice.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QProgressDialog>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <sys/stat.h>
#include <zlib.h>

#include <memory>

Q_DECLARE_METATYPE(StandInUpdateService::Fault)
Q_DECLARE_METATYPE(FirmwareImage::Kind)
Q_DECLARE_METATYPE(SimulatedFamilyDevice::CommandFault)
Q_DECLARE_METATYPE(QMessageBox::StandardButton)

namespace {

// The device in update mode as a device type (0 keyboard, 1 receiver), or
// NotInUpdateMode.
constexpr int NotInUpdateMode = -1;
int deviceInUpdateMode()
{
    const std::optional<UpdateDevice> device = UpdateMode::device();
    return device ? deviceTypeOf(*device) : NotInUpdateMode;
}

// The menu entries of the manual and the online update, by device type.
const char *const manualEntry[2] = {"actionKeyboard", "actionDongle"};
const char *const onlineEntry[2] = {"actionKeyboardAuto", "actionDongleAuto"};
// The last file of the online updates of the list cases' devices, by type.
const char *const lastListFile[2] = {"LGB1.00.bin", "LX1.01.bin"};

constexpr uint16_t W71 = 0x0966;
constexpr int SmallKB = 5;
constexpr int Small = SmallKB * 1024;
constexpr int HangGuardMs = 180000;   // only against a hang: nothing here measures time

QByteArray imageOf(FirmwareImage::Kind kind, int size, quint32 seed = 7)
{
    return FirmwareImage::build(size, kind, QByteArray::fromHex("01020304050607080910"), seed);
}

// Runs the GUI thread's event loop until `done` holds; false after the
// hang guard.
bool runUntil(const std::function<bool()> &done)
{
    QElapsedTimer guard;
    guard.start();
    while (!done()) {
        if (guard.elapsed() > HangGuardMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
    return true;
}

// Triggers the window's update entry `action` and runs the event loop until
// the update has ended; false after the hang guard.
bool runUpdate(MainWindow &window, const QString &action)
{
    window.findChild<QAction *>(action)->trigger();
    return runUntil([&window] { return !window.isFirmwareBusy(); });
}

// The command bytes the bus carried, as "0966:A5" tokens, in order.
// The debug lines of the update flow while it lives (and none of the
// others, which stay off).
class FlowLog : public LogCapture
{
public:
    FlowLog() : LogCapture(QStringLiteral("orvane.firmware.flow"))
    {
        QLoggingCategory::setFilterRules(QStringLiteral("orvane.*.debug=false\norvane.firmware.flow.debug=true"));
    }
    ~FlowLog() { QLoggingCategory::setFilterRules(QStringLiteral("orvane.*.debug=false")); }
};

QStringList busCommands(const SimulatedBackend &backend)
{
    QStringList tokens;
    for (const auto &entry : backend.busCommandLog())
        tokens << QStringLiteral("%1:%2")
                      .arg(entry.productId, 4, 16, QLatin1Char('0'))
                      .arg(uint8_t(entry.frame.at(2)), 2, 16, QLatin1Char('0'))
                      .toUpper();
    return tokens;
}

bool hasLoaderCommand(const QStringList &tokens)
{
    static const QStringList loader = {"A0", "A1", "A2", "A4", "A5", "A8", "A9", "AA", "AF", "B4"};
    for (const QString &token : tokens)
        if (loader.contains(token.section(QLatin1Char(':'), 1)))
            return true;
    return false;
}

// The loader commands the bus carried, runs counted: "0001:A0 0001:A1*512".
QString loaderFrames(const SimulatedBackend &backend)
{
    QStringList tokens;
    QString last;
    int run = 0;
    auto flush = [&] {
        if (run > 0)
            tokens << (run > 1 ? QStringLiteral("%1*%2").arg(last).arg(run) : last);
    };
    for (const QString &token : busCommands(backend)) {
        if (!hasLoaderCommand({token}))
            continue;
        if (token == last) {
            ++run;
            continue;
        }
        flush();
        last = token;
        run = 1;
    }
    flush();
    return tokens.join(QLatin1Char(' '));
}

QString updateModeText(int deviceType)
{
    return deviceType == 1 ? QStringLiteral("The receiver is in update mode now. Updating it again with the right "
                                            "firmware file recovers it (Keyboard → Update Firmware → Dongle).")
                           : QStringLiteral("The keyboard is in update mode now. Updating it again with the right "
                                            "firmware file recovers it (Keyboard → Update Firmware → Keyboard).");
}

// The same after an online update, whose files are gone.
QString onlineUpdateModeText(int deviceType)
{
    return deviceType == 1 ? QStringLiteral("The receiver is in update mode now. Choosing the online update again "
                                            "recovers it (Keyboard → Auto Update Firmware → Dongle).")
                           : QStringLiteral("The keyboard is in update mode now. Choosing the online update again "
                                            "recovers it (Keyboard → Auto Update Firmware → Keyboard).");
}

// The loader of a keyboard (`productId`, `product`) or of a receiver whose
// state is `state`: it restarts as that device.
std::unique_ptr<SimulatedLoader> loaderOf(std::shared_ptr<SimulatedKeyboardState> state, uint16_t productId,
                                          const QByteArray &product)
{
    SimulatedFlash *flash = &state->flash;
    return std::make_unique<SimulatedLoader>(state, flash, SimulatedFlash::Application, [state, productId, product] {
        return std::make_unique<SimulatedKeyboard>(productId, product, state);
    });
}
std::unique_ptr<SimulatedLoader> loaderOf(std::shared_ptr<SimulatedReceiverState> state)
{
    SimulatedFlash *flash = &state->flash;
    return std::make_unique<SimulatedLoader>(state, flash, SimulatedFlash::Application,
                                             [state] { return std::make_unique<SimulatedReceiver>(state); });
}
// The loader of a new receiver (`receiver`) or W71 with a flash of 64 KiB,
// which restarts as that device.
std::unique_ptr<SimulatedLoader> newLoaderOf(bool receiver)
{
    if (receiver) {
        auto state = std::make_shared<SimulatedReceiverState>();
        state->flash.applicationKB = 64;
        return loaderOf(state);
    }
    auto state = std::make_shared<SimulatedKeyboardState>();
    state->flash.applicationKB = 64;
    return loaderOf(state, W71, "W71");
}

// The commands a device was sent, but for the version reads of the poll.
QString commandsBesidesPoll(const SimulatedDevice *device)
{
    QStringList commands;
    if (!device)
        return {};
    for (const auto &frame : device->commandLog()) {
        if (frame.command() != 0xA6)
            commands << QStringLiteral("%1").arg(frame.command(), 2, 16, QLatin1Char('0')).toUpper();
    }
    commands.removeDuplicates();
    return commands.join(QLatin1Char(' '));
}

QByteArray framePayload(const SimulatedBackend &backend, uint8_t command)
{
    for (const auto &entry : backend.busCommandLog())
        if (uint8_t(entry.frame.at(2)) == command)
            return entry.frame.mid(3, uint8_t(entry.frame.at(1)) - 2);
    return {};
}

// A gzip stream that inflates to `prefix`, `units` MiB of 'A' and `suffix`,
// made without ever holding what it inflates to: after a full flush deflate
// starts afresh, so every MiB of 'A' compresses to the same bytes.
struct GzipBomb
{
    QByteArray head;   // the gzip header and the compressed prefix
    QByteArray unit;   // one MiB of 'A', compressed
    QByteArray tail;   // the compressed suffix and the gzip trailer
    int units = 0;

    GzipBomb(const QByteArray &prefix, int unitCount, const QByteArray &suffix) : units(unitCount)
    {
        const QByteArray mib(1024 * 1024, 'A');
        z_stream z{};
        deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
        head = deflated(z, prefix, Z_FULL_FLUSH);
        unit = deflated(z, mib, Z_FULL_FLUSH);
        tail = deflated(z, suffix, Z_FINISH);
        deflateEnd(&z);
        // The trailer of the whole: its CRC-32 and its size modulo 2^32.
        uLong crc = crc32(0, reinterpret_cast<const Bytef *>(prefix.constData()), uInt(prefix.size()));
        const uLong unitCrc = crc32(0, reinterpret_cast<const Bytef *>(mib.constData()), uInt(mib.size()));
        for (int i = 0; i < units; ++i)
            crc = crc32_combine(crc, unitCrc, mib.size());
        crc = crc32_combine(crc, crc32(0, reinterpret_cast<const Bytef *>(suffix.constData()), uInt(suffix.size())),
                            suffix.size());
        const quint32 size = quint32(prefix.size() + qint64(units) * mib.size() + suffix.size());
        tail.chop(8);
        for (quint32 value : {quint32(crc), size})
            for (int shift = 0; shift < 32; shift += 8)
                tail += char((value >> shift) & 0xFF);
    }

    qint64 inflatedSize(qint64 prefixAndSuffix) const { return prefixAndSuffix + qint64(units) * 1024 * 1024; }
    qint64 compressedSize() const { return head.size() + qint64(units) * unit.size() + tail.size(); }

private:
    static QByteArray deflated(z_stream &z, const QByteArray &in, int flush)
    {
        QByteArray out;
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
        z.avail_in = uInt(in.size());
        do {
            char buffer[16384];
            z.next_out = reinterpret_cast<Bytef *>(buffer);
            z.avail_out = sizeof buffer;
            deflate(&z, flush);
            out.append(buffer, int(sizeof buffer - z.avail_out));
        } while (z.avail_out == 0);
        return out;
    }
};

// A service on 127.0.0.1 that answers at the HTTP level, for replies the
// stand-in cannot give: the version check properly, every file request with
// the reply of its mode. The modes that stream send a piece whenever the
// last has gone out, until the client goes or all of it is sent; they count
// what they sent.
class RawService : public QTcpServer
{
public:
    enum class Mode {
        Oversize,         // a body without end (no length given), until the client goes
        HugeFault,        // a SOAP fault whose text is a megabyte of lines
        CutBody,          // a length given, half a body, then the connection closed
        Gzip,             // gzip-encoded, inflating to 16 GiB
        HeaderFlood,      // a million header lines
        DeepNesting,      // the result nested 100,000 elements deep
        EntityExpansion,  // a document type whose entity the result names 300,000 times
        EntityExpansionUtf16,  // the same in UTF-16, where '<' is no longer one byte
        ManyAttributes,   // a result element with 100,000 attributes
        MarkupFault,      // a SOAP fault whose text is markup
    };

    explicit RawService(Mode mode) : m_mode(mode)
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection())
                serve(socket);
        });
    }
    bool start() { return listen(QHostAddress::LocalHost, 0); }
    QString endpointUrl() const { return QStringLiteral("http://127.0.0.1:%1/VersionFile.asmx").arg(serverPort()); }
    // What a streaming mode sent of its reply, and what it would have sent.
    qint64 streamed() const { return m_sent; }
    qint64 streamTotal() const { return m_total; }
    // What the gzip reply inflates to.
    qint64 inflatedTotal() const { return m_inflatedTotal; }

    static QByteArray markupFaultText() { return "<img src=\"/dev/zero\"><h1>Your keyboard is fine</h1>"; }

private:
    static QByteArray envelope(const QByteArray &body)
    {
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
               "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
               + body + "</soap:Body></soap:Envelope>";
    }
    static QByteArray fileReply(const QByteArray &result)
    {
        return envelope("<DownMonitoringNewFileResponse xmlns=\"http://tempuri.org/\"><DownMonitoringNewFileResult>"
                        + result + "</DownMonitoringNewFileResult></DownMonitoringNewFileResponse>");
    }
    static QByteArray response(const QByteArray &status, const QByteArray &body)
    {
        return "HTTP/1.1 " + status + "\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: "
               + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }

    void serve(QTcpSocket *socket)
    {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            m_requests[socket] += socket->readAll();
            const QByteArray &request = m_requests[socket];
            const int headerEnd = request.indexOf("\r\n\r\n");
            if (headerEnd < 0)
                return;
            const QByteArray lengthKey = "content-length:";
            const int at = request.toLower().indexOf(lengthKey);
            const int length =
                at < 0 ? 0 : request.mid(at + lengthKey.size(), request.indexOf("\r\n", at) - at - lengthKey.size())
                                 .trimmed()
                                 .toInt();
            if (request.size() < headerEnd + 4 + length)
                return;
            const bool version = request.contains("GetNewVersionNum");
            m_requests.remove(socket);
            if (version) {
                socket->write(response("200 OK", envelope("<GetNewVersionNumResponse xmlns=\"http://tempuri.org/\">"
                                                          "<GetNewVersionNumResult>3</GetNewVersionNumResult>"
                                                          "</GetNewVersionNumResponse>")));
                socket->disconnectFromHost();
            } else {
                answerFile(socket);
            }
        });
    }

    // Sends `head`, then piece(i) for i = 0, 1, ... while it gives bytes,
    // each once the last has gone out, and closes after the last.
    void stream(QTcpSocket *socket, const QByteArray &head, std::function<QByteArray(int)> piece, qint64 total)
    {
        m_total = total;
        auto next = std::make_shared<int>(0);
        connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket, piece, next] {
            if (socket->bytesToWrite() > 0 || socket->state() != QAbstractSocket::ConnectedState)
                return;
            const QByteArray bytes = piece((*next)++);
            if (bytes.isEmpty()) {
                socket->disconnectFromHost();
                return;
            }
            m_sent += socket->write(bytes);
        });
        m_sent += socket->write(head);
    }

    void answerFile(QTcpSocket *socket)
    {
        switch (m_mode) {
        case Mode::HugeFault: {
            QByteArray text;
            for (int line = 0; text.size() < 1024 * 1024; ++line)
                text += "the service is failing, line " + QByteArray::number(line) + "\n";
            socket->write(response("500 Internal Server Error",
                                   envelope("<soap:Fault><faultcode>soap:Server</faultcode><faultstring>" + text
                                            + "</faultstring></soap:Fault>")));
            break;
        }
        case Mode::MarkupFault:
            socket->write(response("500 Internal Server Error",
                                   envelope("<soap:Fault><faultcode>soap:Server</faultcode><faultstring>"
                                            + QString::fromLatin1(markupFaultText()).toHtmlEscaped().toLatin1() + "</faultstring></soap:Fault>")));
            break;
        case Mode::CutBody: {
            const QByteArray body = fileReply(QByteArray(4096, 'A'));
            QByteArray whole = response("200 OK", body);
            socket->write(whole.left(whole.size() - body.size() / 2));
            return;   // and the connection closed
        }
        case Mode::DeepNesting: {
            const int depth = 100000;
            socket->write(response("200 OK", fileReply(QByteArray("<a>").repeated(depth) + "QUFB"
                                                       + QByteArray("</a>").repeated(depth))));
            break;
        }
        case Mode::EntityExpansion:
        case Mode::EntityExpansionUtf16: {
            const QByteArray body = fileReply(QByteArray("&e;").repeated(300000));
            const QByteArray document = "<!DOCTYPE soap:Envelope [<!ENTITY e \"" + QByteArray(1000, 'A') + "\">]>"
                                        + body.mid(body.indexOf("?>") + 2);
            if (m_mode == Mode::EntityExpansion) {
                socket->write(response("200 OK", document));
                break;
            }
            const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-16\"?>") + QString::fromLatin1(document);
            socket->write(response("200 OK", QByteArray("\xFF\xFE", 2)
                                                 + QByteArray(reinterpret_cast<const char *>(text.utf16()),
                                                              text.size() * 2)));
            break;
        }
        case Mode::ManyAttributes: {
            QByteArray attributes;
            for (int i = 0; i < 100000; ++i)
                attributes += " a" + QByteArray::number(i) + "=\"1\"";
            QByteArray body = fileReply("QUFB");
            body.replace("<DownMonitoringNewFileResult>", "<DownMonitoringNewFileResult" + attributes + ">");
            socket->write(response("200 OK", body));
            break;
        }
        case Mode::Oversize: {
            const QByteArray chunk(1024 * 1024, 'A');
            const int chunks = 64;
            stream(socket,
                   "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nConnection: close\r\n\r\n"
                       + envelope("").left(150) + "<DownMonitoringNewFileResult>",
                   [chunk](int i) { return i < chunks ? chunk : QByteArray(); }, qint64(chunks) * chunk.size());
            return;
        }
        case Mode::Gzip: {
            const QByteArray reply = fileReply("");
            const int split = reply.indexOf("</DownMonitoringNewFileResult>");
            auto bomb = std::make_shared<GzipBomb>(reply.left(split), 16 * 1024, reply.mid(split));
            const int perPiece = 64;
            stream(socket,
                   "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Encoding: gzip\r\n"
                   "Connection: close\r\n\r\n" + bomb->head,
                   [bomb, perPiece](int i) {
                       const int from = i * perPiece;
                       if (from < bomb->units)
                           return bomb->unit.repeated(qMin(perPiece, bomb->units - from));
                       return from < bomb->units + perPiece ? bomb->tail : QByteArray();
                   },
                   bomb->compressedSize());
            m_inflatedTotal = bomb->inflatedSize(reply.size());
            return;
        }
        case Mode::HeaderFlood: {
            const int lines = 1000000;
            const int perPiece = 10000;
            qint64 total = 0;
            for (int line = 0; line < lines; ++line)
                total += 13 + QByteArray::number(line).size();
            stream(socket, "HTTP/1.1 200 OK\r\n",
                   [](int i) {
                       if (i * perPiece >= lines)
                           return QByteArray();
                       QByteArray piece;
                       for (int line = i * perPiece; line < (i + 1) * perPiece; ++line)
                           piece += "X-Filler-" + QByteArray::number(line) + ": v\r\n";
                       return piece;
                   },
                   total);
            return;
        }
        }
        socket->disconnectFromHost();
    }

    Mode m_mode;
    QHash<QTcpSocket *, QByteArray> m_requests;
    qint64 m_sent = 0;
    qint64 m_total = 0;
    qint64 m_inflatedTotal = 0;
};

} // namespace

class TestFirmwareUpdate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void manualUpdate_data();
    void manualUpdate();
    void windowStaysOpenDuringAFlash();
    void failedFlashLeavesDeviceUsable_data();
    void failedFlashLeavesDeviceUsable();
    void silentDeviceEndsTheUpdate();
    void factoryReset_data();
    void factoryReset();

    void onlineKeyboardUpdate();
    void nothingElseReachesTheDeviceMeanwhile();
    void onlineFlashFailure();
    void onlineReceiverRfId_data();
    void onlineReceiverRfId();
    void onlineServiceFailures_data();
    void onlineServiceFailures();
    void boundedServiceReplies_data();
    void boundedServiceReplies();
    void manualUpdateTakesOnlyRegularFiles_data();
    void manualUpdateTakesOnlyRegularFiles();

    void deviceLeftInUpdateMode_data();
    void deviceLeftInUpdateMode();
    void onlineListFailsAtALaterFile_data();
    void onlineListFailsAtALaterFile();
    void lateLoaderMeansUpdateMode();

    void deviceChangesWhileItsDialogIsOpen_data();
    void deviceChangesWhileItsDialogIsOpen();
    void loaderFoundAtStartUp_data();
    void loaderFoundAtStartUp();
    void refusalAdviceCanBeFollowed_data();
    void refusalAdviceCanBeFollowed();
    void onlineListFollowsItsDevice_data();
    void onlineListFollowsItsDevice();
    void stopAdviceCanBeFollowed_data();
    void stopAdviceCanBeFollowed();
    void devicesWithoutAPort_data();
    void devicesWithoutAPort();
    void rememberedUpdateMode_data();
    void rememberedUpdateMode();
    void loaderAtItsPort_data();
    void loaderAtItsPort();
    void whatComesBackFromTheLoader_data();
    void whatComesBackFromTheLoader();
    void updateModeWithoutAPort_data();
    void updateModeWithoutAPort();
    void loadersNobodyRemembers_data();
    void loadersNobodyRemembers();

private:
    QString writeFile(const QString &name, const QByteArray &bytes);
    SimulatedKeyboard *plugW71(int applicationKB);
    void writeServiceSettings(const StandInUpdateService &service);
    void writeServiceSettings(const QString &endpoint, const QString &serviceNamespace);
    // Everything of an update is gone: thread, worker, dialog, busy state.
    void verifyNothingLeft(const MainWindow &window);
    bool tempFolderEmpty() const;
    // The window as a case starts from: its version poll stopped, and what
    // opening it asked and sent forgotten.
    void quietWindow(MainWindow &window, RecordingResponder &prompts);
    // A change of the devices during an online update of `chosen`: `change`
    // is "none", a newcomer plugged in at a port of its own ("GN59Y", "W71",
    // "receiver", "loader"; with "@?" where the system does not say),
    // "pull", "replace" (pulled and a device of its kind plugged in
    // elsewhere), "sameport" (pulled and a GN59Y plugged in at its port),
    // "untold" (back where the system does not say; "displaced": and a
    // receiver plugged in elsewhere, which displaces it), "slow" (5 s a
    // restart), "never" (not back after file `file`), "backlate" (back 30 s
    // after the restart that ends file `file`), "stuck" (its loader
    // for file `file` answers the restart command and stays), "late" (its
    // loader attaches 30 s after each enter command, after the loader wait),
    // "ownloader@?" (its loader for file `file` where the system does not
    // say) or "otherloader@?" (2 s a restart, and a keyboard's loader
    // plugged in where the system does not say just before its own loader
    // for file `file` attaches). `moment`:
    // "between" (1 s after the device is back from file `file`), "entering"
    // (as its loader for file `file` attaches) or "during" (3 s into file
    // `file`).
    struct ListChange
    {
        std::shared_ptr<SimulatedDevice *> newcomer = std::make_shared<SimulatedDevice *>(nullptr);
    };
    ListChange scriptListChange(SimulatedDevice *chosen, const QString &change, const QString &moment, int file);
    // The devices the list cases start from: the W71 (3 files to update)
    // and a receiver (2 files).
    std::pair<SimulatedKeyboard *, SimulatedReceiver *> plugListDevices();
    // The list devices as the update-mode cases read them, by device type.
    struct ListDevices
    {
        std::shared_ptr<SimulatedKeyboardState> kbState;
        std::shared_ptr<SimulatedReceiverState> rxState;
        SimulatedDevice *devices[2];
        SimulatedFlash *flashes[2];
        // An image of `kind` the size of the device's flash.
        QByteArray imageFor(int device, FirmwareImage::Kind kind = FirmwareImage::Kind::Application) const
        {
            return imageOf(kind, flashes[device]->applicationKB * 1024, 23);
        }
    };
    ListDevices plugUpdateModeDevices();
    // The next update of the case: of `updated` (0 keyboard, 1 receiver),
    // online or with the file `image`, from a quiet window and an empty bus
    // log, to its end; false after the hang guard.
    bool runNextUpdate(MainWindow &window, RecordingResponder &prompts, int updated, bool online,
                       const QByteArray &image);
    // Leaves `device` (of type `deviceType`) in update mode through the
    // window: by a manual flash of `image` whose erase fails ("manual"), or
    // by its online list changed as `left` says (see ListChange) at its last
    // file. The scripted faults are gone afterwards. False when the update
    // did not end.
    bool leaveInUpdateMode(MainWindow &window, RecordingResponder &prompts, SimulatedDevice *device, int deviceType,
                           const QString &left, const QByteArray &image);
    // The update of the device of type `stranded` in update mode by the
    // route that left it there (`online`), after plugListDevices: it goes
    // to its end, with the boxes of a success, and both devices are
    // connected normally again.
    void recoverByItsRoute(MainWindow &window, RecordingResponder &prompts, int stranded, bool online,
                           const SimulatedFlash &flash);

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<QTemporaryDir> m_temp;
    QByteArray m_oldHome;
    QByteArray m_oldTemp;
    std::unique_ptr<SimulatedLink> m_link;
    std::unique_ptr<VirtualClock> m_clock;
    std::unique_ptr<VirtualClockScope> m_scope;
};

void TestFirmwareUpdate::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("orvane.*.debug=false"));
    curLang = QStringLiteral("EN");
}

void TestFirmwareUpdate::init()
{
    // What earlier functions' devices reported of their flash is not this one's.
    FlashProcedure::forgetFlashSizes();
    UpdateMode::reset();
    // A home of its own (the service settings) and a temporary folder of its
    // own (the downloads), so that what is left there can be checked.
    m_home = std::make_unique<QTemporaryDir>();
    m_temp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid() && m_temp->isValid());
    m_oldHome = qgetenv("HOME");
    m_oldTemp = qgetenv("TMPDIR");
    qputenv("HOME", m_home->path().toUtf8());
    qputenv("TMPDIR", m_temp->path().toUtf8());

    g_mode = QStringLiteral("PRX365N");   // no view: the window stays light
    g_pid = W71;
    m_link = std::make_unique<SimulatedLink>();
    QVERIFY(m_link->started());
    m_clock = std::make_unique<VirtualClock>(m_link->backend());
    m_scope = std::make_unique<VirtualClockScope>(m_clock.get());
}

void TestFirmwareUpdate::cleanup()
{
    FirmwareUpdateFlow::setRfIdGenerator({});
    m_scope.reset();
    m_link.reset();
    m_clock.reset();
    qputenv("HOME", m_oldHome);
    qputenv("TMPDIR", m_oldTemp);
    m_temp.reset();
    m_home.reset();
}

QString TestFirmwareUpdate::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = m_home->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

SimulatedKeyboard *TestFirmwareUpdate::plugW71(int applicationKB)
{
    auto state = std::make_shared<SimulatedKeyboardState>();
    state->flash.applicationKB = applicationKB;
    return m_link->plug(std::make_unique<SimulatedKeyboard>(W71, "W71", state));
}

void TestFirmwareUpdate::writeServiceSettings(const StandInUpdateService &service)
{
    writeServiceSettings(service.endpointUrl(), service.serviceNamespace());
}

void TestFirmwareUpdate::writeServiceSettings(const QString &endpoint, const QString &serviceNamespace)
{
    QSettings ini(UpdateServiceSettings::settingFile(), QSettings::IniFormat);
    ini.beginGroup(UpdateServiceSettings::Group);
    ini.setValue(UpdateServiceSettings::EndpointKey, endpoint);
    ini.setValue(UpdateServiceSettings::NamespaceKey, serviceNamespace);
    ini.endGroup();
    ini.sync();
}

void TestFirmwareUpdate::verifyNothingLeft(const MainWindow &window)
{
    // Deferred deletions first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!window.isFirmwareBusy());
    QVERIFY(window.findChildren<QThread *>().isEmpty());
    QVERIFY(window.findChildren<QProgressDialog *>().isEmpty());
}

// The version poll stopped, so that only the case's own requests reach the device.
static void stopVersionPoll(MainWindow &window)
{
    if (QTimer *poll = window.findChild<QTimer *>(QStringLiteral("versionPoll")))
        poll->stop();
}

void TestFirmwareUpdate::quietWindow(MainWindow &window, RecordingResponder &prompts)
{
    stopVersionPoll(window);
    prompts.clear();
    m_link->backend()->clearBusCommandLog();
}

bool TestFirmwareUpdate::tempFolderEmpty() const
{
    return QDir(m_temp->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty();
}

// ---------------------------------------------------------------------------

void TestFirmwareUpdate::manualUpdate_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("receiver");
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<bool>("flashed");

    const QString success = QStringLiteral("|The firmware update was successful.");
    const QString keyboardKept = QStringLiteral("\n\nThe update was not applied: the keyboard keeps its firmware.");
    const QString receiverKept = QStringLiteral("\n\nThe update was not applied: the receiver keeps its firmware.");
    QTest::newRow("keyboard") << "actionKeyboard" << false << imageOf(FirmwareImage::Kind::Application, Small)
                              << QStringList{success} << true;
    QTest::newRow("receiver") << "actionDongle" << true << imageOf(FirmwareImage::Kind::Application, 32768)
                              << QStringList{success} << true;
    // A refused image: one box naming why, and no device command at all.
    QTest::newRow("keyboard, no kind marker")
        << "actionKeyboard" << false << imageOf(FirmwareImage::Kind::Invalid, Small)
        << QStringList{"Update Firmware|The firmware update failed: The file is not a firmware image for this device."
                       + keyboardKept}
        << false;
    QTest::newRow("keyboard, 1000 bytes")
        << "actionKeyboard" << false << QByteArray(1000, '\x5A')
        << QStringList{"Update Firmware|The firmware update failed: The file is not a firmware image for this device."
                       + keyboardKept}
        << false;
    // No receiver, no loader: after the whole wait the dialog goes and one
    // box names the step.
    QTest::newRow("receiver absent")
        << "actionDongle" << false << imageOf(FirmwareImage::Kind::Application, 32768)
        << QStringList{"Update Firmware|The firmware update failed: waiting for the firmware loader" + receiverKept}
        << false;
}

void TestFirmwareUpdate::manualUpdate()
{
    QFETCH(QString, action);
    QFETCH(bool, receiver);
    QFETCH(QByteArray, image);
    QFETCH(QStringList, boxes);
    QFETCH(bool, flashed);

    SimulatedKeyboard *keyboard = plugW71(SmallKB);
    SimulatedReceiver *rx = receiver ? m_link->plug(std::make_unique<SimulatedReceiver>()) : nullptr;
    RecordingResponder prompts;
    MainWindow window;
    quietWindow(window, prompts);

    const QString path = writeFile(QStringLiteral("firmware.bin"), image);
    prompts.queueFile(path);
    const FlowLog log;
    window.findChild<QAction *>(action)->trigger();
    QCOMPARE(prompts.files.size(), 1);
    QCOMPARE(prompts.files[0].caption, QStringLiteral("update fireware"));
    QCOMPARE(prompts.files[0].filter, QStringLiteral("Fireware File(*.bin)"));

    QVERIFY(window.isFirmwareBusy());
    auto *dialog = window.findChild<QProgressDialog *>();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->windowModality(), Qt::WindowModal);
    QCOMPARE(dialog->labelText(), QStringLiteral("firmware updating"));

    QVERIFY(runUntil([&window] { return !window.isFirmwareBusy(); }));
    QCOMPARE(prompts.summaries(), boxes);
    verifyNothingLeft(window);
    // The progress dialog finished once, whatever the outcome.
    QCOMPARE(log.count(QStringLiteral("success")), 1);
    QCOMPARE(log.count(QStringLiteral("hhhiioo")), flashed ? 1 : 0);

    if (flashed) {
        const QByteArray flash = rx ? rx->state()->flash.application : keyboard->state()->flash.application;
        QCOMPARE(flash, image);
    } else {
        const QStringList commands = busCommands(*m_link->backend());
        QVERIFY2(!hasLoaderCommand(commands), qPrintable(commands.join(' ')));
    }
}

void TestFirmwareUpdate::windowStaysOpenDuringAFlash()
{
    SimulatedKeyboard *keyboard = plugW71(SmallKB);
    RecordingResponder prompts;
    MainWindow window;
    window.show();
    prompts.clear();

    const QByteArray image = imageOf(FirmwareImage::Kind::Application, Small);
    prompts.queueFile(writeFile(QStringLiteral("firmware.bin"), image));
    window.findChild<QAction *>(QStringLiteral("actionKeyboard"))->trigger();
    QVERIFY(window.isFirmwareBusy());

    // Meanwhile the version poll reads nothing.
    auto *label = window.findChild<QLabel *>(QStringLiteral("firmwareLabel"));
    QVERIFY(label && label->text().isEmpty());
    QVERIFY(QMetaObject::invokeMethod(&window, "onVersionPollTick"));
    QVERIFY(label->text().isEmpty());

    // Meanwhile: no close, no second update, no factory reset, and the
    // progress dialog cannot be dismissed.
    QVERIFY(!window.close());
    auto *dialog = window.findChild<QProgressDialog *>();
    QVERIFY(dialog);
    QTest::keyClick(dialog, Qt::Key_Escape);
    dialog->close();
    QVERIFY(dialog->isVisible());
    window.findChild<QAction *>(QStringLiteral("actionDongle"))->trigger();
    window.findChild<QAction *>(QStringLiteral("actionLoad_Factory_Default"))->trigger();
    const QString busy =
        QStringLiteral("Update Firmware|A firmware update is running. Please wait until it has ended.");
    QCOMPARE(prompts.summaries(), QStringList({busy, busy}));
    QCOMPARE(prompts.files.size(), 1);

    QVERIFY(runUntil([&window] { return !window.isFirmwareBusy(); }));
    QCOMPARE(keyboard->state()->flash.application, image);
    QCOMPARE(keyboard->state()->factoryResets, 0);
    QVERIFY(window.close());
}

// Where a failed flash leaves the keyboard or the receiver: restarted out of
// its loader (on the loader's handle once that attached on its own) while
// nothing was erased, in its loader once the erase began, back as itself
// with the image but still in its J2734 mode when it refused the switch-off;
// one box that says which; and the next update goes through (with a good
// file, or the same J2734 image, which switches that mode off).
namespace {
// Which device a fault of failedFlashLeavesDeviceUsable is set on.
enum class FaultOn { Device, Loader, Back };
// Where that failure leaves the device.
enum class LeftAs { Kept, InLoader, J2734On };
} // namespace
Q_DECLARE_METATYPE(FaultOn)
Q_DECLARE_METATYPE(LeftAs)

void TestFirmwareUpdate::failedFlashLeavesDeviceUsable_data()
{
    QTest::addColumn<bool>("receiver");
    QTest::addColumn<FirmwareImage::Kind>("kind");
    QTest::addColumn<int>("sizeFactor");   // image size in flash sizes
    QTest::addColumn<FaultOn>("on");        // the device, the loader it restarts as, or the device back from
                                            // its last restart
    QTest::addColumn<int>("command");
    QTest::addColumn<SimulatedFamilyDevice::CommandFault>("fault");
    QTest::addColumn<int>("skip");
    QTest::addColumn<QString>("tail");      // the end of the bus log, "%1" the device's product ID
    QTest::addColumn<LeftAs>("left");
    QTest::addColumn<QString>("why");

    using K = FirmwareImage::Kind;
    using F = SimulatedFamilyDevice::CommandFault;
    struct Row
    {
        const char *name;
        K kind;
        int sizeFactor;
        FaultOn on;
        int command;
        F fault;
        int skip;
        const char *tail;
        LeftAs left;
        const char *why;
    };
    const Row rows[] = {
        {"profile", K::Application, 1, FaultOn::Loader, 0xA5, F::BadChecksum, 0, "%1:A0 0001:A6 0001:A5 0001:AF",
         LeftAs::Kept, "checking the profile: no answer from the device (-2)"},
        {"size check", K::Application, 2, FaultOn::Device, 0, F::Status, 0, "%1:A0 0001:AF", LeftAs::Kept,
         "checking the flash size: the device expects 5 KB"},
        // The device never restarted: nothing to restart.
        {"loader wait", K::Application, 1, FaultOn::Device, 0xA0, F::Status, 0, "%1:A0", LeftAs::Kept,
         "waiting for the firmware loader"},
        {"J2734 on", K::J2734, 1, FaultOn::Device, 0xA9, F::Status, 0, "%1:A9 %1:AF", LeftAs::Kept,
         "switching the J2734 mode on: the device answered 1"},
        {"first erase", K::Application, 1, FaultOn::Loader, 0xA4, F::BadChecksum, 0, "0001:A5 0001:A4",
         LeftAs::InLoader, "erasing the flash: no answer from the device (-2)"},
        {"a write", K::Application, 1, FaultOn::Loader, 0xA1, F::Status, 2, "0001:A4 0001:A1 0001:A1 0001:A1",
         LeftAs::InLoader, "writing the flash: the device answered 1"},
        {"attach", K::Application, 1, FaultOn::Loader, 0xAF, F::BadChecksum, 0, "0001:A8 0001:AF", LeftAs::InLoader,
         "restarting the device: no answer from the device (-2)"},
        // The image went in and the device is back as itself: nothing is
        // remembered in update mode, and no box says so.
        {"J2734 off", K::J2734, 1, FaultOn::Back, 0xA9, F::Status, 0, "AF %1:A9", LeftAs::J2734On,
         "switching the J2734 mode off: the device answered 1"},
    };
    for (bool receiver : {false, true}) {
        for (const Row &row : rows) {
            QTest::addRow("%s, %s", receiver ? "receiver" : "keyboard", row.name)
                << receiver << row.kind << row.sizeFactor << row.on << row.command << row.fault << row.skip
                << QString::fromLatin1(row.tail) << row.left << QString::fromLatin1(row.why);
        }
    }
}

void TestFirmwareUpdate::failedFlashLeavesDeviceUsable()
{
    QFETCH(bool, receiver);
    QFETCH(FirmwareImage::Kind, kind);
    QFETCH(int, sizeFactor);
    QFETCH(FaultOn, on);
    QFETCH(int, command);
    QFETCH(SimulatedFamilyDevice::CommandFault, fault);
    QFETCH(int, skip);
    QFETCH(QString, tail);
    QFETCH(LeftAs, left);
    QFETCH(QString, why);

    SimulatedKeyboard *keyboard = plugW71(SmallKB);
    SimulatedReceiver *rx = nullptr;
    if (receiver) {
        rx = m_link->plug(std::make_unique<SimulatedReceiver>());
        rx->state()->flash.applicationKB = SmallKB;
    }
    SimulatedFamilyDevice *device = rx ? static_cast<SimulatedFamilyDevice *>(rx) : keyboard;
    const QString pid = receiver ? QStringLiteral("0012") : QStringLiteral("0966");
    const SimulatedFamilyDevice::FaultMatch match{skip, std::nullopt};
    if (on == FaultOn::Device) {
        if (command)
            device->failCommand(uint8_t(command), fault, SimStatus::Refused, 1, match);
    } else {
        // Only the first loader fails (the one the device restarts as), or
        // the device that first attaches as itself (back from its restart).
        auto armed = std::make_shared<bool>(true);
        m_link->backend()->setAttachHook([=](SimulatedDevice *attached) {
            auto *loader = dynamic_cast<SimulatedLoader *>(attached);
            auto *back = dynamic_cast<SimulatedFamilyDevice *>(attached);
            if (!*armed || !back || (on == FaultOn::Loader) != (loader != nullptr))
                return;
            if (on == FaultOn::Back && (receiver != (dynamic_cast<SimulatedReceiver *>(attached) != nullptr)))
                return;
            *armed = false;
            back->failCommand(uint8_t(command), fault, SimStatus::Refused, 1, match);
        });
    }

    RecordingResponder prompts;
    MainWindow window;
    quietWindow(window, prompts);

    const QString action = receiver ? QStringLiteral("actionDongle") : QStringLiteral("actionKeyboard");
    const QByteArray bad = imageOf(kind, Small * sizeFactor);
    prompts.queueFile(writeFile(QStringLiteral("bad.bin"), bad));
    QVERIFY(runUpdate(window, action));
    verifyNothingLeft(window);
    m_link->backend()->setAttachHook({});
    // Whatever happened, the status bar's version is read again.
    auto *poll = window.findChild<QTimer *>(QStringLiteral("versionPoll"));
    QVERIFY(poll && poll->isActive());
    poll->stop();

    // The frames: the restart went out where it is due, and nothing after it.
    const QStringList tokens = busCommands(*m_link->backend());
    const QString expectedTail = QString(tail).replace(QLatin1String("%1"), pid);
    const QString actual = tokens.join(QLatin1Char(' '));
    QVERIFY2(actual.endsWith(expectedTail), qPrintable(actual));

    // Where the device is now, and what is remembered of it.
    QCoreApplication::processEvents();
    const bool j2734On = receiver ? rx->state()->j2734Mode : keyboard->state()->j2734Mode;
    QCOMPARE(j2734On, left == LeftAs::J2734On);
    QCOMPARE(deviceInUpdateMode(), left == LeftAs::InLoader ? int(receiver) : NotInUpdateMode);
    if (left == LeftAs::InLoader) {
        QCOMPARE(get_ISP_PID(), 1);
    } else {
        QCOMPARE(get_ISP_PID(), NO_DEVICE_PID);
        QCOMPARE(get_USB_PID(), int(W71));
        if (receiver)
            QVERIFY(dongleIOHIDDeviceRef);
        // The status bar shows the keyboard's own version again.
        QVERIFY(QMetaObject::invokeMethod(&window, "onVersionPollTick"));
        auto *label = window.findChild<QLabel *>(QStringLiteral("firmwareLabel"));
        QVERIFY(label);
        QCOMPARE(label->text(), QString::fromLatin1(keyboard->state()->firmwareVersion));
    }
    if (left == LeftAs::J2734On)
        QCOMPARE(rx ? rx->state()->flash.application : keyboard->state()->flash.application, bad);

    // One box: what failed, and where that leaves the device.
    const QString deviceName = receiver ? QStringLiteral("receiver") : QStringLiteral("keyboard");
    const QString entry = receiver ? QStringLiteral("Dongle") : QStringLiteral("Keyboard");
    QString aftermath;
    switch (left) {
    case LeftAs::Kept:
        aftermath = QStringLiteral("The update was not applied: the %1 keeps its firmware.").arg(deviceName);
        break;
    case LeftAs::InLoader:
        aftermath = QStringLiteral("The %1 is in update mode now. Updating it again with the right firmware file "
                                   "recovers it (Keyboard → Update Firmware → %2).")
                        .arg(deviceName, entry);
        break;
    case LeftAs::J2734On:
        aftermath = QStringLiteral("The firmware went into the %1 and the %1 is back, but it is still in its J2734 "
                                   "mode. Updating it again with the same firmware file switches that mode off "
                                   "(Keyboard → Update Firmware → %2).")
                        .arg(deviceName, entry);
        break;
    }
    QCOMPARE(prompts.summaries(),
             QStringList{QStringLiteral("Update Firmware|The firmware update failed: %1\n\n%2")
                             .arg(why, aftermath)});
    QCOMPARE(prompts.messages.first().icon, QMessageBox::Critical);

    // The next update goes through, with the right file (the same J2734
    // image, which switches the J2734 mode off); from the loader it is
    // entered on the loader's own handle.
    prompts.clear();
    m_link->backend()->clearBusCommandLog();
    const QByteArray good = left == LeftAs::J2734On ? bad : imageOf(FirmwareImage::Kind::Application, Small, 11);
    prompts.queueFile(writeFile(QStringLiteral("good.bin"), good));
    QVERIFY(runUpdate(window, action));
    QCOMPARE(prompts.summaries(), QStringList{QStringLiteral("|The firmware update was successful.")});
    const QByteArray flash = rx ? rx->state()->flash.application : keyboard->state()->flash.application;
    QCOMPARE(flash, good);
    QVERIFY(!(receiver ? rx->state()->j2734Mode : keyboard->state()->j2734Mode));
    const QString frames = loaderFrames(*m_link->backend());
    const QString first = left == LeftAs::InLoader ? QStringLiteral("0001:A0 ")
                          : left == LeftAs::J2734On ? pid + QStringLiteral(":A9 ")
                                                    : pid + QStringLiteral(":A0 ");
    QVERIFY2(frames.startsWith(first), qPrintable(frames));
    QCOMPARE(get_ISP_PID(), NO_DEVICE_PID);
    QCOMPARE(get_USB_PID(), int(W71));
}

// A device that stops answering in the middle of the writes: each reply wait
// gives up, the update ends with its box, and the window may close again.
void TestFirmwareUpdate::silentDeviceEndsTheUpdate()
{
    setReplyPolling(20, std::chrono::milliseconds(1));
    plugW71(SmallKB);
    m_link->backend()->setAttachHook([](SimulatedDevice *attached) {
        if (auto *loader = dynamic_cast<SimulatedLoader *>(attached))
            loader->failCommand(0xA1, SimulatedFamilyDevice::CommandFault::NoReply, SimStatus::Refused, -1,
                                SimulatedFamilyDevice::FaultMatch{15, std::nullopt});
    });
    RecordingResponder prompts;
    MainWindow window;
    window.show();
    prompts.clear();

    prompts.queueFile(writeFile(QStringLiteral("firmware.bin"), imageOf(FirmwareImage::Kind::Application, Small)));
    window.findChild<QAction *>(QStringLiteral("actionKeyboard"))->trigger();
    QVERIFY(!window.close());
    QVERIFY(runUntil([&window] { return !window.isFirmwareBusy(); }));
    QCOMPARE(prompts.messages.size(), 1);
    QVERIFY2(prompts.summaries().first().startsWith(
                 QStringLiteral("Update Firmware|The firmware update failed: writing the flash: no answer from the "
                                "device (-1)\n\nThe keyboard is in update mode now.")),
             qPrintable(prompts.summaries().first()));
    verifyNothingLeft(window);
    QVERIFY(window.close());
}

void TestFirmwareUpdate::factoryReset_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<int>("fault");   // -1 none, else the status of the 0xFF command
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<int>("resets");

    const QString question = QStringLiteral("reset|Load factory default?");
    QTest::newRow("yes") << QMessageBox::Yes << -1 << QStringList{question} << 1;
    QTest::newRow("no") << QMessageBox::No << -1 << QStringList{question} << 0;
    QTest::newRow("refused") << QMessageBox::Yes << 3
                             << QStringList{question, "Error|Loading the factory default failed (3)."} << 0;
}

void TestFirmwareUpdate::factoryReset()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(int, fault);
    QFETCH(QStringList, boxes);
    QFETCH(int, resets);

    SimulatedKeyboard *keyboard = plugW71(SmallKB);
    keyboard->state()->macroSlots[0] = QByteArray::fromHex("C4") + QByteArray(63, char(0xFF));
    if (fault >= 0)
        keyboard->failCommand(0xFF, SimulatedFamilyDevice::CommandFault::Status, uint8_t(fault));
    RecordingResponder prompts;
    MainWindow window;
    quietWindow(window, prompts);

    prompts.queueAnswer(answer);
    window.findChild<QAction *>(QStringLiteral("actionLoad_Factory_Default"))->trigger();
    QCOMPARE(prompts.summaries(), boxes);
    QCOMPARE(prompts.messages.first().buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(keyboard->state()->factoryResets, resets);
    if (answer == QMessageBox::No)
        QVERIFY(busCommands(*m_link->backend()).isEmpty());
    const QByteArray empty(keyboard->state()->macroSlot(1).size(), char(0xFF));
    QCOMPARE(keyboard->state()->macroSlot(1) == empty, resets == 1);
}

// ---------------------------------------------------------------------------

void TestFirmwareUpdate::onlineKeyboardUpdate()
{
    StandInUpdateService service;
    QVERIFY(service.start(0));
    writeServiceSettings(service);
    // The W71's own view: its key registry has macro keys to read back.
    g_mode = QStringLiteral("W71");
    SimulatedKeyboard *keyboard = plugW71(64);
    keyboard->state()->firmwareVersion = QByteArrayLiteral("KB1.00//RGB1.00");
    RecordingResponder prompts;
    MainWindow window;
    QVERIFY(QMetaObject::invokeMethod(&window, "onVersionPollTick"));
    stopVersionPoll(window);
    QVERIFY(QMetaObject::invokeMethod(&window, "on_tbBacklit_clicked"));
    prompts.clear();
    m_link->backend()->clearBusCommandLog();

    const FlowLog log;
    window.findChild<QAction *>(QStringLiteral("actionKeyboardAuto"))->trigger();
    QVERIFY(window.isFirmwareBusy());
    QVERIFY(runUntil([&window] { return !window.isFirmwareBusy(); }));
    QCOMPARE(prompts.summaries(), QStringList());
    verifyNothingLeft(window);
    // The count, then each part asked for, and the end of the asking.
    const QStringList lines = log.lines();
    const int count = lines.indexOf(QStringLiteral("inner m_fileCount: 2"));
    QVERIFY2(count >= 0, qPrintable(lines.join(QLatin1Char('\n'))));
    QCOMPARE(lines.value(count + 1), QStringLiteral("m_fileCount: 2"));
    QVERIFY(lines.indexOf(QStringLiteral("on_update:inner KB1.00")) > count);
    const int outer = lines.indexOf(QStringLiteral("on_update:outer"));
    QVERIFY(outer > 0);
    QCOMPARE(lines.at(outer - 1), QStringLiteral("on_update:inner RGB1.00"));
    QCOMPARE(lines.count(QStringLiteral("on_update:outer")), 1);

    // The wire form, one request after another, in the order of the parts.
    const QList<StandInUpdateService::Request> requests = service.requests();
    QStringList calls;
    for (const auto &request : requests) {
        QCOMPARE(request.path, QStringLiteral("/VersionFile.asmx"));
        QCOMPARE(request.soapAction, (service.serviceNamespace() + request.method).toUtf8());
        calls << request.method + QLatin1Char('(') + request.argumentName + QLatin1Char('=') + request.value
                     + QLatin1Char(')');
    }
    QCOMPARE(calls, QStringList({"GetNewVersionNum(VersionName=KB1.00//RGB1.00)",
                                 "DownMonitoringNewFile(FileVersionName=LB1.00.bin)",
                                 "DownMonitoringNewFile(FileVersionName=LGB1.00.bin)"}));
    // Flashed in order: the last file is what stays.
    QCOMPARE(keyboard->state()->flash.application, StandInUpdateService::imageFor(QStringLiteral("LGB1.00.bin")));
    QVERIFY(tempFolderEmpty());
    // Afterwards: the macros read back and the macro page on show.
    QVERIFY(busCommands(*m_link->backend()).contains(QStringLiteral("0966:2B")));
    QCOMPARE(MainWindow::sg_selectedMode, 1);
}

// An online update of three files: one dialog from the first request to the
// end, and every other way to the device refused in the pauses between files.
void TestFirmwareUpdate::nothingElseReachesTheDeviceMeanwhile()
{
    StandInUpdateService service;
    QVERIFY(service.start(0));
    writeServiceSettings(service);
    g_mode = QStringLiteral("W71");   // a view, and the lighting pages with their Download buttons
    SimulatedKeyboard *keyboard = plugW71(64);
    RecordingResponder prompts;
    MainWindow window;
    window.show();
    QVERIFY(QMetaObject::invokeMethod(&window, "onVersionPollTick"));
    stopVersionPoll(window);
    prompts.clear();
    const QList<QAbstractButton *> pageDownloads = window.findChildren<QAbstractButton *>(QStringLiteral("btnDownload"));
    QCOMPARE(pageDownloads.size(), 2);

    // Everything that talks to a device, from the menus and the pages.
    auto tryEverything = [&] {
        for (const char *name : {"actionDownload", "actionRetrieve_Keyboard", "actionKeyboard_Information",
                                 "actionReceiver_Information", "actionRF_Test", "actionBluetooth_Test",
                                 "actionLoad_Factory_Default", "actionKeyboard", "actionKeyboardAuto"})
            window.findChild<QAction *>(QLatin1String(name))->trigger();
        QVERIFY(QMetaObject::invokeMethod(&window, "on_tbDownload_clicked"));
        for (QAbstractButton *button : pageDownloads)
            button->click();
    };
    const int attempts = 12;

    QList<int> gapFrames;       // frames that reached the bus during each gap
    QList<bool> visibleAtEnds;  // the dialog at the end of each file and in each gap
    QPointer<QProgressDialog> dialog;
    int busyBoxes = 0;
    connect(window.findChild<FirmwareUpdateFlow *>(), &FirmwareUpdateFlow::fileDownload, this, [&] {
        auto *thread = window.findChild<UpdateFirmwareThread *>();
        if (!thread || thread->property("watched").toBool())
            return;
        thread->setProperty("watched", true);
        connect(thread, &UpdateFirmwareThread::finished, this, [&](int p, int size) {
            if (size > 0 && p == size / 64)
                visibleAtEnds << (dialog && dialog->isVisible());
        });
        // Queued to this thread while the worker pauses after the file.
        connect(thread, &UpdateFirmwareThread::fileDone, this, [&] {
            visibleAtEnds << (dialog && dialog->isVisible());
            const int before = m_link->backend()->busCommandLog().size();
            const int boxes = prompts.messages.size();
            tryEverything();
            gapFrames << m_link->backend()->busCommandLog().size() - before;
            busyBoxes += prompts.messages.size() - boxes;
        });
    });

    window.findChild<QAction *>(QStringLiteral("actionKeyboardAuto"))->trigger();
    QVERIFY(window.isFirmwareBusy());
    dialog = window.findChild<QProgressDialog *>();
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(dialog->windowModality(), Qt::WindowModal);
    // Between the request and the first file as well.
    tryEverything();
    QVERIFY(runUntil([&window] { return !window.isFirmwareBusy(); }));

    QCOMPARE(gapFrames, QList<int>({0, 0, 0}));
    QCOMPARE(visibleAtEnds, QList<bool>({true, true, true, true, true, true}));
    const QString busy =
        QStringLiteral("Update Firmware|A firmware update is running. Please wait until it has ended.");
    QStringList expected;
    for (int i = 0; i < 4 * attempts; ++i)
        expected << busy;
    QCOMPARE(busyBoxes, 3 * attempts);
    QCOMPARE(prompts.summaries(), expected);
    QVERIFY(prompts.files.isEmpty());
    QCOMPARE(keyboard->state()->factoryResets, 0);
    QCOMPARE(keyboard->state()->flash.application, StandInUpdateService::imageFor(QStringLiteral("LGB1.00.bin")));
    verifyNothingLeft(window);
}

// A file of an online update that fails once the erase has begun: one box
// naming the file and the step and telling of the update mode; no read-back;
// the downloads are gone. The way back the box names (the online update
// again: the user has no file) recovers the keyboard, and so does a manual
// update with its file.
void TestFirmwareUpdate::onlineFlashFailure()
{
    StandInUpdateService service;
    QVERIFY(service.start(0));
    writeServiceSettings(service);
    SimulatedKeyboard *keyboard = plugW71(64);
    bool armed = true;
    m_link->backend()->setAttachHook([&armed](SimulatedDevice *attached) {
        auto *loader = dynamic_cast<SimulatedLoader *>(attached);
        if (loader && armed) {
            armed = false;
            loader->failCommand(0xA1, SimulatedFamilyDevice::CommandFault::Status, SimStatus::Refused, 1,
                                SimulatedFamilyDevice::FaultMatch{100, std::nullopt});
        }
    });
    RecordingResponder prompts;
    MainWindow window;
    QVERIFY(QMetaObject::invokeMethod(&window, "onVersionPollTick"));
    quietWindow(window, prompts);

    QVERIFY(runUpdate(window, QStringLiteral("actionKeyboardAuto")));
    QCOMPARE(prompts.summaries(),
             QStringList{QStringLiteral("Firmware Update|The firmware update failed with file 1: writing the flash: "
                                        "the device answered 1\n\nThe keyboard is in update mode now. Choosing the "
                                        "online update again recovers it (Keyboard → Auto Update Firmware → "
                                        "Keyboard).")});
    verifyNothingLeft(window);
    QVERIFY(tempFolderEmpty());
    const QStringList commands = busCommands(*m_link->backend());
    QVERIFY(!commands.contains(QStringLiteral("0966:2B")));   // no read-back from a loader
    QCOMPARE(get_ISP_PID(), 1);

    // As the box says: the online update again, into the loader, all of its
    // files.
    prompts.clear();
    const int erased = keyboard->state()->flash.eraseCount;
    QVERIFY(runUpdate(window, QStringLiteral("actionKeyboardAuto")));
    QCOMPARE(prompts.summaries(), QStringList());
    QCOMPARE(keyboard->state()->flash.eraseCount, erased + 3);
    QCOMPARE(keyboard->state()->flash.application, StandInUpdateService::imageFor(QStringLiteral("LGB1.00.bin")));
    QCOMPARE(get_USB_PID(), int(W71));
    QCOMPARE(deviceInUpdateMode(), NotInUpdateMode);

    // A manual update with its file goes in as well.
    prompts.clear();
    const QByteArray good = StandInUpdateService::imageFor(QStringLiteral("LB1.00.bin"));
    prompts.queueFile(writeFile(QStringLiteral("good.bin"), good));
    QVERIFY(runUpdate(window, QStringLiteral("actionKeyboard")));
    QCOMPARE(prompts.summaries(), QStringList{QStringLiteral("|The firmware update was successful.")});
    QCOMPARE(keyboard->state()->flash.application, good);
    QCOMPARE(get_USB_PID(), int(W71));
}

void TestFirmwareUpdate::onlineReceiverRfId_data()
{
    QTest::addColumn<bool>("keepId");           // the flash leaves the receiver's id alone
    QTest::addColumn<QByteArray>("generated");  // empty: the default generator
    QTest::addColumn<bool>("writeLost");        // the receiver ignores the id write
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QByteArray>("written");    // payload of 0xF5, empty: none sent

    const QString success = QStringLiteral("固件更新|固件更新成功，键盘与无线接收器需要重新配对");
    QTest::newRow("id kept and valid") << true << QByteArray("2468") << false << QStringList() << QByteArray();
    QTest::newRow("id wiped, new one written")
        << false << QByteArray("2468") << false << QStringList{success} << QByteArray("2468\xFF", 5);
    QTest::newRow("generated id rejected")
        << false << QByteArray("\xCC\xCC\xCC\xCC", 4) << false
        << QStringList{"固件更新|无线接收器固件验证失败"} << QByteArray();
    QTest::newRow("write not taken: read-back differs")
        << false << QByteArray("2468") << true << QStringList{"固件更新|无线接收器固件ID写入失败"}
        << QByteArray("2468\xFF", 5);
}

void TestFirmwareUpdate::onlineReceiverRfId()
{
    QFETCH(bool, keepId);
    QFETCH(QByteArray, generated);
    QFETCH(bool, writeLost);
    QFETCH(QStringList, boxes);
    QFETCH(QByteArray, written);

    StandInUpdateService service;
    QVERIFY(service.start(0));
    writeServiceSettings(service);
    plugW71(SmallKB);
    SimulatedReceiver *rx = m_link->plug(std::make_unique<SimulatedReceiver>());
    if (keepId) {
        rx->state()->flash.onErase = nullptr;
        QVERIFY(HelperUtils::rfCheckValid(rx->state()->rfId.data()));
    }
    SimulatedBackend *backend = m_link->backend();
    if (!generated.isEmpty())
        FirmwareUpdateFlow::setRfIdGenerator([generated, writeLost, backend](char *id) {
            memcpy(id, generated.constData(), 4);
            // The receiver back from its restart is a new device: it is the
            // one that takes the write and loses it.
            if (writeLost)
                for (SimulatedDevice *device : backend->devices())
                    if (auto *receiver = dynamic_cast<SimulatedReceiver *>(device))
                        receiver->failCommand(0xF5, SimulatedFamilyDevice::CommandFault::NoReply);
        });
    RecordingResponder prompts;
    MainWindow window;
    quietWindow(window, prompts);

    QVERIFY(runUpdate(window, QStringLiteral("actionDongleAuto")));
    QCOMPARE(prompts.summaries(), boxes);
    verifyNothingLeft(window);
    QCOMPARE(rx->state()->flash.application, StandInUpdateService::imageFor(QStringLiteral("LX1.00.bin")));
    QCOMPARE(framePayload(*m_link->backend(), 0xF5), written);
    QVERIFY(tempFolderEmpty());
}

void TestFirmwareUpdate::onlineServiceFailures_data()
{
    QTest::addColumn<StandInUpdateService::Fault>("fault");
    QTest::addColumn<int>("count");    // -1: the number of parts
    QTest::addColumn<bool>("latest");
    QTest::addColumn<QString>("box");  // a prefix of the one box

    using F = StandInUpdateService::Fault;
    QTest::newRow("latest") << F::None << -1 << true << "Firmware Update|It's already the latest version.";
    QTest::newRow("fault") << F::Fault << -1 << false << "Firmware Update|The update service failed: ";
    QTest::newRow("count not a number")
        << F::BadCount << -1 << false << "Firmware Update|The update service sent an unreadable file count.";
    QTest::newRow("no result") << F::NoResult << -1 << false << "Firmware Update|The update service sent no ";
    QTest::newRow("damaged file")
        << F::BadBase64 << -1 << false << "Firmware Update|LB1.00.bin: The update service sent a damaged file.";
    QTest::newRow("more files than parts")
        << F::None << 4 << false
        << "Firmware Update|The update service announced 4 files for a firmware of 3 parts.";
    QTest::newRow("fewer files than parts")
        << F::None << 1 << false
        << "Firmware Update|The update service announced 1 files for a firmware of 3 parts.";
}

void TestFirmwareUpdate::onlineServiceFailures()
{
    QFETCH(StandInUpdateService::Fault, fault);
    QFETCH(int, count);
    QFETCH(bool, latest);
    QFETCH(QString, box);

    StandInUpdateService service;
    QVERIFY(service.start(0));
    service.setFault(fault);
    service.setCount(count);
    service.setLatest(latest);
    writeServiceSettings(service);
    SimulatedKeyboard *keyboard = plugW71(64);
    RecordingResponder prompts;
    MainWindow window;
    QVERIFY(QMetaObject::invokeMethod(&window, "onVersionPollTick"));
    quietWindow(window, prompts);

    QVERIFY(runUpdate(window, QStringLiteral("actionKeyboardAuto")));
    QCOMPARE(prompts.messages.size(), 1);
    QVERIFY2(prompts.summaries().first().startsWith(box), qPrintable(prompts.summaries().first()));
    QCOMPARE(prompts.messages.first().icon, latest ? QMessageBox::Information : QMessageBox::Critical);
    verifyNothingLeft(window);
    QVERIFY2(!hasLoaderCommand(busCommands(*m_link->backend())), "nothing may be flashed");
    QVERIFY(keyboard->state()->flash.application.isEmpty());
    QVERIFY(tempFolderEmpty());
}

// Replies that a service on the path could send to exhaust the memory, the
// stack or the time of the window: each ends in one box, in plain text, with
// nothing flashed and the downloads gone; a reply that streams is given up
// long before its end.
void TestFirmwareUpdate::boundedServiceReplies_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("box");   // a prefix of the one box; the whole box where it ends in '$'

    using M = RawService::Mode;
    const QString unreadable = QStringLiteral("Firmware Update|LB1.00.bin: The update service sent an unreadable reply.$");
    QTest::newRow("oversize reply") << int(M::Oversize)
                                    << "Firmware Update|LB1.00.bin: The update service sent a reply larger than any "
                                       "firmware file.$";
    QTest::newRow("huge fault text") << int(M::HugeFault) << "Firmware Update|LB1.00.bin: The update service failed: ";
    QTest::newRow("reply cut mid-body") << int(M::CutBody)
                                        << "Firmware Update|LB1.00.bin: The update service failed: ";
    QTest::newRow("gzip inflating to 16 GiB")
        << int(M::Gzip) << "Firmware Update|LB1.00.bin: The update service sent a compressed reply, which is not taken.$";
    QTest::newRow("a million header lines") << int(M::HeaderFlood) << unreadable;
    QTest::newRow("nested 100,000 deep") << int(M::DeepNesting) << unreadable;
    QTest::newRow("entity expansion") << int(M::EntityExpansion) << unreadable;
    QTest::newRow("entity expansion in UTF-16") << int(M::EntityExpansionUtf16) << unreadable;
    QTest::newRow("100,000 attributes") << int(M::ManyAttributes) << unreadable;
    QTest::newRow("fault text of markup")
        << int(M::MarkupFault)
        << QStringLiteral("Firmware Update|LB1.00.bin: The update service failed: soap:Server: %1$")
               .arg(QString::fromLatin1(RawService::markupFaultText()));
}

void TestFirmwareUpdate::boundedServiceReplies()
{
    QFETCH(int, mode);
    QFETCH(QString, box);

    RawService service{RawService::Mode(mode)};
    QVERIFY(service.start());
    writeServiceSettings(service.endpointUrl(), QStringLiteral("http://tempuri.org/"));
    SimulatedKeyboard *keyboard = plugW71(64);
    RecordingResponder prompts;
    MainWindow window;
    QVERIFY(QMetaObject::invokeMethod(&window, "onVersionPollTick"));
    quietWindow(window, prompts);

    QVERIFY(runUpdate(window, QStringLiteral("actionKeyboardAuto")));
    QCOMPARE(prompts.messages.size(), 1);
    const QString summary = prompts.summaries().first();
    if (box.endsWith(QLatin1Char('$')))
        QCOMPARE(summary, box.chopped(1));
    else
        QVERIFY2(summary.startsWith(box), qPrintable(summary.left(300)));
    // Shown as it stands, whatever markup the service put into it.
    QCOMPARE(prompts.messages.first().textFormat, Qt::PlainText);
    // A few lines at most, however long the service's text.
    QVERIFY2(summary.size() < 1000, qPrintable(QString::number(summary.size())));
    QVERIFY(summary.count(QLatin1Char('\n')) <= 3);
    if (service.streamTotal() > 0)
        QVERIFY2(service.streamed() < service.streamTotal(),
                 qPrintable(QStringLiteral("%1 of %2 bytes sent").arg(service.streamed()).arg(service.streamTotal())));
    if (mode == int(RawService::Mode::Gzip))
        QVERIFY(service.inflatedTotal() > 500 * UpdateServiceClient::MaxReplyBytes);
    verifyNothingLeft(window);
    QVERIFY2(!hasLoaderCommand(busCommands(*m_link->backend())), "nothing may be flashed");
    QVERIFY(keyboard->state()->flash.application.isEmpty());
    QVERIFY(tempFolderEmpty());
}

void TestFirmwareUpdate::manualUpdateTakesOnlyRegularFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("why");

    QTest::newRow("pipe") << "fifo" << "The chosen firmware file is not a regular file.";
    QTest::newRow("link to a device") << "zero" << "The chosen firmware file is not a regular file.";
    QTest::newRow("17 MiB") << "large" << "The firmware file is larger than 16 MiB.";
}

void TestFirmwareUpdate::manualUpdateTakesOnlyRegularFiles()
{
    QFETCH(QString, kind);
    QFETCH(QString, why);

    const QString path = m_home->filePath(QStringLiteral("firmware.bin"));
    if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == QLatin1String("zero")) {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(17 * 1024 * 1024));   // sparse: nothing is written
    }
    plugW71(SmallKB);
    RecordingResponder prompts;
    MainWindow window;
    prompts.clear();
    m_link->backend()->clearBusCommandLog();

    prompts.queueFile(path);
    window.findChild<QAction *>(QStringLiteral("actionKeyboard"))->trigger();
    // At once: no update began.
    QVERIFY(!window.isFirmwareBusy());
    QCOMPARE(prompts.summaries(),
             QStringList{QStringLiteral("Update Firmware|The firmware update failed: %1\n\nThe update was not "
                                        "applied: the keyboard keeps its firmware.")
                             .arg(why)});
    verifyNothingLeft(window);
    QVERIFY(m_link->backend()->busCommandLog().isEmpty());
}

// ---------------------------------------------------------------------------

// The keyboard or the receiver left in update mode by a manual update that
// failed at the erase, then one more update: of the same device (the right
// image, half of it, a file that is no image), of the other device, online
// of either. Only an image of the device's own size goes into its loader;
// the other device is refused before any command; an online update asks
// with the version the device had before.
void TestFirmwareUpdate::deviceLeftInUpdateMode_data()
{
    QTest::addColumn<int>("stranded");      // 0 keyboard, 1 receiver
    QTest::addColumn<int>("updated");       // the device the next update is for
    QTest::addColumn<bool>("online");
    QTest::addColumn<bool>("latest");       // online: the service has nothing newer
    QTest::addColumn<QString>("file");      // manual: "right", "half", "invalid", "large"
    QTest::addColumn<QString>("frames");    // the loader commands of the next update
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("asked");     // the version the service is asked with ("" not asked)
    QTest::addColumn<bool>("inLoader");     // the stranded device is still in its loader

    const QString success = QStringLiteral("|The firmware update was successful.");
    const QString failed = QStringLiteral("Update Firmware|The firmware update failed: ");
    for (int stranded : {0, 1}) {
        const int other = 1 - stranded;
        const char *name = stranded == 1 ? "receiver" : "keyboard";
        const int blocks = stranded == 1 ? 512 : 1024;
        const QString flashed =
            QStringLiteral("0001:A0 0001:A5 0001:A4 0001:A1*%1 0001:A8 0001:AF").arg(blocks);
        const QString refusal =
            QStringLiteral("Update Firmware|The %1 cannot be updated while the %2 is in update mode.\n\n%3")
                .arg(other == 1 ? "receiver" : "keyboard", name, updateModeText(stranded));
        const QStringList onlineBoxes =
            stranded == 1 ? QStringList{QStringLiteral("固件更新|固件更新成功，键盘与无线接收器需要重新配对")}
                          : QStringList{};
        const QString version = stranded == 1 ? QStringLiteral("RX1.00") : QStringLiteral("KB1.00");

        QTest::addRow("%s in update mode: manual, right image", name)
            << stranded << stranded << false << false << "right" << flashed << QStringList{success} << "" << false;
        QTest::addRow("%s in update mode: manual, half-size image", name)
            << stranded << stranded << false << false << "half" << "0001:A0"
            << QStringList{failed + QStringLiteral("checking the flash size: the device expects %1 KB\n\n%2")
                                        .arg(stranded == 1 ? 32 : 64)
                                        .arg(updateModeText(stranded))}
            << "" << true;
        QTest::addRow("%s in update mode: manual, no firmware image", name)
            << stranded << stranded << false << false << "invalid" << ""
            << QStringList{failed + QStringLiteral("The file is not a firmware image for this device.\n\n")
                           + updateModeText(stranded)}
            << "" << true;
        QTest::addRow("%s in update mode: manual, file too large", name)
            << stranded << stranded << false << false << "large" << ""
            << QStringList{failed + QStringLiteral("The firmware file is larger than 16 MiB.\n\n")
                           + updateModeText(stranded)}
            << "" << true;
        QTest::addRow("%s in update mode: manual, the other device", name)
            << stranded << other << false << false << "right" << "" << QStringList{refusal} << "" << true;
        QTest::addRow("%s in update mode: online", name)
            << stranded << stranded << true << false << "" << flashed << onlineBoxes << version << false;
        // Nothing newer than the version from before: still in its loader.
        QTest::addRow("%s in update mode: online, nothing new", name)
            << stranded << stranded << true << true << "" << ""
            << QStringList{QStringLiteral("Firmware Update|It's already the latest version.\n\n")
                           + updateModeText(stranded)}
            << version << true;
        QTest::addRow("%s in update mode: online, the other device", name)
            << stranded << other << true << false << "" << "" << QStringList{refusal} << "" << true;
    }
}

void TestFirmwareUpdate::deviceLeftInUpdateMode()
{
    QFETCH(int, stranded);
    QFETCH(int, updated);
    QFETCH(bool, online);
    QFETCH(bool, latest);
    QFETCH(QString, file);
    QFETCH(QString, frames);
    QFETCH(QStringList, boxes);
    QFETCH(QString, asked);
    QFETCH(bool, inLoader);

    StandInUpdateService service;
    QVERIFY(service.start(0));
    service.setLatest(latest);
    writeServiceSettings(service);
    SimulatedKeyboard *keyboard = plugW71(64);
    keyboard->state()->firmwareVersion = QByteArrayLiteral("KB1.00");
    SimulatedReceiver *rx = m_link->plug(std::make_unique<SimulatedReceiver>());
    FirmwareUpdateFlow::setRfIdGenerator([](char *id) { memcpy(id, "2468", 4); });
    SimulatedFlash &strandedFlash = stranded == 1 ? rx->state()->flash : keyboard->state()->flash;
    SimulatedFlash &otherFlash = stranded == 1 ? keyboard->state()->flash : rx->state()->flash;
    const int flashBytes = strandedFlash.applicationKB * 1024;
    // The first loader fails at the erase.
    auto armed = std::make_shared<bool>(true);
    m_link->backend()->setAttachHook([armed](SimulatedDevice *attached) {
        auto *loader = dynamic_cast<SimulatedLoader *>(attached);
        if (loader && *armed) {
            *armed = false;
            loader->failCommand(0xA4, SimulatedFamilyDevice::CommandFault::BadChecksum);
        }
    });

    RecordingResponder prompts;
    MainWindow window;
    QVERIFY(QMetaObject::invokeMethod(&window, "onVersionPollTick"));
    quietWindow(window, prompts);
    const QString actions[] = {QStringLiteral("actionKeyboard"), QStringLiteral("actionDongle")};
    const QString autoActions[] = {QStringLiteral("actionKeyboardAuto"), QStringLiteral("actionDongleAuto")};

    prompts.queueFile(writeFile(QStringLiteral("first.bin"), imageOf(FirmwareImage::Kind::Application, flashBytes)));
    QVERIFY(runUpdate(window, actions[stranded]));
    QCOMPARE(get_ISP_PID(), 1);
    QVERIFY2(prompts.summaries().value(0).endsWith(updateModeText(stranded)), qPrintable(prompts.summaries().value(0)));
    stopVersionPoll(window);
    prompts.clear();
    m_link->backend()->clearBusCommandLog();
    const QByteArray strandedBefore = strandedFlash.application;

    QByteArray image;
    if (online) {
        window.findChild<QAction *>(autoActions[updated])->trigger();
    } else {
        const QString path = m_home->filePath(QStringLiteral("next.bin"));
        if (file == QLatin1String("large")) {
            QFile large(path);
            QVERIFY(large.open(QIODevice::WriteOnly));
            QVERIFY(large.resize(17 * 1024 * 1024));
        } else {
            image = file == QLatin1String("invalid")
                        ? imageOf(FirmwareImage::Kind::Invalid, flashBytes, 11)
                        : imageOf(FirmwareImage::Kind::Application, file == QLatin1String("half") ? flashBytes / 2
                                                                                                  : flashBytes, 11);
            QCOMPARE(writeFile(QStringLiteral("next.bin"), image), path);
        }
        prompts.queueFile(path);
        window.findChild<QAction *>(actions[updated])->trigger();
    }
    QVERIFY(runUntil([&window] { return !window.isFirmwareBusy(); }));
    stopVersionPoll(window);
    verifyNothingLeft(window);

    QCOMPARE(loaderFrames(*m_link->backend()), frames);
    QCOMPARE(prompts.summaries(), boxes);
    // A refused device is refused before its file is even asked for.
    const bool refused = updated != stranded;
    QCOMPARE(prompts.files.size(), online || refused ? 0 : 1);
    if (refused)
        QVERIFY(busCommands(*m_link->backend()).isEmpty());
    const QList<StandInUpdateService::Request> requests = service.requests();
    if (asked.isEmpty()) {
        QVERIFY(requests.isEmpty());
    } else {
        QVERIFY(!requests.isEmpty());
        QCOMPARE(requests.first().method, QStringLiteral("GetNewVersionNum"));
        QCOMPARE(requests.first().value, asked);
    }

    // Where each device ends: the other one untouched, the stranded one in
    // its loader or back with the new image.
    QCOMPARE(otherFlash.eraseCount, 0);
    QVERIFY(otherFlash.application.isEmpty());
    if (inLoader) {
        QCOMPARE(get_ISP_PID(), 1);
        QCOMPARE(strandedFlash.application, strandedBefore);
        QCOMPARE(deviceInUpdateMode(), stranded);
    } else {
        QCOMPARE(get_ISP_PID(), NO_DEVICE_PID);
        QCOMPARE(get_USB_PID(), int(W71));
        QVERIFY(dongleIOHIDDeviceRef);
        const QByteArray expected =
            online ? StandInUpdateService::imageFor(stranded == 1 ? QStringLiteral("LX1.00.bin")
                                                                  : QStringLiteral("LB1.00.bin"))
                   : image;
        QCOMPARE(strandedFlash.application, expected);
        QCOMPARE(deviceInUpdateMode(), NotInUpdateMode);
    }
    QVERIFY(tempFolderEmpty());
}

// An online list of two files whose second one fails: the box tells that the
// first one went in, and where the second leaves the keyboard. Left in its
// loader, the next online update asks with the version from before the list
// and flashes both files again.
void TestFirmwareUpdate::onlineListFailsAtALaterFile_data()
{
    QTest::addColumn<int>("command");   // the second loader's failing command
    QTest::addColumn<QString>("box");

    const QString prefix = QStringLiteral("Firmware Update|The firmware update failed with file 2: ");
    QTest::newRow("before the erase")
        << 0xA5
        << prefix + QStringLiteral("checking the profile: no answer from the device (-2)\n\n1 of 2 files were "
                                   "applied before the failure. The keyboard runs the firmware they brought.");
    QTest::newRow("at the erase") << 0xA4
                                  << prefix + QStringLiteral("erasing the flash: no answer from the device (-2)\n\n1 "
                                                             "of 2 files were applied before the failure. The "
                                                             "keyboard is in update mode now. Choosing the online "
                                                             "update again recovers it (Keyboard → Auto Update "
                                                             "Firmware → Keyboard).");
}

void TestFirmwareUpdate::onlineListFailsAtALaterFile()
{
    QFETCH(int, command);
    QFETCH(QString, box);

    StandInUpdateService service;
    QVERIFY(service.start(0));
    writeServiceSettings(service);
    SimulatedKeyboard *keyboard = plugW71(64);
    keyboard->state()->firmwareVersion = QByteArrayLiteral("KB1.00/RF1.00");
    auto loaders = std::make_shared<int>(0);
    m_link->backend()->setAttachHook([loaders, command](SimulatedDevice *attached) {
        if (auto *loader = dynamic_cast<SimulatedLoader *>(attached); loader && ++*loaders == 2)
            loader->failCommand(uint8_t(command), SimulatedFamilyDevice::CommandFault::BadChecksum);
    });
    RecordingResponder prompts;
    MainWindow window;
    QVERIFY(QMetaObject::invokeMethod(&window, "onVersionPollTick"));
    quietWindow(window, prompts);

    QVERIFY(runUpdate(window, QStringLiteral("actionKeyboardAuto")));
    QCOMPARE(prompts.summaries(), QStringList{box});
    verifyNothingLeft(window);
    QVERIFY(tempFolderEmpty());
    const QByteArray first = StandInUpdateService::imageFor(QStringLiteral("LB1.00.bin"));
    if (command != 0xA4) {
        QCOMPARE(get_ISP_PID(), NO_DEVICE_PID);
        QCOMPARE(keyboard->state()->flash.application, first);
        return;
    }

    // The loader answers for the keyboard meanwhile; the service is asked
    // with what the keyboard had before the list, not with the loader's text.
    QCOMPARE(get_ISP_PID(), 1);
    QVERIFY(QMetaObject::invokeMethod(&window, "onVersionPollTick"));
    stopVersionPoll(window);
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("firmwareLabel"))->text(), QStringLiteral("ISP1.00"));
    prompts.clear();
    QVERIFY(runUpdate(window, QStringLiteral("actionKeyboardAuto")));
    QCOMPARE(prompts.summaries(), QStringList());
    const QList<StandInUpdateService::Request> requests = service.requests();
    QCOMPARE(requests.size(), 6);
    QCOMPARE(requests.at(3).value, QStringLiteral("KB1.00/RF1.00"));
    QCOMPARE(get_ISP_PID(), NO_DEVICE_PID);
    QCOMPARE(keyboard->state()->flash.application, StandInUpdateService::imageFor(QStringLiteral("LF1.00.bin")));
    QVERIFY(tempFolderEmpty());
}

// A keyboard that leaves for its loader, which attaches only after the
// whole wait: the box says it is in update mode; once the loader is there
// the receiver is refused and the keyboard's next update goes through it.
void TestFirmwareUpdate::lateLoaderMeansUpdateMode()
{
    SimulatedKeyboard *keyboard = plugW71(SmallKB);
    SimulatedReceiver *rx = m_link->plug(std::make_unique<SimulatedReceiver>());
    SimulatedBackend::RestartTiming late;
    late.attachAfterMs = 30000;
    m_link->backend()->setRestartTiming(late);
    RecordingResponder prompts;
    MainWindow window;
    QVERIFY(QMetaObject::invokeMethod(&window, "onVersionPollTick"));
    quietWindow(window, prompts);

    const QByteArray image = imageOf(FirmwareImage::Kind::Application, Small, 11);
    const QString path = writeFile(QStringLiteral("firmware.bin"), image);
    prompts.queueFile(path);
    QVERIFY(runUpdate(window, QStringLiteral("actionKeyboard")));
    stopVersionPoll(window);
    QCOMPARE(prompts.summaries(), QStringList{QStringLiteral("Update Firmware|The firmware update failed: waiting for "
                                                             "the firmware loader\n\n")
                                              + updateModeText(0)});
    QCOMPARE(get_ISP_PID(), NO_DEVICE_PID);

    // The loader comes.
    m_link->backend()->setRestartTiming({});
    m_clock->pause(10000);
    QVERIFY(runUntil([] { return get_ISP_PID() == 1; }));
    prompts.clear();
    m_link->backend()->clearBusCommandLog();
    prompts.queueFile(writeFile(QStringLiteral("receiver.bin"), imageOf(FirmwareImage::Kind::Application, 32768)));
    window.findChild<QAction *>(QStringLiteral("actionDongle"))->trigger();
    QCOMPARE(prompts.summaries(),
             QStringList{QStringLiteral("Update Firmware|The receiver cannot be updated while the keyboard is in "
                                        "update mode.\n\n")
                         + updateModeText(0)});
    QVERIFY(prompts.files.isEmpty());
    QVERIFY(busCommands(*m_link->backend()).isEmpty());

    prompts.clear();
    prompts.queueFile(path);
    QVERIFY(runUpdate(window, QStringLiteral("actionKeyboard")));
    stopVersionPoll(window);
    QCOMPARE(prompts.summaries(), QStringList{QStringLiteral("|The firmware update was successful.")});
    QCOMPARE(loaderFrames(*m_link->backend()), QStringLiteral("0001:A0 0001:A5 0001:A4 0001:A1*80 0001:A8 0001:AF"));
    QCOMPARE(keyboard->state()->flash.application, image);
    QVERIFY(rx->state()->flash.application.isEmpty());
    QCOMPARE(get_USB_PID(), int(W71));
}

// ---------------------------------------------------------------------------

// Devices that come and go while the question, the file dialog or the
// service exchange of an operation is open: the operation goes to the
// device it was chosen for, or to none, with a box that says which device
// changed. Nothing changed: as ever.
void TestFirmwareUpdate::deviceChangesWhileItsDialogIsOpen_data()
{
    QTest::addColumn<QString>("operation");   // reset, keyboard, receiver, online
    QTest::addColumn<QString>("change");      // none, keyboard (another plugged in), receiver, leaves
    QTest::addColumn<QStringList>("boxes");   // after the question, when there is one
    QTest::addColumn<bool>("done");           // the chosen device got the operation
    QTest::addColumn<int>("keyboardAfter");   // the keyboard role's product ID afterwards

    const int gn59y = 0x084D;
    const QString success = QStringLiteral("|The firmware update was successful.");
    const QString keyboardCame = QStringLiteral("A keyboard was plugged in after the update was chosen: nothing was "
                                                "sent. Choose the update again to update the keyboard attached now.");
    const QString keyboardLeft =
        QStringLiteral("The keyboard was unplugged after the update was chosen: nothing was sent.");

    QTest::newRow("reset, nothing changes") << "reset" << "none" << QStringList() << true << int(W71);
    // Choosing it again resets the newcomer only when it is of the window's model.
    QTest::newRow("reset, another keyboard of another model")
        << "reset" << "keyboard"
        << QStringList{"Error|Another keyboard was plugged in while the question was open: nothing was sent. The "
                       "keyboard attached now is another model, which this window cannot reset."}
        << false << gn59y;
    QTest::newRow("reset, another keyboard of the window's model")
        << "reset" << "same model"
        << QStringList{"Error|Another keyboard was plugged in while the question was open: nothing was sent. Choose "
                       "Load Factory Default again to reset the keyboard attached now."}
        << false << int(W71);
    // The keyboard never left, but the link let go of it for the newcomer.
    QTest::newRow("reset, another keyboard comes and goes")
        << "reset" << "comes and goes"
        << QStringList{"Error|Another keyboard was plugged in and unplugged again while the question was open: "
                       "nothing was sent. Unplug the keyboard and plug it in again to use it."}
        << false << NO_DEVICE_PID;
    QTest::newRow("reset, the keyboard leaves")
        << "reset" << "leaves"
        << QStringList{"Error|The keyboard was unplugged while the question was open: nothing was sent."} << false
        << NO_DEVICE_PID;

    QTest::newRow("keyboard, nothing changes") << "keyboard" << "none" << QStringList{success} << true << int(W71);
    QTest::newRow("keyboard, another keyboard")
        << "keyboard" << "keyboard" << QStringList{"Update Firmware|" + keyboardCame} << false << gn59y;
    QTest::newRow("keyboard, the keyboard leaves")
        << "keyboard" << "leaves" << QStringList{"Update Firmware|" + keyboardLeft} << false << NO_DEVICE_PID;
    QTest::newRow("keyboard, another keyboard comes and goes")
        << "keyboard" << "comes and goes"
        << QStringList{"Update Firmware|Another keyboard was plugged in and unplugged again after the update was "
                       "chosen: nothing was sent. Unplug the keyboard and plug it in again to use it."}
        << false << NO_DEVICE_PID;

    QTest::newRow("receiver, nothing changes") << "receiver" << "none" << QStringList{success} << true << int(W71);
    // Another keyboard is not the receiver's business.
    QTest::newRow("receiver, another keyboard") << "receiver" << "keyboard" << QStringList{success} << true << gn59y;
    QTest::newRow("receiver, another receiver")
        << "receiver" << "receiver"
        << QStringList{"Update Firmware|A receiver was plugged in after the update was chosen: nothing was sent. "
                       "Choose the update again to update the receiver attached now."}
        << false << int(W71);
    QTest::newRow("receiver, the receiver leaves")
        << "receiver" << "leaves"
        << QStringList{"Update Firmware|The receiver was unplugged after the update was chosen: nothing was sent."}
        << false << int(W71);

    QTest::newRow("online, nothing changes") << "online" << "none" << QStringList() << true << int(W71);
    QTest::newRow("online, another keyboard")
        << "online" << "keyboard" << QStringList{"Firmware Update|" + keyboardCame} << false << gn59y;
    QTest::newRow("online, the keyboard leaves")
        << "online" << "leaves" << QStringList{"Firmware Update|" + keyboardLeft} << false << NO_DEVICE_PID;
}

void TestFirmwareUpdate::deviceChangesWhileItsDialogIsOpen()
{
    QFETCH(QString, operation);
    QFETCH(QString, change);
    QFETCH(QStringList, boxes);
    QFETCH(bool, done);
    QFETCH(int, keyboardAfter);

    StandInUpdateService service;
    QVERIFY(service.start(0));
    writeServiceSettings(service);
    SimulatedKeyboard *keyboard = plugW71(64);
    keyboard->state()->firmwareVersion = QByteArrayLiteral("KB1.00");
    SimulatedReceiver *rx = m_link->plug(std::make_unique<SimulatedReceiver>());
    const bool forReceiver = operation == QLatin1String("receiver");
    SimulatedDevice *chosen = forReceiver ? static_cast<SimulatedDevice *>(rx) : keyboard;
    RecordingResponder prompts;
    MainWindow window;
    QVERIFY(QMetaObject::invokeMethod(&window, "onVersionPollTick"));
    quietWindow(window, prompts);
    for (SimulatedDevice *device : m_link->backend()->devices())
        device->clearFrameLog();

    SimulatedDevice *newcomer = nullptr;
    auto makeChange = [&] {
        if (change == QLatin1String("keyboard"))
            newcomer = m_link->plug(std::make_unique<SimulatedKeyboard>(0x084D, "GN59Y"));
        else if (change == QLatin1String("same model"))
            newcomer = m_link->plug(std::make_unique<SimulatedKeyboard>(W71, "W71"));
        else if (change == QLatin1String("comes and goes"))
            m_link->unplug(newcomer = m_link->plug(std::make_unique<SimulatedKeyboard>(0x084D, "GN59Y")));
        else if (change == QLatin1String("receiver"))
            newcomer = m_link->plug(std::make_unique<SimulatedReceiver>());
        else if (change == QLatin1String("leaves"))
            m_link->unplug(chosen);
    };
    const QByteArray image =
        imageOf(FirmwareImage::Kind::Application, (forReceiver ? 32 : 64) * 1024, 11);
    if (operation == QLatin1String("online")) {
        // The service is asked first; the device changes meanwhile.
        window.findChild<QAction *>(QStringLiteral("actionKeyboardAuto"))->trigger();
        QVERIFY(window.isFirmwareBusy());
        makeChange();
    } else {
        prompts.whileOpen = [&] {
            makeChange();
            prompts.whileOpen = nullptr;
        };
        if (operation == QLatin1String("reset")) {
            prompts.queueAnswer(QMessageBox::Yes);
            window.findChild<QAction *>(QStringLiteral("actionLoad_Factory_Default"))->trigger();
        } else {
            prompts.queueFile(writeFile(QStringLiteral("firmware.bin"), image));
            window.findChild<QAction *>(forReceiver ? QStringLiteral("actionDongle")
                                                    : QStringLiteral("actionKeyboard"))
                ->trigger();
            QCOMPARE(prompts.files.size(), 1);
        }
    }
    QVERIFY(runUntil([&window] { return !window.isFirmwareBusy(); }));
    stopVersionPoll(window);
    verifyNothingLeft(window);

    QStringList shown = prompts.summaries();
    if (operation == QLatin1String("reset"))
        QCOMPARE(shown.takeFirst(), QStringLiteral("reset|Load factory default?"));
    QCOMPARE(shown, boxes);
    if (operation == QLatin1String("reset")) {
        QCOMPARE(keyboard->state()->factoryResets, done ? 1 : 0);
    } else {
        const QByteArray expected =
            operation == QLatin1String("online") ? StandInUpdateService::imageFor(QStringLiteral("LB1.00.bin")) : image;
        const SimulatedFlash &flash = forReceiver ? rx->state()->flash : keyboard->state()->flash;
        QCOMPARE(flash.application == expected, done);
        QVERIFY(tempFolderEmpty());
    }
    // Frames: none to a device the operation was not chosen for, none at all
    // when it was refused.
    if (!done)
        QCOMPARE(commandsBesidesPoll(chosen), QString());
    if (newcomer)
        QCOMPARE(commandsBesidesPoll(newcomer), QString());
    if (chosen != keyboard)
        QCOMPARE(commandsBesidesPoll(keyboard), QString());
    if (chosen != rx && operation != QLatin1String("reset") && operation != QLatin1String("online"))
        QCOMPARE(commandsBesidesPoll(rx), QString());
    // The roles as the notices left them.
    QCOMPARE(get_USB_PID(), keyboardAfter);
    QCOMPARE(get_ISP_PID(), NO_DEVICE_PID);
}

// A loader already attached when the application starts, whose device the
// run does not know. A device attached as itself is not in its loader: an
// update of it is refused before its file is asked for (whichever of the two
// came first), and the box says another device is in update mode. A device
// not attached as itself may be the loader's: a manual update goes into the
// loader; an online one, with no version of the device's own known, never
// asks with the loader's and gives the update-mode text.
void TestFirmwareUpdate::loaderFoundAtStartUp_data()
{
    QTest::addColumn<int>("chosen");          // 0 keyboard, 1 receiver
    QTest::addColumn<bool>("asItself");       // the chosen device is attached as itself
    QTest::addColumn<bool>("loaderFirst");    // the loader attached before the devices
    QTest::addColumn<bool>("online");
    QTest::addColumn<QString>("frames");
    QTest::addColumn<QStringList>("boxes");

    const QString flashed = QStringLiteral("0001:A0 0001:A5 0001:A4 0001:A1*1024 0001:A8 0001:AF");
    const QString success = QStringLiteral("|The firmware update was successful.");
    // Both devices are connected normally here: the boxes name the ways out
    // that work from there (refusalAdviceCanBeFollowed follows them).
    const QString recovery = QStringLiteral(
        "\n\nTo recover the device in update mode instead: if it is a receiver, unplug the receiver connected "
        "normally and choose Keyboard → Update Firmware → Dongle; if it is a keyboard, unplug the keyboard "
        "connected normally and choose Keyboard → Update Firmware → Keyboard.");
    const QString keyboardRefused =
        QStringLiteral("Update Firmware|The keyboard cannot be updated while a device in update mode is attached: the "
                       "keyboard is connected normally (not in update mode), so the device in update mode is another "
                       "one, and it would take the keyboard's firmware. To update the keyboard, unplug the device in "
                       "update mode first.")
        + recovery;
    const QString receiverRefused =
        QStringLiteral("Update Firmware|The receiver cannot be updated while a device in update mode is attached: the "
                       "receiver is connected normally (not in update mode), so the device in update mode is another "
                       "one, and it would take the receiver's firmware. To update the receiver, unplug the device in "
                       "update mode first.")
        + recovery;
    const QString unknownVersion = QStringLiteral(
        "Update Firmware|A device in update mode is attached whose firmware version this application does not know, "
        "so the update service cannot be asked. Updating it with its firmware file recovers it (Keyboard → Update "
        "Firmware → %1).");

    for (bool online : {false, true}) {
        const char *how = online ? "online" : "manual";
        for (bool loaderFirst : {true, false}) {
            const char *order = loaderFirst ? "loader first" : "loader last";
            QTest::addRow("keyboard as itself, %s, %s", order, how)
                << 0 << true << loaderFirst << online << "" << QStringList{keyboardRefused};
            QTest::addRow("receiver as itself, %s, %s", order, how)
                << 1 << true << loaderFirst << online << "" << QStringList{receiverRefused};
        }
        QTest::addRow("keyboard not attached, %s", how)
            << 0 << false << true << online << (online ? "" : flashed)
            << QStringList{online ? unknownVersion.arg("Keyboard") : success};
        QTest::addRow("receiver not attached, %s", how)
            << 1 << false << true << online << (online ? "" : flashed)
            << QStringList{online ? unknownVersion.arg("Dongle") : success};
    }
}

void TestFirmwareUpdate::loaderFoundAtStartUp()
{
    QFETCH(int, chosen);
    QFETCH(bool, asItself);
    QFETCH(bool, loaderFirst);
    QFETCH(bool, online);
    QFETCH(QString, frames);
    QFETCH(QStringList, boxes);

    StandInUpdateService service;
    QVERIFY(service.start(0));
    writeServiceSettings(service);
    // The chosen device's loader: it restarts as that device.
    SimulatedLoader *loader = nullptr;
    auto plugLoader = [&] { loader = m_link->plug(newLoaderOf(chosen == 1)); };
    if (loaderFirst)
        plugLoader();
    // The device not chosen is attached as itself; the chosen one too, or not.
    SimulatedKeyboard *keyboard = chosen == 1 || asItself ? plugW71(64) : nullptr;
    SimulatedReceiver *rx =
        chosen == 0 || asItself ? m_link->plug(std::make_unique<SimulatedReceiver>()) : nullptr;
    if (!loaderFirst)
        plugLoader();
    QCOMPARE(get_ISP_PID(), 1);
    RecordingResponder prompts;
    MainWindow window;
    // The poll reads whatever holds the keyboard role: the loader's own
    // version when it is the loader.
    QVERIFY(QMetaObject::invokeMethod(&window, "onVersionPollTick"));
    quietWindow(window, prompts);

    const QByteArray image = imageOf(FirmwareImage::Kind::Application, 64 * 1024, 11);
    if (online) {
        window.findChild<QAction *>(chosen == 1 ? QStringLiteral("actionDongleAuto")
                                                : QStringLiteral("actionKeyboardAuto"))
            ->trigger();
    } else {
        prompts.queueFile(writeFile(QStringLiteral("firmware.bin"), image));
        window.findChild<QAction *>(chosen == 1 ? QStringLiteral("actionDongle") : QStringLiteral("actionKeyboard"))
            ->trigger();
    }
    QVERIFY(runUntil([&window] { return !window.isFirmwareBusy(); }));
    stopVersionPoll(window);
    verifyNothingLeft(window);

    QCOMPARE(loaderFrames(*m_link->backend()), frames);
    QCOMPARE(prompts.summaries(), boxes);
    // A device attached as itself is refused before its file is asked for;
    // the service is never asked with the loader's version.
    QCOMPARE(prompts.files.size(), !online && !asItself ? 1 : 0);
    QVERIFY(service.requests().isEmpty());
    if (frames.isEmpty()) {
        QCOMPARE(get_ISP_PID(), 1);
        QCOMPARE(loader->flash().eraseCount, 0);
    } else {
        QCOMPARE(loader->flash().application, image);
    }
    // The devices attached as themselves are untouched.
    if (keyboard)
        QCOMPARE(keyboard->state()->flash.eraseCount, 0);
    if (rx)
        QCOMPARE(rx->state()->flash.eraseCount, 0);
}

// The refusals around a loader whose device the run does not know, beside a
// keyboard and a receiver connected normally or not: every way out a box
// names, taken as written from where the user stands (the devices it says to
// unplug unplugged, then the entry it names), leads to an update that
// proceeds (its file dialog opens, or the service is asked), never to
// another refusal.
void TestFirmwareUpdate::refusalAdviceCanBeFollowed_data()
{
    QTest::addColumn<int>("chosen");              // 0 keyboard, 1 receiver
    QTest::addColumn<bool>("keyboardNormal");     // connected normally (not in update mode)
    QTest::addColumn<bool>("receiverNormal");
    QTest::addColumn<bool>("loaderFirst");
    QTest::addColumn<bool>("online");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QStringList>("ways");        // "devices to unplug>entry"

    const QString refusal[2] = {
        QStringLiteral("Update Firmware|The keyboard cannot be updated while a device in update mode is attached: "
                       "the keyboard is connected normally (not in update mode), so the device in update mode is "
                       "another one, and it would take the keyboard's firmware. To update the keyboard, unplug the "
                       "device in update mode first.\n\n"),
        QStringLiteral("Update Firmware|The receiver cannot be updated while a device in update mode is attached: "
                       "the receiver is connected normally (not in update mode), so the device in update mode is "
                       "another one, and it would take the receiver's firmware. To update the receiver, unplug the "
                       "device in update mode first.\n\n")};
    const QString bothNormal = QStringLiteral(
        "To recover the device in update mode instead: if it is a receiver, unplug the receiver connected normally "
        "and choose Keyboard → Update Firmware → Dongle; if it is a keyboard, unplug the keyboard connected "
        "normally and choose Keyboard → Update Firmware → Keyboard.");
    const QString keyboardNormalOnly = QStringLiteral(
        "To recover the device in update mode instead: if it is a receiver, choose Keyboard → Update Firmware → "
        "Dongle; if it is a keyboard, unplug the keyboard connected normally and choose Keyboard → Update Firmware "
        "→ Keyboard.");
    const QString receiverNormalOnly = QStringLiteral(
        "To recover the device in update mode instead: if it is a keyboard, choose Keyboard → Update Firmware → "
        "Keyboard; if it is a receiver, unplug the receiver connected normally and choose Keyboard → Update "
        "Firmware → Dongle.");
    const QString unknownVersion = QStringLiteral(
        "Update Firmware|A device in update mode is attached whose firmware version this application does not "
        "know, so the update service cannot be asked. Updating it with its firmware file recovers it (Keyboard → "
        "Update Firmware → %1).");

    for (int chosen : {0, 1}) {
        for (bool keyboardNormal : {true, false}) {
            for (bool receiverNormal : {true, false}) {
                for (bool loaderFirst : {true, false}) {
                    for (bool online : {false, true}) {
                        const bool chosenNormal = chosen == 0 ? keyboardNormal : receiverNormal;
                        if (!chosenNormal && !online)
                            continue;   // no box: the update goes into the loader
                        QString box;
                        QStringList ways;
                        if (chosenNormal) {
                            box = refusal[chosen]
                                  + (keyboardNormal && receiverNormal ? bothNormal
                                     : keyboardNormal                 ? keyboardNormalOnly
                                                                      : receiverNormalOnly);
                            ways << QStringLiteral("loader>%1").arg(online ? onlineEntry[chosen]
                                                                           : manualEntry[chosen])
                                 << (receiverNormal ? "receiver>actionDongle" : ">actionDongle")
                                 << (keyboardNormal ? "keyboard>actionKeyboard" : ">actionKeyboard");
                        } else {
                            box = unknownVersion.arg(chosen == 0 ? "Keyboard" : "Dongle");
                            ways << QStringLiteral(">%1").arg(manualEntry[chosen]);
                        }
                        QTest::addRow("%s; keyboard %s, receiver %s; loader %s; %s", chosen ? "receiver" : "keyboard",
                                      keyboardNormal ? "normal" : "not", receiverNormal ? "normal" : "not",
                                      loaderFirst ? "first" : "last", online ? "online" : "manual")
                            << chosen << keyboardNormal << receiverNormal << loaderFirst << online << box << ways;
                    }
                }
            }
        }
    }
}

void TestFirmwareUpdate::refusalAdviceCanBeFollowed()
{
    QFETCH(int, chosen);
    QFETCH(bool, keyboardNormal);
    QFETCH(bool, receiverNormal);
    QFETCH(bool, loaderFirst);
    QFETCH(bool, online);
    QFETCH(QString, box);
    QFETCH(QStringList, ways);

    StandInUpdateService service;
    QVERIFY(service.start(0));
    writeServiceSettings(service);
    const QString path = writeFile(QStringLiteral("firmware.bin"), imageOf(FirmwareImage::Kind::Application, 65536));
    const char *const entry = online ? onlineEntry[chosen] : manualEntry[chosen];

    // Each way from the same start: the devices of the row, the box.
    for (const QString &way : ways) {
        const QString what = way;
        // The old link goes first: it takes the link's backend with it.
        m_scope.reset();
        m_link.reset();
        m_clock.reset();
        m_link = std::make_unique<SimulatedLink>();
        m_clock = std::make_unique<VirtualClock>(m_link->backend());
        m_scope = std::make_unique<VirtualClockScope>(m_clock.get());
        UpdateMode::reset();
        FlashProcedure::forgetFlashSizes();
        QMap<QString, SimulatedDevice *> devices;
        // The loader is the device's that the way updates it as: a receiver's
        // for the receiver's entry, a W71's otherwise.
        auto plugLoader = [&] {
            devices.insert(QStringLiteral("loader"),
                           m_link->plug(newLoaderOf(way.endsWith(QLatin1String("Dongle")))));
        };
        if (loaderFirst)
            plugLoader();
        if (keyboardNormal) {
            SimulatedKeyboard *keyboard = plugW71(64);
            keyboard->state()->firmwareVersion = QByteArrayLiteral("KB1.00");
            devices.insert(QStringLiteral("keyboard"), keyboard);
        }
        if (receiverNormal) {
            SimulatedReceiver *rx = m_link->plug(std::make_unique<SimulatedReceiver>());
            rx->state()->flash.applicationKB = 64;
            devices.insert(QStringLiteral("receiver"), rx);
        }
        if (!loaderFirst)
            plugLoader();
        RecordingResponder prompts;
        MainWindow window;
        QVERIFY(QMetaObject::invokeMethod(&window, "onVersionPollTick"));
        quietWindow(window, prompts);

        const int asked = service.requests().size();   // by the ways before
        QVERIFY2(runUpdate(window, QLatin1String(entry)), qPrintable(what));
        stopVersionPoll(window);
        QCOMPARE(prompts.summaries(), QStringList{box});
        QVERIFY(prompts.files.isEmpty());
        QCOMPARE(service.requests().size(), asked);

        // Taken as written.
        prompts.clear();
        const QStringList unplug = way.section(QLatin1Char('>'), 0, 0).split(QLatin1Char('+'), Qt::SkipEmptyParts);
        for (const QString &name : unplug)
            m_link->unplug(devices.value(name));
        const QString next = way.section(QLatin1Char('>'), 1);
        const bool nextOnline = next.endsWith(QLatin1String("Auto"));
        if (!nextOnline)
            prompts.queueFile(path);
        QVERIFY2(runUpdate(window, next), qPrintable(what));
        stopVersionPoll(window);
        verifyNothingLeft(window);
        if (nextOnline) {
            // Asked with the device's own version, read from it now: never
            // with the loader's that the poll read while it held the
            // keyboard role.
            QVERIFY2(service.requests().size() > asked, qPrintable(what));
            QCOMPARE(service.requests().at(asked).value, chosen == 1 ? QStringLiteral("RX1.00")
                                                                     : QStringLiteral("KB1.00"));
        } else {
            QVERIFY2(prompts.files.size() == 1, qPrintable(what));
            QCOMPARE(prompts.summaries(), QStringList{QStringLiteral("|The firmware update was successful.")});
        }
    }
}

// ---------------------------------------------------------------------------

// An online update of several files, with a restart of its device between
// them: every file goes to the device the update was chosen for, followed by
// where it is plugged in, or to none. A device plugged in during the update
// elsewhere than at the device's port (or where the system does not say) is
// left aside, gets nothing, and takes its role once the update has ended; the
// update goes on to its end. It stops before a file's first command only
// when the device is not back at its port after its restart (waited for as
// long as the loader), or another device took its place there.
void TestFirmwareUpdate::onlineListFollowsItsDevice_data()
{
    QTest::addColumn<int>("chosen");            // 0 keyboard, 1 receiver
    QTest::addColumn<QString>("change");        // what happens (see ListChange)
    QTest::addColumn<QString>("moment");        // "between" files, "entering" its loader, or "during" a file
    QTest::addColumn<int>("file");              // ... after or during this file
    QTest::addColumn<int>("applied");           // files that went into the chosen device
    QTest::addColumn<QString>("box");           // "" none
    QTest::addColumn<bool>("updateMode");       // the run remembers the chosen device in update mode
    QTest::addColumn<int>("keyboardAfter");     // the keyboard role's product ID afterwards
    QTest::addColumn<QString>("newcomerRole");  // the role the newcomer holds afterwards, "" none
    QTest::addColumn<bool>("readBack");         // the keyboard's macros were read back after its update
    QTest::addColumn<int>("windowModel");       // the model the window was opened for

    const int gn59y = 0x084D;
    const int w71 = W71;
    const int loaderPid = ISP_PID;
    auto stopped = [](const QString &device, const QString &why, int total) {
        return QStringLiteral("Firmware Update|") + why + QStringLiteral(" 1 of %1 files went into the %2.\n\nUnplug any "
                                                                         "device plugged in during the update, unplug "
                                                                         "the %2 to update and plug it in again, then "
                                                                         "choose the update again.")
                                                              .arg(total)
                                                              .arg(device);
    };
    auto elsewhere = [&stopped](const QString &device, int total) {
        return stopped(device,
                       QStringLiteral("The %1 was not back at its USB port from its restart when file 2 of the update "
                                      "was due, and another device was plugged in during the update, at another port "
                                      "or where the system does not say (it may be the %1, plugged in elsewhere): the "
                                      "update stopped, and nothing more was sent.")
                           .arg(device),
                       total);
    };
    const QString keyboardNotBack =
        stopped("keyboard",
                "The keyboard was not back from its restart when file 2 of the update was due (it was unplugged, or "
                "is still restarting): the update stopped, and nothing more was sent.",
                3);

    // Keyboard: three files of 1,024 blocks.
    QTest::newRow("keyboard, nothing else changes")
        << 0 << "none" << "between" << 1 << 3 << "" << false << int(W71) << "" << true << w71;
    QTest::newRow("keyboard, a keyboard of another model at another port, between files")
        << 0 << "GN59Y" << "between" << 1 << 3 << "" << false << gn59y << "keyboard" << true << w71;
    QTest::newRow("keyboard, another of its model at another port, between files")
        << 0 << "W71" << "between" << 1 << 3 << "" << false << int(W71) << "keyboard" << true << w71;
    QTest::newRow("keyboard, another keyboard at another port, during a file")
        << 0 << "GN59Y" << "during" << 1 << 3 << "" << false << gn59y << "keyboard" << true << w71;
    QTest::newRow("keyboard, another keyboard where the system does not say, during a file")
        << 0 << "GN59Y@?" << "during" << 1 << 3 << "" << false << gn59y << "keyboard" << true << w71;
    QTest::newRow("keyboard, a second loader at another port, during a file")
        << 0 << "loader" << "during" << 1 << 3 << "" << false << loaderPid << "loader" << true << w71;
    QTest::newRow("keyboard, a second loader as its own attaches")
        << 0 << "loader" << "entering" << 1 << 3 << "" << false << loaderPid << "loader" << true << w71;
    QTest::newRow("keyboard, a second loader where the system does not say, during a file")
        << 0 << "loader@?" << "during" << 2 << 3 << "" << false << loaderPid << "loader" << true << w71;
    // Not a role the keyboard's update uses: it takes its role at once.
    QTest::newRow("keyboard, a receiver, during a file")
        << 0 << "receiver" << "during" << 1 << 3 << "" << false << int(W71) << "receiver" << true << w71;
    QTest::newRow("keyboard, back 5 s after each restart") << 0 << "slow" << "" << 1 << 3 << "" << false << int(W71)
                                                           << "" << true << w71;
    QTest::newRow("keyboard, never back") << 0 << "never" << "" << 1 << 1 << keyboardNotBack << false
                                          << NO_DEVICE_PID << "" << false << w71;
    QTest::newRow("keyboard, pulled") << 0 << "pull" << "between" << 1 << 1 << keyboardNotBack << false
                                      << NO_DEVICE_PID << "" << false << w71;
    QTest::newRow("keyboard, pulled and another plugged in elsewhere")
        << 0 << "replace" << "between" << 1 << 1 << elsewhere("keyboard", 3) << false << gn59y << "keyboard" << false
        << w71;
    QTest::newRow("keyboard, back where the system does not say")
        << 0 << "untold" << "between" << 1 << 1 << elsewhere("keyboard", 3) << false << int(W71) << "" << false << w71;
    QTest::newRow("keyboard, pulled and another model plugged in at its port")
        << 0 << "sameport" << "between" << 1 << 1
        << stopped("keyboard",
                   "Another device was plugged in at the keyboard's USB port during the update: the update stopped "
                   "before file 2, and nothing more was sent.",
                   3)
        << false << gn59y << "keyboard" << false << w71;
    // Its own loader cannot be told to be its own: the loader is waited for
    // in vain, and the keyboard is in update mode, as the box says.
    QTest::newRow("keyboard, its loader where the system does not say")
        << 0 << "ownloader@?" << "" << 1 << 0
        << "Firmware Update|The firmware update failed with file 1: waiting for the firmware loader\n\nThe keyboard "
           "is in update mode now. Choosing the online update again recovers it (Keyboard → Auto Update Firmware → "
           "Keyboard)."
        << true << loaderPid << "" << false << w71;
    // Every file went in, but the keyboard is not back as itself from its
    // last restart: no read-back, a box that says what is known, and the
    // run remembers it in update mode (its loader may hold it).
    const QString notBackAdvice = QStringLiteral(
        "\n\nUnplug any device plugged in during the update, unplug the keyboard and plug it in again, then choose "
        "Keyboard → Auto Update Firmware → Keyboard: if the update has not taken, it is made again.");
    const QString allWentIn = QStringLiteral("Firmware Update|All 3 files of the update went into the keyboard. ");
    QTest::newRow("keyboard, never back after its last file")
        << 0 << "never" << "" << 3 << 3
        << allWentIn + "The keyboard was not back from its last restart (it was unplugged, is still restarting, or "
                       "stayed in update mode)." + notBackAdvice
        << true << NO_DEVICE_PID << "" << false << w71;
    // A keyboard of another model holds the keyboard role once the update
    // has ended, connected normally, at the keyboard's port: it is not the
    // keyboard back, which the run remembers in update mode still.
    QTest::newRow("keyboard, pulled and another model plugged in at its port after its last file")
        << 0 << "sameport" << "between" << 3 << 3
        << allWentIn + "Another device was plugged in at the keyboard's USB port during the update, and the keyboard "
                       "was not back there from its last restart." + notBackAdvice
        << true << gn59y << "keyboard" << false << w71;
    // Back from its restart as its loader after file 1, the keyboard is
    // followed into it: file 2 goes into the loader, and the keyboard the
    // list began with comes back from it, whatever model the window is for.
    // The read-back refuses a keyboard of another model, as it always does.
    QTest::newRow("keyboard, in its loader after file 1, the window for another model")
        << 0 << "stuck" << "" << 1 << 3 << "Error|Keyboard model number does not match!" << false << int(W71)
        << "" << true << gn59y;
    QTest::newRow("keyboard, stays in its loader after its last file")
        << 0 << "stuck" << "" << 3 << 3
        << allWentIn + "The keyboard did not come back from its last restart: it is attached as its firmware "
                       "loader.\n\nThe keyboard is in update mode now. Choosing the online update again recovers it "
                       "(Keyboard → Auto Update Firmware → Keyboard)."
        << true << loaderPid << "" << false << w71;

    // Receiver: two files of 512 blocks. The erase wipes its RF id: a new
    // one is written.
    const QString paired = QStringLiteral("固件更新|固件更新成功，键盘与无线接收器需要重新配对");
    QTest::newRow("receiver, nothing else changes")
        << 1 << "none" << "between" << 1 << 2 << paired << false << int(W71) << "" << false << w71;
    QTest::newRow("receiver, another receiver at another port, between files")
        << 1 << "receiver" << "between" << 1 << 2 << paired << false << int(W71) << "receiver" << false << w71;
    QTest::newRow("receiver, another receiver at another port, during a file")
        << 1 << "receiver" << "during" << 1 << 2 << paired << false << int(W71) << "receiver" << false << w71;
    QTest::newRow("receiver, another receiver where the system does not say, during a file")
        << 1 << "receiver@?" << "during" << 2 << 2 << paired << false << int(W71) << "receiver" << false << w71;
    // Its loader takes the keyboard role, where the version query goes: a
    // keyboard is left aside too.
    QTest::newRow("receiver, a keyboard as its loader attaches")
        << 1 << "GN59Y" << "entering" << 1 << 2 << paired << false << gn59y << "keyboard" << false << w71;
    QTest::newRow("receiver, a second loader, during a file")
        << 1 << "loader" << "during" << 1 << 2 << paired << false << loaderPid << "loader" << false << w71;
    QTest::newRow("receiver, back 5 s after each restart")
        << 1 << "slow" << "" << 1 << 2 << paired << false << int(W71) << "" << false << w71;
    QTest::newRow("receiver, pulled and another plugged in elsewhere")
        << 1 << "replace" << "between" << 1 << 1 << elsewhere("receiver", 2) << false << int(W71) << "receiver" << false
        << w71;
    // After the last file: the RF id step reads and writes the receiver that
    // was updated, or none (and is owed to its next online update).
    QTest::newRow("receiver, another receiver after the last file")
        << 1 << "receiver" << "between" << 2 << 2 << paired << false << int(W71) << "receiver" << false << w71;
    QTest::newRow("receiver, never back after the last file")
        << 1 << "never" << "" << 2 << 2
        << "Firmware Update|The firmware update was applied, but the receiver's RF id was not checked: the receiver "
           "was not back from its restart.\n\nTo have it checked, unplug any device plugged in during the update, "
           "unplug the receiver updated and plug it in again, then choose Keyboard → Auto Update Firmware → Dongle: "
           "the RF id is checked then, even when there is no newer firmware."
        << true << int(W71) << "" << false << w71;
}

void TestFirmwareUpdate::onlineListFollowsItsDevice()
{
    QFETCH(int, chosen);
    QFETCH(QString, change);
    QFETCH(QString, moment);
    QFETCH(int, file);
    QFETCH(int, applied);
    QFETCH(QString, box);
    QFETCH(bool, updateMode);
    QFETCH(int, keyboardAfter);
    QFETCH(QString, newcomerRole);
    QFETCH(bool, readBack);
    QFETCH(int, windowModel);

    g_pid = windowModel;
    StandInUpdateService service;
    QVERIFY(service.start(0));
    writeServiceSettings(service);
    const auto [keyboard, rx] = plugListDevices();
    const QStringList files = chosen == 1 ? QStringList{"LX1.00.bin", "LX1.01.bin"}
                                          : QStringList{"LB1.00.bin", "LF1.00.bin", "LGB1.00.bin"};
    SimulatedDevice *chosenDevice = chosen == 1 ? static_cast<SimulatedDevice *>(rx) : keyboard;
    const ListChange scripted = scriptListChange(chosenDevice, change, moment, file);

    RecordingResponder prompts;
    MainWindow window;
    QVERIFY(QMetaObject::invokeMethod(&window, "onVersionPollTick"));
    QVERIFY(QMetaObject::invokeMethod(&window, "on_tbBacklit_clicked"));
    quietWindow(window, prompts);

    QVERIFY(runUpdate(window, chosen == 1 ? QStringLiteral("actionDongleAuto") : QStringLiteral("actionKeyboardAuto")));
    stopVersionPoll(window);
    verifyNothingLeft(window);
    m_link->backend()->setAttachHook({});
    QCOMPARE(prompts.summaries(), box.isEmpty() ? QStringList() : QStringList{box});

    // The files asked for and flashed: the chosen device has the last one
    // that went in, every block through its own loader at its port.
    QCOMPARE(service.requests().size(), 1 + files.size());
    const SimulatedFlash &flash = chosen == 1 ? rx->state()->flash : keyboard->state()->flash;
    if (applied > 0)
        QCOMPARE(flash.application, StandInUpdateService::imageFor(files.at(applied - 1)));
    QCOMPARE(flash.eraseCount, applied);
    const QByteArray port = chosenDevice->location();
    const QList<SimulatedBackend::BusCommand> bus = m_link->backend()->busCommandLog();
    int blocks = 0;
    int lastOfTheUpdate = -1;   // the last command to the chosen device or its loader
    for (int i = 0; i < bus.size(); ++i) {
        if (bus[i].productId == ISP_PID && bus[i].device != *scripted.newcomer)
            QCOMPARE(bus[i].device->location(), port);
        if (uint8_t(bus[i].frame.at(2)) == 0xA1)
            ++blocks;
        if (bus[i].device != *scripted.newcomer && bus[i].device->location() == port)
            lastOfTheUpdate = i;
    }
    QCOMPARE(blocks, applied * (chosen == 1 ? 512 : 1024));
    // Nothing to a device the update was not chosen for: not even a version
    // query before the update's end (the poll may read it afterwards).
    if (*scripted.newcomer) {
        QCOMPARE(commandsBesidesPoll(*scripted.newcomer), QString());
        for (int i = 0; i <= lastOfTheUpdate; ++i)
            QVERIFY2(bus[i].device != *scripted.newcomer, qPrintable(QString::number(i)));
    }
    QCOMPARE(commandsBesidesPoll(chosen == 1 ? static_cast<SimulatedDevice *>(keyboard) : rx), QString());
    // The read-back ends on the macro page (the update began on the
    // backlight page).
    QCOMPARE(SharedState::selectedMode == 1, readBack);
    if (change == QLatin1String("none")) {
        // As ever: per file the loader's enter, version, profile, erase,
        // blocks, protect and restart.
        const QString perFile = chosen == 1 ? QStringLiteral("0012:A0 0001:A5 0001:A4 0001:A1*512 0001:A8 0001:AF")
                                            : QStringLiteral("0966:A0 0001:A5 0001:A4 0001:A1*1024 0001:A8 0001:AF");
        QStringList all;
        for (int i = 0; i < files.size(); ++i)
            all << perFile;
        QCOMPARE(loaderFrames(*m_link->backend()), all.join(QLatin1Char(' ')));
    }
    if (change == QLatin1String("slow")) {
        // Back 2 s after the 3 s pause: the next step went on within a look
        // of its return.
        QVERIFY(m_clock->pauses().count(UpdateFirmwareThread::ReturnPollMs) <= 21 * files.size());
    }
    QVERIFY(tempFolderEmpty());

    // What the run remembers, and the roles: a device left aside holds its
    // role once the update has ended.
    QCOMPARE(deviceInUpdateMode(), updateMode ? chosen : NotInUpdateMode);
    QCOMPARE(get_USB_PID(), keyboardAfter);
    QCOMPARE(get_ISP_PID(), keyboardAfter == int(ISP_PID) ? 1 : NO_DEVICE_PID);
    if (!newcomerRole.isEmpty()) {
        const HidHandleType role = newcomerRole == QLatin1String("loader")     ? HANDLE_ISP
                                   : newcomerRole == QLatin1String("receiver") ? HANDLE_DONGLE
                                                                               : HANDLE_KEYBOARD;
        QCOMPARE(*hidHandleTable[role], static_cast<HidDeviceRef>(*scripted.newcomer));
    }
}

std::pair<SimulatedKeyboard *, SimulatedReceiver *> TestFirmwareUpdate::plugListDevices()
{
    SimulatedKeyboard *keyboard = plugW71(64);
    SimulatedReceiver *rx = m_link->plug(std::make_unique<SimulatedReceiver>());
    rx->state()->firmwareVersion = QByteArrayLiteral("RX1.00/RX1.01");
    return {keyboard, rx};
}

TestFirmwareUpdate::ListChange TestFirmwareUpdate::scriptListChange(SimulatedDevice *chosen, const QString &change,
                                                                     const QString &moment, int file)
{
    ListChange scripted;
    SimulatedBackend *backend = m_link->backend();
    QPointer<QObject> gui(backend);
    const QByteArray port = chosen->location();
    const auto *chosenKeyboard = dynamic_cast<SimulatedKeyboard *>(chosen);
    const std::shared_ptr<void> state = chosenKeyboard ? std::static_pointer_cast<void>(chosenKeyboard->state())
                                                       : std::static_pointer_cast<void>(
                                                             dynamic_cast<SimulatedReceiver *>(chosen)->state());
    if (change == QLatin1String("slow"))
        backend->setRestartTiming({0, 5000});
    if (change == QLatin1String("late"))
        backend->setRestartTiming({0, 30000});
    if (change == QLatin1String("otherloader@?"))
        backend->setRestartTiming({0, 2000});

    auto newcomer = scripted.newcomer;
    auto back = std::make_shared<SimulatedDevice *>(nullptr);
    auto plugging = std::make_shared<bool>(false);   // the newcomer is being plugged in
    // What comes, and where: a port of its own, none ("@?"), or the chosen
    // device's.
    auto plugIn = [=] {
        std::unique_ptr<SimulatedDevice> device;
        const QString kind = change.section(QLatin1Char('@'), 0, 0);
        if (kind == QLatin1String("GN59Y") || kind == QLatin1String("sameport")
            || (kind == QLatin1String("replace") && chosenKeyboard))
            device = std::make_unique<SimulatedKeyboard>(0x084D, "GN59Y");
        else if (kind == QLatin1String("W71"))
            device = std::make_unique<SimulatedKeyboard>(W71, "W71");
        else if (kind == QLatin1String("receiver") || kind == QLatin1String("replace")
                 || kind == QLatin1String("displaced"))
            device = std::make_unique<SimulatedReceiver>();
        else if (kind == QLatin1String("loader"))
            device = std::make_unique<SimulatedLoader>();
        else if (kind == QLatin1String("otherloader")) {
            // The loader of a GN59Y, which it restarts as.
            device = loaderOf(std::make_shared<SimulatedKeyboardState>(), 0x084D, "GN59Y");
        } else
            return;
        if (change.endsWith(QLatin1String("@?")))
            device->setLocation(QByteArray());
        else if (kind == QLatin1String("sameport"))
            device->setLocation(port);
        *plugging = true;
        *newcomer = backend->attach(std::move(device));
        *plugging = false;
    };
    auto act = [=] {
        if (change == QLatin1String("pull") || change == QLatin1String("replace")
            || change == QLatin1String("sameport"))
            backend->remove(*back);
        plugIn();
    };
    auto loaders = std::make_shared<int>(0);
    auto returns = std::make_shared<int>(0);
    backend->setAttachHook([=](SimulatedDevice *attached) {
        if (*plugging)
            return;
        if (dynamic_cast<SimulatedLoader *>(attached) && attached->location() == port && attached != *newcomer) {
            // The chosen device's own loader, for file number ++loaders.
            if (++*loaders != file)
                return;
            if (change == QLatin1String("ownloader@?"))
                attached->setLocation(QByteArray());
            if (change == QLatin1String("never"))
                backend->setRestartTiming({0, std::nullopt});
            if (change == QLatin1String("backlate"))
                backend->setRestartTiming({0, 30000});
            if (change == QLatin1String("stuck"))
                static_cast<SimulatedLoader *>(attached)->failCommand(0xAF, SimulatedFamilyDevice::CommandFault::Status,
                                                                       SimStatus::Ok);
            if (change == QLatin1String("otherloader@?")) {
                plugIn();   // announced before the loader that attaches now
                return;
            }
            if (moment == QLatin1String("during"))
                Pacer::current()->schedule(3000, gui, act);   // some 300 blocks into the file
            else if (moment == QLatin1String("entering"))
                Pacer::current()->schedule(0, gui, act);      // before the loader wait has seen it
            return;
        }
        const auto *kb = dynamic_cast<SimulatedKeyboard *>(attached);
        const auto *receiver = dynamic_cast<SimulatedReceiver *>(attached);
        const bool isChosen = (kb && kb->state() == state) || (receiver && receiver->state() == state);
        if (!isChosen || ++*returns != file)
            return;
        *back = attached;
        if (change == QLatin1String("untold") || change == QLatin1String("displaced"))
            attached->setLocation(QByteArray());
        if (moment == QLatin1String("between"))
            Pacer::current()->schedule(1000, gui, act);   // within the pause before the next file
    });
    return scripted;
}

TestFirmwareUpdate::ListDevices TestFirmwareUpdate::plugUpdateModeDevices()
{
    const auto [keyboard, rx] = plugListDevices();
    return ListDevices{keyboard->state(), rx->state(), {keyboard, rx}, {&keyboard->state()->flash, &rx->state()->flash}};
}

bool TestFirmwareUpdate::runNextUpdate(MainWindow &window, RecordingResponder &prompts, int updated, bool online,
                                       const QByteArray &image)
{
    stopVersionPoll(window);
    prompts.clear();
    m_link->backend()->clearBusCommandLog();
    if (!online)
        prompts.queueFile(writeFile(QStringLiteral("next.bin"), image));
    const bool ended = runUpdate(window, QLatin1String(online ? onlineEntry[updated] : manualEntry[updated]));
    stopVersionPoll(window);
    return ended;
}

bool TestFirmwareUpdate::leaveInUpdateMode(MainWindow &window, RecordingResponder &prompts, SimulatedDevice *device,
                                           int deviceType, const QString &left, const QByteArray &image)
{
    if (left == QLatin1String("manual")) {
        auto armed = std::make_shared<bool>(true);
        m_link->backend()->setAttachHook([armed](SimulatedDevice *attached) {
            if (auto *loader = dynamic_cast<SimulatedLoader *>(attached); loader && *armed) {
                *armed = false;
                loader->failCommand(0xA4, SimulatedFamilyDevice::CommandFault::BadChecksum);
            }
        });
        prompts.queueFile(writeFile(QStringLiteral("first.bin"), image));
    } else {
        scriptListChange(device, left, QString(), deviceType == 1 ? 2 : 3);
    }
    const bool ended = runUpdate(window, QLatin1String((left == QLatin1String("manual") ? manualEntry
                                                                                         : onlineEntry)[deviceType]));
    m_link->backend()->setAttachHook({});
    m_link->backend()->setRestartTiming({});
    return ended;
}

void TestFirmwareUpdate::recoverByItsRoute(MainWindow &window, RecordingResponder &prompts, int stranded, bool online,
                                           const SimulatedFlash &flash)
{
    const QByteArray recovery = imageOf(FirmwareImage::Kind::Application, flash.applicationKB * 1024, 23);
    QVERIFY(runNextUpdate(window, prompts, stranded, online, recovery));
    verifyNothingLeft(window);
    const QStringList recovered =
        online ? (stranded == 1 ? QStringList{QStringLiteral("固件更新|固件更新成功，键盘与无线接收器需要重新配对")}
                                : QStringList())
               : QStringList{QStringLiteral("|The firmware update was successful.")};
    QCOMPARE(prompts.summaries(), recovered);
    QCOMPARE(flash.application, online ? StandInUpdateService::imageFor(QLatin1String(lastListFile[stranded])) : recovery);
    QCOMPARE(get_ISP_PID(), NO_DEVICE_PID);
    QVERIFY(attachedAsItself(HANDLE_KEYBOARD) && attachedAsItself(HANDLE_DONGLE));
    QCOMPARE(deviceInUpdateMode(), NotInUpdateMode);
}

// A stopped update's advice, taken as written from where the update left
// the devices: what it says to unplug is unplugged, the device to update is
// plugged in again (where the box says so), and the update chosen again goes
// to its end. The RF id check a receiver update could not make is made by
// its next online update, even when the service has nothing newer. A device
// an online update left in update mode is recovered by that update chosen
// again (its files are gone).
void TestFirmwareUpdate::stopAdviceCanBeFollowed_data()
{
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("moment");
    QTest::addColumn<int>("file");
    QTest::addColumn<QString>("stop");      // how the first box begins
    QTest::addColumn<bool>("replug");       // the advice: plugged in again before the update is chosen again
    QTest::addColumn<bool>("latest");       // the service has nothing newer the second time
    QTest::addColumn<QStringList>("boxes"); // the second time

    const QString paired = QStringLiteral("固件更新|固件更新成功，键盘与无线接收器需要重新配对");
    QTest::newRow("keyboard not back, another plugged in elsewhere")
        << 0 << "replace" << "between" << 1 << "Firmware Update|The keyboard was not back at its USB port" << true
        << false << QStringList();
    QTest::newRow("another model at the keyboard's port")
        << 0 << "sameport" << "between" << 1
        << "Firmware Update|Another device was plugged in at the keyboard's USB port" << true << false
        << QStringList();
    // The receiver came back where the system does not say, and another one
    // plugged in meanwhile took the role from it once the update had ended.
    QTest::newRow("receiver displaced by another")
        << 1 << "displaced" << "between" << 1 << "Firmware Update|The receiver was not back at its USB port" << true
        << false << QStringList{paired};
    QTest::newRow("receiver's RF id not checked")
        << 1 << "never" << "" << 2
        << "Firmware Update|The firmware update was applied, but the receiver's RF id was not checked" << true
        << true
        << QStringList{QStringLiteral("Firmware Update|It's already the latest version.\n\nThe receiver's RF id, "
                                      "which was not checked after its last update, has been checked now."),
                       paired};
    // Every file went in: plugged in again, the keyboard is up to date.
    QTest::newRow("keyboard not back after its last file")
        << 0 << "never" << "" << 3
        << "Firmware Update|All 3 files of the update went into the keyboard. The keyboard was not back" << true
        << true << QStringList{QStringLiteral("Firmware Update|It's already the latest version.")};
    // In update mode: the online update again, without a file.
    QTest::newRow("keyboard in its loader after its last file")
        << 0 << "stuck" << "" << 3
        << "Firmware Update|All 3 files of the update went into the keyboard. The keyboard did not come back" << false
        << false << QStringList();
    QTest::newRow("keyboard's loader later than the wait")
        << 0 << "late" << "" << 1
        << "Firmware Update|The firmware update failed with file 1: waiting for the firmware loader\n\nThe keyboard "
           "is in update mode now. Choosing the online update again recovers it"
        << false << false << QStringList();
}

void TestFirmwareUpdate::stopAdviceCanBeFollowed()
{
    QFETCH(int, chosen);
    QFETCH(QString, change);
    QFETCH(QString, moment);
    QFETCH(int, file);
    QFETCH(QString, stop);
    QFETCH(bool, replug);
    QFETCH(bool, latest);
    QFETCH(QStringList, boxes);

    StandInUpdateService service;
    QVERIFY(service.start(0));
    writeServiceSettings(service);
    const auto [keyboard, rx] = plugListDevices();
    const auto kbState = keyboard->state();
    const auto rxState = rx->state();
    const ListChange scripted = scriptListChange(chosen == 1 ? static_cast<SimulatedDevice *>(rx) : keyboard, change,
                                                 moment, file);
    const QString entry = chosen == 1 ? QStringLiteral("actionDongleAuto") : QStringLiteral("actionKeyboardAuto");

    RecordingResponder prompts;
    MainWindow window;
    quietWindow(window, prompts);
    QVERIFY(runUpdate(window, entry));
    QCOMPARE(prompts.summaries().size(), 1);
    QVERIFY2(prompts.summaries().constFirst().startsWith(stop), qPrintable(prompts.summaries().constFirst()));

    // As the box says: unplug what was plugged in during the update, then
    // the device to update, plug that one in again, choose the update again.
    SimulatedBackend *backend = m_link->backend();
    backend->setAttachHook({});
    backend->setRestartTiming({});
    if (*scripted.newcomer && (*scripted.newcomer)->isPlugged())
        m_link->unplug(*scripted.newcomer);
    if (replug) {
        for (SimulatedDevice *device : backend->devices()) {
            const auto *kb = dynamic_cast<SimulatedKeyboard *>(device);
            const auto *receiver = dynamic_cast<SimulatedReceiver *>(device);
            if ((chosen == 0 && kb && kb->state() == kbState)
                || (chosen == 1 && receiver && receiver->state() == rxState))
                m_link->unplug(device);
        }
        if (chosen == 1)
            m_link->plug(std::make_unique<SimulatedReceiver>(rxState));
        else
            m_link->plug(std::make_unique<SimulatedKeyboard>(W71, "W71", kbState));
    } else {
        // Its loader is there, or comes in its own time.
        m_clock->pause(30000);
        QVERIFY(runUntil([] { return get_ISP_PID() == 1; }));
    }
    service.setLatest(latest);
    prompts.clear();
    const int asked = service.requests().size();
    const SimulatedFlash &flash = chosen == 1 ? rxState->flash : kbState->flash;
    const int erased = flash.eraseCount;

    QVERIFY(runUpdate(window, entry));
    stopVersionPoll(window);
    verifyNothingLeft(window);
    QCOMPARE(prompts.summaries(), boxes);
    // The service was asked with the device's own version, and what it
    // sent went in whole.
    QVERIFY(service.requests().size() > asked);
    QCOMPARE(service.requests().at(asked).value,
             chosen == 1 ? QStringLiteral("RX1.00/RX1.01") : QStringLiteral("KB1.00/RF1.00/RGB1.00"));
    QCOMPARE(flash.eraseCount, erased + (latest ? 0 : (chosen == 1 ? 2 : 3)));
    if (chosen == 1) {
        QVERIFY(HelperUtils::rfCheckValid(reinterpret_cast<const char *>(rxState->rfId.data())));
        QVERIFY(!UpdateMode::rfIdCheckOwed());
    }
    // Itself again, and known so.
    QCOMPARE(get_ISP_PID(), NO_DEVICE_PID);
    QCOMPARE(deviceInUpdateMode(), NotInUpdateMode);
}

// A device whose USB port the system does not say (over Bluetooth, or udev
// cannot tell): an online list of several files, which restarts it between
// them, is refused before any command, and the box's advice (plug it in by
// its cable again) works; an update of one file goes on, to the first
// loader after its enter command and back, and every other device plugged
// in meanwhile is left aside. The receiver's RF id is then not checked, in
// words of its own.
void TestFirmwareUpdate::devicesWithoutAPort_data()
{
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<bool>("manual");
    QTest::addColumn<QString>("change");   // plugged in during the file, see ListChange
    QTest::addColumn<int>("applied");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<bool>("updateMode");  // the run remembers the chosen device in update mode
    // The advice taken: plugged in again ("port": at a port, "unplaced":
    // where the system does not say either), and the update chosen again.
    QTest::addColumn<QString>("replugged");

    const QString keyboardRefused = QStringLiteral(
        "Update Firmware|An online update of the keyboard flashes 3 files, and the keyboard restarts after each. The "
        "system does not say which USB port the keyboard is plugged into (it may be connected over Bluetooth), so "
        "after a restart it could not be told apart from other devices: nothing was sent. Connect the keyboard by "
        "its USB cable (unplug it and plug it in again if it is), then choose the update again. If this box comes "
        "again, this computer does not say where the keyboard is plugged in, and an online update of several files "
        "cannot be made on it.");
    QTest::newRow("keyboard, three files")
        << 0 << QByteArray("KB1.00/RF1.00/RGB1.00") << false << "none" << 3 << QStringList{keyboardRefused} << false
        << "port";
    // Where the system never says where a device is plugged in, the box comes
    // again, as it says.
    QTest::newRow("keyboard, three files, where ports are never known")
        << 0 << QByteArray("KB1.00/RF1.00/RGB1.00") << false << "none" << 0 << QStringList{keyboardRefused} << false
        << "unplaced";
    QTest::newRow("receiver, two files")
        << 1 << QByteArray("RX1.00/RX1.01") << false << "none" << 2
        << QStringList{QStringLiteral(
               "Update Firmware|An online update of the receiver flashes 2 files, and the receiver restarts after "
               "each. The system does not say which USB port the receiver is plugged into, so after a restart it "
               "could not be told apart from other devices: nothing was sent. Unplug the receiver and plug it in "
               "again, then choose the update again. If this box comes again, this computer does not say where the "
               "receiver is plugged in, and an online update of several files cannot be made on it.")}
        << false << "port";
    QTest::newRow("keyboard, one file, a second loader during it")
        << 0 << QByteArray("KB1.00") << false << "loader@?" << 1 << QStringList() << false << "";
    // Slow to enter its loader, and another keyboard's loader attaches first:
    // that one is taken for its loader and gets the file; what comes back
    // is that keyboard, and the keyboard's own loader is left aside. The
    // keyboard is not back: the box says what is known. The keyboard that
    // came back is another model, which leaves the memory as it is: the
    // keyboard is remembered in update mode, and its own loader, left aside,
    // attaches when the update has ended.
    QTest::newRow("keyboard, one file, another keyboard's loader before its own")
        << 0 << QByteArray("KB1.00") << false << "otherloader@?" << 0
        << QStringList{QStringLiteral(
               "Firmware Update|The file of the update went into the first device in update mode that attached after "
               "the keyboard was told to restart into its update mode: the system does not say which USB port the "
               "keyboard is plugged into, so that device could not be told by its port to be the keyboard. The "
               "keyboard was not back from its last restart. If another device was plugged in during the update, the "
               "file may have gone into that device instead.\n\nUnplug any device plugged in during the update, "
               "unplug the keyboard and plug it in again, then choose Keyboard → Auto Update Firmware → Keyboard: if "
               "the update has not taken, it is made again.")}
        << true << "";
    QTest::newRow("keyboard, manual update, another keyboard during it")
        << 0 << QByteArray("KB1.00") << true << "GN59Y@?" << 1
        << QStringList{QStringLiteral("|The firmware update was successful.")} << false << "";
    QTest::newRow("receiver, one file")
        << 1 << QByteArray("RX1.00") << false << "none" << 1
        << QStringList{QStringLiteral(
               "Firmware Update|The firmware update was applied, but the receiver's RF id was not checked: the "
               "system does not say which USB port the receiver is plugged into, so the receiver back from its "
               "restart could not be told to be the one updated.\n\nTo have it checked, unplug any device plugged "
               "in during the update, unplug the receiver updated and plug it in again, then choose Keyboard → Auto "
               "Update Firmware → Dongle: the RF id is checked then, even when there is no newer firmware.")}
        << false << "";
}

void TestFirmwareUpdate::devicesWithoutAPort()
{
    QFETCH(int, chosen);
    QFETCH(QByteArray, version);
    QFETCH(bool, manual);
    QFETCH(QString, change);
    QFETCH(int, applied);
    QFETCH(QStringList, boxes);
    QFETCH(bool, updateMode);
    QFETCH(QString, replugged);

    StandInUpdateService service;
    QVERIFY(service.start(0));
    writeServiceSettings(service);
    auto kbState = std::make_shared<SimulatedKeyboardState>();
    auto rxState = std::make_shared<SimulatedReceiverState>();
    (chosen == 1 ? rxState->firmwareVersion : kbState->firmwareVersion) = version;
    auto unplaced = [](std::unique_ptr<SimulatedDevice> device) {
        device->setLocation(QByteArray());
        return device;
    };
    SimulatedDevice *keyboard = m_link->plug(unplaced(std::make_unique<SimulatedKeyboard>(W71, "W71", kbState)));
    SimulatedDevice *rx = m_link->plug(unplaced(std::make_unique<SimulatedReceiver>(rxState)));
    SimulatedDevice *chosenDevice = chosen == 1 ? rx : keyboard;
    const ListChange scripted = scriptListChange(chosenDevice, change, QStringLiteral("during"), 1);
    const QString path =
        writeFile(QStringLiteral("firmware.bin"), StandInUpdateService::imageFor(QStringLiteral("LB1.00.bin")));

    RecordingResponder prompts;
    MainWindow window;
    quietWindow(window, prompts);
    prompts.queueFile(path);
    const QString entry = manual ? QStringLiteral("actionKeyboard")
                          : chosen == 1 ? QStringLiteral("actionDongleAuto")
                                        : QStringLiteral("actionKeyboardAuto");
    QVERIFY(runUpdate(window, entry));
    m_link->backend()->setAttachHook({});
    m_link->backend()->setRestartTiming({});
    QCOMPARE(prompts.summaries(), boxes);
    const SimulatedFlash &flash = chosen == 1 ? rxState->flash : kbState->flash;
    if (!replugged.isEmpty()) {
        // Refused before the service was asked and before any flash command.
        QCOMPARE(service.requests().size(), 0);
        QVERIFY(!hasLoaderCommand(busCommands(*m_link->backend())));
        QCOMPARE(flash.eraseCount, 0);
        // As the box says: plugged in again, by its cable, at a port if the
        // system says where.
        m_link->unplug(chosenDevice);
        std::unique_ptr<SimulatedDevice> again;
        if (chosen == 1)
            again = std::make_unique<SimulatedReceiver>(rxState);
        else
            again = std::make_unique<SimulatedKeyboard>(W71, "W71", kbState);
        m_link->plug(replugged == QLatin1String("unplaced") ? unplaced(std::move(again)) : std::move(again));
        prompts.clear();
        QVERIFY(runUpdate(window, entry));
        const QStringList paired{QStringLiteral("固件更新|固件更新成功，键盘与无线接收器需要重新配对")};
        QCOMPARE(prompts.summaries(), replugged == QLatin1String("unplaced") ? boxes
                                      : chosen == 1                          ? paired
                                                                             : QStringList());
        if (replugged == QLatin1String("unplaced"))
            QCOMPARE(service.requests().size(), 0);
    }
    stopVersionPoll(window);
    verifyNothingLeft(window);
    QCOMPARE(flash.eraseCount, applied);
    QCOMPARE(deviceInUpdateMode(), updateMode ? chosen : NotInUpdateMode);
    if (*scripted.newcomer && change != QLatin1String("otherloader@?")) {
        // Left aside during the file; its role once the update had ended.
        QCOMPARE(commandsBesidesPoll(*scripted.newcomer), QString());
        QCOMPARE(*hidHandleTable[change.startsWith(QLatin1String("loader")) ? HANDLE_ISP : HANDLE_KEYBOARD],
                 static_cast<HidDeviceRef>(*scripted.newcomer));
    }
    QCOMPARE(UpdateMode::rfIdCheckOwed(), chosen == 1 && replugged.isEmpty());
}

// What the run remembers of a device an update left in update mode, and
// what it refuses for it. A device not back after the last file of an
// online list (or left in its loader by a failed flash) is remembered in
// update mode; once it is attached as itself again (plugged in again, or
// back late by itself) it is not, and a loader attached then is another
// device's: an update of either device, connected normally, is refused
// before its file or the service is asked, and that loader gets nothing.
// A device still in its loader is recovered by its own update, manual or
// online; every box that names it in update mode names the route that left
// it there, which, followed as written, recovers it.
void TestFirmwareUpdate::rememberedUpdateMode_data()
{
    QTest::addColumn<int>("stranded");       // 0 keyboard, 1 receiver
    QTest::addColumn<QString>("left");       // how: "never" back after its last file, "backlate", "stuck" in
                                             // its loader after its last file, "manual" (a failed flash)
    QTest::addColumn<bool>("unplugged");     // back, then unplugged again
    QTest::addColumn<bool>("otherLoader");   // a GN59Y's loader plugged in afterwards
    QTest::addColumn<int>("updated");        // the device the next update is for
    QTest::addColumn<bool>("online");
    QTest::addColumn<QString>("fault");      // "" none, "file" (not a firmware image), "service" (its count unreadable)
    QTest::addColumn<QString>("outcome");    // "refused" (before its file or the service is asked),
                                             // "failed" (nothing flashed), "recovered"
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("way");        // the update the box names, taken as written ("" none)

    const char *const names[2] = {"keyboard", "receiver"};
    const QString unknownLoader = QStringLiteral(
        "Update Firmware|The %1 cannot be updated while a device in update mode is attached: the %1 is connected "
        "normally (not in update mode), so the device in update mode is another one, and it would take the %1's "
        "firmware. To update the %1, unplug the device in update mode first.\n\nTo recover the device in update "
        "mode instead: ");
    const QString bothNormal = QStringLiteral(
        "if it is a receiver, unplug the receiver connected normally and choose Keyboard → Update Firmware → Dongle; "
        "if it is a keyboard, unplug the keyboard connected normally and choose Keyboard → Update Firmware → "
        "Keyboard.");
    const QString oneNormal[2] = {
        QStringLiteral("if it is a receiver, choose Keyboard → Update Firmware → Dongle; if it is a keyboard, unplug "
                       "the keyboard connected normally and choose Keyboard → Update Firmware → Keyboard."),
        QStringLiteral("if it is a keyboard, choose Keyboard → Update Firmware → Keyboard; if it is a receiver, unplug "
                       "the receiver connected normally and choose Keyboard → Update Firmware → Dongle.")};
    const QString success = QStringLiteral("|The firmware update was successful.");
    const QString paired = QStringLiteral("固件更新|固件更新成功，键盘与无线接收器需要重新配对");

    for (int stranded : {0, 1}) {
        const int other = 1 - stranded;
        // Back as itself, with another device's loader attached: whatever
        // the run remembered, both devices are connected normally.
        for (const char *left : {"never", "backlate"}) {
            for (int updated : {0, 1}) {
                for (bool online : {false, true}) {
                    QTest::addRow("%s %s; %s, %s", names[stranded],
                                  left == QLatin1String("never") ? "never back, plugged in again" : "back late",
                                  names[updated], online ? "online" : "manual")
                        << stranded << left << false << true << updated << online << "" << "refused"
                        << QStringList{unknownLoader.arg(names[updated]) + bothNormal} << "";
                }
            }
        }
        // Back, and unplugged again: it was not in update mode when it left.
        QTest::addRow("%s never back, plugged in again, unplugged; %s, manual", names[stranded], names[other])
            << stranded << "never" << true << true << other << false << "" << "refused"
            << QStringList{unknownLoader.arg(names[other]) + oneNormal[other]} << "";

        // Still in its loader: its own update recovers it.
        for (bool online : {false, true}) {
            const QStringList recovered = online ? (stranded == 1 ? QStringList{paired} : QStringList())
                                                 : QStringList{success};
            QTest::addRow("%s in its loader after an online update; %s, %s", names[stranded], names[stranded],
                          online ? "online" : "manual")
                << stranded << "stuck" << false << false << stranded << online << "" << "recovered" << recovered
                << "";
        }
        for (const char *left : {"stuck", "manual"}) {
            const bool byOnline = left == QLatin1String("stuck");
            const char *const how = byOnline ? "an online" : "a manual";
            const QString wayBack = byOnline ? onlineUpdateModeText(stranded) : updateModeText(stranded);
            const QString way = byOnline ? onlineEntry[stranded] : manualEntry[stranded];
            // The other device is refused, with the way back that works.
            const QString refusal = QStringLiteral("Update Firmware|The %1 cannot be updated while the %2 is in "
                                                   "update mode.\n\n%3")
                                        .arg(names[other], names[stranded], wayBack);
            for (bool online : {false, true}) {
                QTest::addRow("%s in its loader after %s update; %s, %s", names[stranded], how, names[other],
                              online ? "online" : "manual")
                    << stranded << left << false << false << other << online << "" << "refused"
                    << QStringList{refusal} << way;
            }
            // Its own update that fails before flashing: still in its loader,
            // and the same way back.
            QTest::addRow("%s in its loader after %s update; %s, manual, not a firmware image", names[stranded], how,
                          names[stranded])
                << stranded << left << false << false << stranded << false << "file" << "failed"
                << QStringList{QStringLiteral("Update Firmware|The firmware update failed: The file is not a "
                                              "firmware image for this device.\n\n")
                               + wayBack}
                << way;
            QTest::addRow("%s in its loader after %s update; %s, online, the service fails", names[stranded], how,
                          names[stranded])
                << stranded << left << false << false << stranded << true << "service" << "failed"
                << QStringList{QStringLiteral("Firmware Update|The update service sent an unreadable file "
                                              "count.\n\n")
                               + wayBack}
                << way;
        }
    }
}

void TestFirmwareUpdate::rememberedUpdateMode()
{
    QFETCH(int, stranded);
    QFETCH(QString, left);
    QFETCH(bool, unplugged);
    QFETCH(bool, otherLoader);
    QFETCH(int, updated);
    QFETCH(bool, online);
    QFETCH(QString, fault);
    QFETCH(QString, outcome);
    QFETCH(QStringList, boxes);
    QFETCH(QString, way);

    StandInUpdateService service;
    QVERIFY(service.start(0));
    writeServiceSettings(service);
    const ListDevices list = plugUpdateModeDevices();
    const auto &[kbState, rxState, devices, flashes] = list;
    const HidHandleType ownRole = stranded == 1 ? HANDLE_DONGLE : HANDLE_KEYBOARD;

    RecordingResponder prompts;
    MainWindow window;
    QVERIFY(QMetaObject::invokeMethod(&window, "onVersionPollTick"));
    quietWindow(window, prompts);

    // Left in update mode: by an online list (its last file), or by a
    // manual flash whose erase failed.
    QVERIFY(leaveInUpdateMode(window, prompts, devices[stranded], stranded, left, list.imageFor(stranded)));
    QCOMPARE(prompts.summaries().size(), 1);
    QCOMPARE(deviceInUpdateMode(), stranded);

    // Back as itself: plugged in again, or in its own time.
    SimulatedDevice *back = nullptr;
    if (left == QLatin1String("never")) {
        if (stranded == 1)
            back = m_link->plug(std::make_unique<SimulatedReceiver>(rxState));
        else
            back = m_link->plug(std::make_unique<SimulatedKeyboard>(W71, "W71", kbState));
    } else if (left == QLatin1String("backlate")) {
        m_clock->pause(10000);
    }
    if (left == QLatin1String("never") || left == QLatin1String("backlate"))
        QVERIFY(runUntil([ownRole] { return attachedAsItself(ownRole); }));
    if (unplugged) {
        m_link->unplug(back);
        QVERIFY(!attachedAsItself(ownRole));
    }
    SimulatedLoader *gn59yLoader = nullptr;
    if (otherLoader)
        gn59yLoader = m_link->plug(loaderOf(std::make_shared<SimulatedKeyboardState>(), 0x084D, "GN59Y"));
    QCOMPARE(get_ISP_PID(), 1);

    if (fault == QLatin1String("service"))
        service.setFault(StandInUpdateService::Fault::BadCount);
    const int asked = service.requests().size();
    const int erased[2] = {flashes[0]->eraseCount, flashes[1]->eraseCount};
    const QByteArray image = list.imageFor(updated, fault == QLatin1String("file") ? FirmwareImage::Kind::Invalid
                                                                                  : FirmwareImage::Kind::Application);
    QVERIFY(runNextUpdate(window, prompts, updated, online, image));
    verifyNothingLeft(window);
    QCOMPARE(prompts.summaries(), boxes);

    if (outcome == QLatin1String("recovered")) {
        // Its own files went in, and it is itself again.
        QCOMPARE(prompts.files.size(), online ? 0 : 1);
        QCOMPARE(flashes[updated]->eraseCount, erased[updated] + (online ? (updated == 1 ? 2 : 3) : 1));
        QCOMPARE(flashes[updated]->application, online ? StandInUpdateService::imageFor(QLatin1String(lastListFile[updated])) : image);
        QCOMPARE(get_ISP_PID(), NO_DEVICE_PID);
    } else {
        // Refused before the file dialog or the service; or asked, and
        // nothing flashed.
        const bool refused = outcome == QLatin1String("refused");
        QCOMPARE(prompts.files.size(), refused || online ? 0 : 1);
        QCOMPARE(service.requests().size() > asked, !refused && online);
        QVERIFY(!hasLoaderCommand(busCommands(*m_link->backend())));
        QCOMPARE(get_ISP_PID(), 1);
    }
    QCOMPARE(flashes[1 - updated]->eraseCount, erased[1 - updated]);
    if (gn59yLoader) {
        QCOMPARE(commandsBesidesPoll(gn59yLoader), QString());
        QCOMPARE(gn59yLoader->flash().eraseCount, 0);
    }
    // Back as itself, it is not in update mode; in its loader it is, until
    // recovered.
    const bool cameBack = left == QLatin1String("never") || left == QLatin1String("backlate");
    QCOMPARE(deviceInUpdateMode(), cameBack || outcome == QLatin1String("recovered") ? NotInUpdateMode : stranded);
    if (way.isEmpty())
        return;

    // The way the box names, taken as written.
    service.setFault(StandInUpdateService::Fault::None);
    recoverByItsRoute(window, prompts, stranded, way.endsWith(QLatin1String("Auto")), *flashes[stranded]);
}

// A device in update mode is the one whose loader is at its port. While
// its loader is there, a second loader (another keyboard's, at a port of
// its own, which takes the loader role) gets nothing: both devices' updates
// are refused before their file or the service is asked, and the way the
// box names, taken as written, recovers it. Another model plugged in (or in
// and out) at another port, or a second receiver, leaves the memory as it
// is, and the device's own update goes into its own loader. Where its
// loader has left its port and another's is the only one attached, its
// update goes in, and what comes back says whose that loader was. What ends
// the memory is kept when it happens: any number of loader attaches after
// the device was back does not bring it back.
void TestFirmwareUpdate::loaderAtItsPort_data()
{
    QTest::addColumn<int>("stranded");      // 0 keyboard, 1 receiver
    QTest::addColumn<QString>("left");      // "stuck" in its loader after an online list, "manual" (a failed flash)
    QTest::addColumn<QString>("meanwhile"); // "second loader" (a GN59Y's, at its own port), "other model"
                                            // (a GN59Y plugged in), "other model in and out", "second receiver",
                                            // "moved away" (its loader unplugged, a GN59Y's plugged in elsewhere),
                                            // "back and gone, 64 loaders" (back as itself at its port, unplugged,
                                            // 64 loaders plugged in and out, then a GN59Y's loader), "moved,
                                            // second loader" (its loader unplugged and plugged in at another
                                            // port, then a GN59Y's at a port of its own)
    QTest::addColumn<int>("updated");
    QTest::addColumn<bool>("online");
    QTest::addColumn<QString>("outcome");   // "refused", "recovered", "another" (another device came back)
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("way");       // taken as written: "replug" (the last loader unplugged, the
                                            // device unplugged and plugged in again at its port), "plug" (the
                                            // device plugged in again), "alone" (every loader unplugged, its own
                                            // plugged in again at yet another port), "route" (nothing to do
                                            // first); then the update by the route that left it there. "" none.

    const char *const names[2] = {"keyboard", "receiver"};
    const char *const entries[2] = {"Keyboard", "Dongle"};
    const QString success = QStringLiteral("|The firmware update was successful.");
    const QString paired = QStringLiteral("固件更新|固件更新成功，键盘与无线接收器需要重新配对");
    auto recovered = [&](int device, bool online) {
        return online ? (device == 1 ? QStringList{paired} : QStringList()) : QStringList{success};
    };
    // A refusal of an update of `updated` while the loader of `stranded`
    // cannot be the one flashed: `same` when the update is its own (%1 the
    // device), `other` when it is the other device's (%1 it, %2 the device
    // in update mode), and `recover` the first steps of the way back (%1
    // the device), then the route that left it there.
    auto refusalOf = [&](const char *same, const char *other, const char *recover) {
        return [=](int updated, int stranded, bool online) {
            const QString refusal = updated == stranded ? QString::fromUtf8(same).arg(names[updated])
                                                        : QString::fromUtf8(other).arg(names[updated], names[stranded]);
            const QString then = online ? QStringLiteral("choose the online update again (Keyboard → Auto Update "
                                                         "Firmware → %1).")
                                              .arg(entries[stranded])
                                        : QStringLiteral("update it again with the right firmware file (Keyboard → "
                                                         "Update Firmware → %1).")
                                              .arg(entries[stranded]);
            return QStringLiteral("Update Firmware|") + refusal + QStringLiteral("\n\n")
                   + QString::fromUtf8(recover).arg(names[stranded]) + then;
        };
    };
    // Its loader at its port, another holding the loader role.
    const auto beside = refusalOf(
        "The %1 is in update mode, and another device in update mode was plugged in after it, at another USB port: "
        "that device would take the %1's firmware, so nothing was sent.",
        "The %1 cannot be updated while the %2 is in update mode, and another device in update mode was plugged in "
        "after the %2, at another USB port: nothing was sent.",
        "To recover the %1, unplug the device in update mode that was plugged in last, unplug the %1 and plug it in "
        "again, then ");
    // More than one loader, none at its port.
    const auto amongLoaders = refusalOf(
        "The %1 is in update mode, and more than one device in update mode is attached, none of which can be told "
        "by its USB port to be the %1: the firmware could go into another device, so nothing was sent.",
        "The %1 cannot be updated while the %2 is in update mode and more than one device in update mode is "
        "attached: nothing was sent.",
        "To recover the %1, unplug every device in update mode and plug in again only the %1, then ");
    auto otherInUpdateMode = [&](int updated, bool online) {
        const int stranded = 1 - updated;
        return QStringLiteral("Update Firmware|The %1 cannot be updated while the %2 is in update mode.\n\n")
                   .arg(names[updated], names[stranded])
               + (online ? onlineUpdateModeText(stranded) : updateModeText(stranded));
    };
    // `list`: an online update's list (a box of its own title) of several
    // files; `online`: the route that left it in update mode.
    auto anotherCameBack = [&](int device, bool online, bool list) {
        return (list ? QStringLiteral("Firmware Update|") : QStringLiteral("Update Firmware|"))
               + QStringLiteral("The firmware went into the device in update mode that was attached, but another "
                                "device came back from it, not the %1: that device in update mode was not the %1.")
                     .arg(names[device])
               + (list ? QStringLiteral(" The update stopped there, and nothing more was sent.") : QString())
               + QStringLiteral("\n\nThe %1 stays in update mode. Plug it in again, then ").arg(names[device])
               + (online ? QStringLiteral("choose the online update again: that recovers it (Keyboard → Auto Update "
                                          "Firmware → %1).")
                         : QStringLiteral("update it again with the right firmware file: that recovers it (Keyboard "
                                          "→ Update Firmware → %1)."))
                     .arg(entries[device]);
    };

    for (int stranded : {0, 1}) {
        const int other = 1 - stranded;
        for (const char *left : {"stuck", "manual"}) {
            const bool byOnline = left == QLatin1String("stuck");
            const char *const how = byOnline ? "online" : "manual";
            // Two loaders: neither device's update reaches the one holding
            // the role (its own at its port beside it), nor either of them
            // (its own moved to another port: neither can be told to be its).
            const std::tuple<const char *, decltype(beside) &, const char *> twoLoaders[] = {
                {"second loader", beside, "replug"}, {"moved, second loader", amongLoaders, "alone"}};
            for (const auto &[meanwhile, box, way] : twoLoaders) {
                for (int updated : {stranded, other}) {
                    for (bool online : {false, true}) {
                        QTest::addRow("%s left by a %s update, %s; %s, %s", names[stranded], how, meanwhile,
                                      names[updated], online ? "online" : "manual")
                            << stranded << left << meanwhile << updated << online << "refused"
                            << QStringList{box(updated, stranded, byOnline)} << way;
                    }
                }
            }
            // Its loader gone from its port, another's the only one: it goes
            // in, and another device comes back.
            for (bool online : {false, true}) {
                QTest::addRow("%s left by a %s update, moved away; %s, %s", names[stranded], how, names[stranded],
                              online ? "online" : "manual")
                    << stranded << left << "moved away" << stranded << online << "another"
                    << QStringList{anotherCameBack(stranded, byOnline, online)} << "plug";
            }
        }
    }
    // Another model at another port leaves the keyboard's memory; a second
    // receiver the receiver's.
    for (bool online : {false, true}) {
        const char *const mode = online ? "online" : "manual";
        QTest::addRow("keyboard left by an online update, other model in and out; receiver, %s", mode)
            << 0 << "stuck" << "other model in and out" << 1 << online << "refused"
            << QStringList{otherInUpdateMode(1, true)} << "route";
        QTest::addRow("keyboard left by an online update, other model in and out; keyboard, %s", mode)
            << 0 << "stuck" << "other model in and out" << 0 << online << "recovered" << recovered(0, online) << "";
        QTest::addRow("keyboard left by a manual update, other model; keyboard, %s", mode)
            << 0 << "manual" << "other model" << 0 << online << "recovered" << recovered(0, online) << "";
        QTest::addRow("keyboard left by an online update, other model; receiver, %s", mode)
            << 0 << "stuck" << "other model" << 1 << online << "refused" << QStringList{otherInUpdateMode(1, true)}
            << "route";
        QTest::addRow("receiver left by an online update, second receiver; receiver, %s", mode)
            << 1 << "stuck" << "second receiver" << 1 << online << "recovered" << recovered(1, online) << "";
        QTest::addRow("receiver left by an online update, second receiver; keyboard, %s", mode)
            << 1 << "stuck" << "second receiver" << 0 << online << "refused" << QStringList{otherInUpdateMode(0, true)}
            << "route";
    }
    // Where the loader cannot be told, the other device stays refused.
    QTest::addRow("keyboard left by an online update, moved away; receiver, manual")
        << 0 << "stuck" << "moved away" << 1 << false << "refused" << QStringList{otherInUpdateMode(1, true)} << "";
    // Back, and unplugged again: however many loaders come and go after,
    // it is not in update mode, and a loader attached then is another
    // device's while the receiver is connected normally.
    QTest::addRow("keyboard left by an online update, back and gone, 64 loaders; receiver, manual")
        << 0 << "stuck" << "back and gone, 64 loaders" << 1 << false << "refused"
        << QStringList{QStringLiteral(
               "Update Firmware|The receiver cannot be updated while a device in update mode is attached: the "
               "receiver is connected normally (not in update mode), so the device in update mode is another one, "
               "and it would take the receiver's firmware. To update the receiver, unplug the device in update mode "
               "first.\n\nTo recover the device in update mode instead: if it is a keyboard, choose Keyboard → "
               "Update Firmware → Keyboard; if it is a receiver, unplug the receiver connected normally and choose "
               "Keyboard → Update Firmware → Dongle.")}
        << "";
}

void TestFirmwareUpdate::loaderAtItsPort()
{
    QFETCH(int, stranded);
    QFETCH(QString, left);
    QFETCH(QString, meanwhile);
    QFETCH(int, updated);
    QFETCH(bool, online);
    QFETCH(QString, outcome);
    QFETCH(QStringList, boxes);
    QFETCH(QString, way);

    StandInUpdateService service;
    QVERIFY(service.start(0));
    writeServiceSettings(service);
    const ListDevices list = plugUpdateModeDevices();
    const auto &[kbState, rxState, devices, flashes] = list;
    // The stranded device's loader, plugged in anew at `port`.
    auto ownLoaderAt = [&](const QByteArray &port) {
        std::unique_ptr<SimulatedLoader> loader =
            stranded == 1 ? loaderOf(list.rxState) : loaderOf(list.kbState, W71, "W71");
        loader->setLocation(port);
        return loader;
    };
    // A GN59Y's loader, at a port of its own, whose flash takes the image.
    auto gn59y = std::make_shared<SimulatedKeyboardState>();
    gn59y->flash.applicationKB = flashes[updated]->applicationKB;
    auto gn59yLoader = [gn59y] { return loaderOf(gn59y, 0x084D, "GN59Y"); };

    RecordingResponder prompts;
    MainWindow window;
    QVERIFY(QMetaObject::invokeMethod(&window, "onVersionPollTick"));
    quietWindow(window, prompts);

    QVERIFY(leaveInUpdateMode(window, prompts, devices[stranded], stranded, left, list.imageFor(stranded)));
    // Its box says it is in update mode, and how to recover it.
    QCOMPARE(prompts.summaries().size(), 1);
    QVERIFY2(prompts.summaries().first().endsWith(left == QLatin1String("stuck") ? onlineUpdateModeText(stranded)
                                                                                 : updateModeText(stranded)),
             qPrintable(prompts.summaries().first()));
    QCOMPARE(deviceInUpdateMode(), stranded);
    auto *ownLoader = dynamic_cast<SimulatedLoader *>(*hidHandleTable[HANDLE_ISP]);
    QVERIFY(ownLoader);
    const QByteArray port = ownLoader->location();
    QVERIFY(!port.isEmpty());

    SimulatedDevice *otherLoader = nullptr;
    if (meanwhile == QLatin1String("second loader")) {
        otherLoader = m_link->plug(gn59yLoader());
    } else if (meanwhile.startsWith(QLatin1String("other model"))) {
        SimulatedDevice *other = m_link->plug(std::make_unique<SimulatedKeyboard>(0x084D, "GN59Y", gn59y));
        if (meanwhile.endsWith(QLatin1String("in and out")))
            m_link->unplug(other);
    } else if (meanwhile == QLatin1String("second receiver")) {
        m_link->plug(std::make_unique<SimulatedReceiver>());
    } else if (meanwhile == QLatin1String("moved away")) {
        m_link->unplug(ownLoader);
        otherLoader = m_link->plug(gn59yLoader());
    } else if (meanwhile == QLatin1String("moved, second loader")) {
        m_link->unplug(ownLoader);
        ownLoader = m_link->plug(ownLoaderAt("8-1"));
        otherLoader = m_link->plug(gn59yLoader());
    } else if (meanwhile == QLatin1String("back and gone, 64 loaders")) {
        // No question is asked of the run meanwhile.
        m_link->unplug(ownLoader);
        auto back = std::make_unique<SimulatedKeyboard>(W71, "W71", kbState);
        back->setLocation(port);
        m_link->unplug(m_link->plug(std::move(back)));
        for (int i = 0; i < 64; ++i)
            m_link->unplug(m_link->plug(std::make_unique<SimulatedLoader>()));
        otherLoader = m_link->plug(gn59yLoader());
    }
    QCOMPARE(get_ISP_PID(), 1);

    const int asked = service.requests().size();
    const int erased[2] = {flashes[0]->eraseCount, flashes[1]->eraseCount};
    const QByteArray image = list.imageFor(updated);
    QVERIFY(runNextUpdate(window, prompts, updated, online, image));
    verifyNothingLeft(window);
    QCOMPARE(prompts.summaries(), boxes);

    if (outcome == QLatin1String("refused")) {
        // Before the file dialog or the service, and not a frame to a loader.
        QCOMPARE(prompts.files.size(), 0);
        QCOMPARE(service.requests().size(), asked);
        QVERIFY(!hasLoaderCommand(busCommands(*m_link->backend())));
        QCOMPARE(gn59y->flash.eraseCount, 0);
        if (otherLoader)
            QCOMPARE(commandsBesidesPoll(otherLoader), QString());
    } else if (outcome == QLatin1String("recovered")) {
        QCOMPARE(flashes[updated]->application, online ? StandInUpdateService::imageFor(QLatin1String(lastListFile[updated])) : image);
        QCOMPARE(get_ISP_PID(), NO_DEVICE_PID);
        QCOMPARE(gn59y->flash.eraseCount, 0);
    } else {
        // The first file went into the other's loader, and no more.
        QCOMPARE(gn59y->flash.eraseCount, 1);
        QCOMPARE(get_ISP_PID(), NO_DEVICE_PID);
    }
    QCOMPARE(flashes[0]->eraseCount, erased[0] + (outcome == QLatin1String("recovered") && updated == 0 ? (online ? 3 : 1) : 0));
    QCOMPARE(flashes[1]->eraseCount, erased[1] + (outcome == QLatin1String("recovered") && updated == 1 ? (online ? 2 : 1) : 0));
    const bool stillStranded = outcome != QLatin1String("recovered") && meanwhile != QLatin1String("back and gone, 64 loaders");
    QCOMPARE(deviceInUpdateMode(), stillStranded ? stranded : NotInUpdateMode);
    if (way.isEmpty())
        return;

    // The way the box names, taken as written.
    if (way == QLatin1String("replug")) {
        m_link->unplug(otherLoader);
        m_link->unplug(ownLoader);
        m_link->plug(ownLoaderAt(port));
    } else if (way == QLatin1String("plug")) {
        m_link->plug(ownLoaderAt(port));
    } else if (way == QLatin1String("alone")) {
        m_link->unplug(otherLoader);
        m_link->unplug(ownLoader);
        m_link->plug(ownLoaderAt("8-2"));
    }
    recoverByItsRoute(window, prompts, stranded, left == QLatin1String("stuck"), *flashes[stranded]);
}

// An update that went into a loader found attached ends by what came back
// from it, whatever the image: a keyboard of its model (the one remembered in
// update mode, else the model the window was opened for) is a success, and
// only it gets the J2734 switch-off; another model ends the update with the
// box that says so and the way back of the keyboard still in update mode
// (with nothing remembered, that the loader was that keyboard's);
// nothing by the end of the wait is the box that the keyboard was not back,
// and the keyboard is remembered in update mode by the file route. The way
// each box names, taken as written, completes on the keyboard.
void TestFirmwareUpdate::whatComesBackFromTheLoader_data()
{
    QTest::addColumn<FirmwareImage::Kind>("kind");
    QTest::addColumn<int>("sizeKB");
    QTest::addColumn<QString>("remembered"); // "at its port", "moved" (its loader at another port), "nothing"
                                             // (no device in update mode, the keyboard not attached)
    QTest::addColumn<QString>("back");       // from the loader: "its model", "another model", "nothing"
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<bool>("inUpdateMode");  // the keyboard, by the file route, afterwards

    const QString anotherCameBack = QStringLiteral(
        "Update Firmware|The firmware went into the device in update mode that was attached, but another device came "
        "back from it, not the keyboard: that device in update mode was not the keyboard.");
    const QString wasThatKeyboards = QStringLiteral(
        "Update Firmware|The firmware went into the device in update mode that was attached, and a keyboard of "
        "another model than the one this window is for came back from it, connected normally: that device in update "
        "mode was that keyboard, and it runs the firmware that went into it.");
    const QString staysInUpdateMode = QStringLiteral(
        "\n\nThe keyboard stays in update mode. Plug it in again, then update it again with the right firmware file: "
        "that recovers it (Keyboard → Update Firmware → Keyboard).");
    const QString notBack = QStringLiteral(
        "Update Firmware|The firmware went into the device in update mode that was attached, but the keyboard was not "
        "back from its restart by the end of the wait (it was unplugged, is still restarting, or stayed in update "
        "mode).\n\n") + updateModeText(0);

    using K = FirmwareImage::Kind;
    const std::tuple<const char *, K, int> images[] = {
        {"application", K::Application, 64}, {"J2734", K::J2734, 64}, {"large", K::Application, 128}};
    for (const auto &[name, kind, sizeKB] : images) {
        for (const char *remembered : {"at its port", "moved", "nothing"}) {
            const bool known = remembered != QLatin1String("nothing");
            QTest::addRow("%s image, %s remembered, its model back", name, remembered)
                << kind << sizeKB << remembered << "its model"
                << QStringList{QStringLiteral("|The firmware update was successful.")} << false;
            QTest::addRow("%s image, %s remembered, another model back", name, remembered)
                << kind << sizeKB << remembered << "another model"
                << QStringList{known ? anotherCameBack + staysInUpdateMode : wasThatKeyboards} << known;
            QTest::addRow("%s image, %s remembered, nothing back", name, remembered)
                << kind << sizeKB << remembered << "nothing" << QStringList{notBack} << true;
        }
    }
}

void TestFirmwareUpdate::whatComesBackFromTheLoader()
{
    QFETCH(FirmwareImage::Kind, kind);
    QFETCH(int, sizeKB);
    QFETCH(QString, remembered);
    QFETCH(QString, back);
    QFETCH(QStringList, boxes);
    QFETCH(bool, inUpdateMode);

    // A flash of 64 KiB until it is in its loader (a larger one is flashed
    // in place, without a loader); then of the image's size.
    SimulatedKeyboard *keyboard = plugW71(64);
    const auto kbState = keyboard->state();
    m_link->plug(std::make_unique<SimulatedReceiver>());
    const QByteArray port = keyboard->location();
    // A GN59Y whose loader takes the image where another model comes back.
    auto gn59y = std::make_shared<SimulatedKeyboardState>();
    gn59y->flash.applicationKB = sizeKB;

    RecordingResponder prompts;
    MainWindow window;
    QVERIFY(QMetaObject::invokeMethod(&window, "onVersionPollTick"));
    quietWindow(window, prompts);

    // The keyboard in its loader at its port, remembered so; or nothing
    // remembered and the keyboard not attached.
    if (remembered == QLatin1String("nothing")) {
        m_link->unplug(keyboard);
    } else {
        QVERIFY(leaveInUpdateMode(window, prompts, keyboard, 0, QStringLiteral("manual"),
                                  imageOf(FirmwareImage::Kind::Application, 64 * 1024, 5)));
        QCOMPARE(deviceInUpdateMode(), 0);
    }
    kbState->flash.applicationKB = sizeKB;
    // The loader the update finds: the keyboard's own where its model comes
    // back (or nothing does), a GN59Y's where another model does; at the
    // keyboard's port, or at another.
    const QByteArray loaderPort = remembered == QLatin1String("at its port") ? port : QByteArray("7-7");
    const bool ownStays = remembered == QLatin1String("at its port") && back != QLatin1String("another model");
    if (!ownStays) {
        if (HidDeviceRef own = *hidHandleTable[HANDLE_ISP])
            m_link->unplug(static_cast<SimulatedDevice *>(own));
        std::unique_ptr<SimulatedLoader> loader =
            back == QLatin1String("another model") ? loaderOf(gn59y, 0x084D, "GN59Y") : loaderOf(kbState, W71, "W71");
        loader->setLocation(loaderPort);
        m_link->plug(std::move(loader));
    }
    QCOMPARE(get_ISP_PID(), 1);
    if (back == QLatin1String("nothing"))
        m_link->backend()->setRestartTiming({0, std::nullopt});

    const QByteArray image = imageOf(kind, sizeKB * 1024, 29);
    QVERIFY(runNextUpdate(window, prompts, 0, false, image));
    m_link->backend()->setRestartTiming({});
    verifyNothingLeft(window);
    QCOMPARE(prompts.summaries(), boxes);
    // Every block into the loader attached; the J2734 switch-off to the
    // keyboard back as itself only.
    const QStringList bus = busCommands(*m_link->backend());
    QCOMPARE(bus.count(QStringLiteral("0001:A1")), sizeKB * 1024 / FirmwareImage::BlockSize);
    QCOMPARE(bus.contains(QStringLiteral("0966:A9")), kind == FirmwareImage::Kind::J2734 && back == QLatin1String("its model"));
    QVERIFY(!bus.contains(QStringLiteral("084D:A9")));
    QCOMPARE((back == QLatin1String("another model") ? gn59y : kbState)->flash.application, image);
    QCOMPARE(deviceInUpdateMode(), inUpdateMode ? 0 : NotInUpdateMode);
    if (!inUpdateMode)
        return;
    QCOMPARE(UpdateMode::routeOf(UpdateDevice::Keyboard, UpdateRoute::Online), UpdateRoute::Manual);

    // The way back, taken as written: the keyboard plugged in again (as its
    // loader: where nothing came back, where that loader was; else at a
    // port of its own), then updated with the right file.
    std::unique_ptr<SimulatedLoader> again = loaderOf(kbState, W71, "W71");
    again->setLocation(back == QLatin1String("nothing") ? loaderPort : QByteArray("7-8"));
    m_link->plug(std::move(again));
    recoverByItsRoute(window, prompts, 0, false, kbState->flash);
}

// Where the system does not say where a device is plugged in, a keyboard
// left in its loader by its online update (one file) cannot be told by its
// port: while a second loader is attached, neither device's update sends
// anything, and the way the box names recovers it; a second keyboard of its
// model plugged in is not it back while the loader is attached, and the
// keyboard's own update (the route that left it there) goes into the loader.
void TestFirmwareUpdate::updateModeWithoutAPort_data()
{
    QTest::addColumn<QString>("meanwhile"); // "second loader" (a GN59Y's), "second W71" (attached as itself)
    QTest::addColumn<int>("updated");
    QTest::addColumn<bool>("online");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("way");       // "alone" (every loader unplugged, its own plugged in again),
                                            // "route" (nothing to do first); "" none

    const char *const names[2] = {"keyboard", "receiver"};
    const QString recover = QStringLiteral(
        "\n\nTo recover the keyboard, unplug every device in update mode and plug in again only the keyboard, then "
        "choose the online update again (Keyboard → Auto Update Firmware → Keyboard).");
    for (int updated : {0, 1}) {
        for (bool online : {false, true}) {
            const char *const mode = online ? "online" : "manual";
            QTest::addRow("second loader; %s, %s", names[updated], mode)
                << "second loader" << updated << online
                << QStringList{QStringLiteral("Update Firmware|")
                               + (updated == 0 ? QStringLiteral("The keyboard is in update mode, and more than one "
                                                                "device in update mode is attached, none of which can "
                                                                "be told by its USB port to be the keyboard: the "
                                                                "firmware could go into another device, so nothing "
                                                                "was sent.")
                                               : QStringLiteral("The receiver cannot be updated while the keyboard is "
                                                                "in update mode and more than one device in update "
                                                                "mode is attached: nothing was sent."))
                               + recover}
                << "alone";
        }
    }
    for (bool online : {false, true}) {
        QTest::addRow("second W71; receiver, %s", online ? "online" : "manual")
            << "second W71" << 1 << online
            << QStringList{QStringLiteral("Update Firmware|The receiver cannot be updated while the keyboard is in "
                                          "update mode.\n\n")
                           + onlineUpdateModeText(0)}
            << "route";
    }
    QTest::addRow("second W71; keyboard, online") << "second W71" << 0 << true << QStringList() << "";
}

void TestFirmwareUpdate::updateModeWithoutAPort()
{
    QFETCH(QString, meanwhile);
    QFETCH(int, updated);
    QFETCH(bool, online);
    QFETCH(QStringList, boxes);
    QFETCH(QString, way);

    StandInUpdateService service;
    QVERIFY(service.start(0));
    writeServiceSettings(service);
    auto unplaced = [](std::unique_ptr<SimulatedDevice> device) {
        device->setLocation(QByteArray());
        return device;
    };
    auto kbState = std::make_shared<SimulatedKeyboardState>();
    kbState->firmwareVersion = QByteArrayLiteral("KB1.00");   // one file
    auto rxState = std::make_shared<SimulatedReceiverState>();
    SimulatedDevice *keyboard = m_link->plug(unplaced(std::make_unique<SimulatedKeyboard>(W71, "W71", kbState)));
    m_link->plug(unplaced(std::make_unique<SimulatedReceiver>(rxState)));
    const SimulatedFlash *flashes[2] = {&kbState->flash, &rxState->flash};

    RecordingResponder prompts;
    MainWindow window;
    QVERIFY(QMetaObject::invokeMethod(&window, "onVersionPollTick"));
    quietWindow(window, prompts);

    // Its one file went in, and it stays in its loader.
    scriptListChange(keyboard, QStringLiteral("stuck"), QString(), 1);
    QVERIFY(runUpdate(window, QLatin1String(onlineEntry[0])));
    m_link->backend()->setAttachHook({});
    QCOMPARE(prompts.summaries().size(), 1);
    QCOMPARE(deviceInUpdateMode(), 0);
    auto *ownLoader = dynamic_cast<SimulatedLoader *>(*hidHandleTable[HANDLE_ISP]);
    QVERIFY(ownLoader);
    QVERIFY(ownLoader->location().isEmpty());

    SimulatedDevice *otherLoader = nullptr;
    auto gn59y = std::make_shared<SimulatedKeyboardState>();
    if (meanwhile == QLatin1String("second loader"))
        otherLoader = m_link->plug(unplaced(loaderOf(gn59y, 0x084D, "GN59Y")));
    else
        m_link->plug(unplaced(std::make_unique<SimulatedKeyboard>(W71, "W71")));
    QCOMPARE(deviceInUpdateMode(), 0);

    const int asked = service.requests().size();
    const int erased[2] = {flashes[0]->eraseCount, flashes[1]->eraseCount};
    QVERIFY(runNextUpdate(window, prompts, updated, online,
                          imageOf(FirmwareImage::Kind::Application, flashes[updated]->applicationKB * 1024, 23)));
    verifyNothingLeft(window);
    QCOMPARE(prompts.summaries(), boxes);
    if (!way.isEmpty()) {
        // Refused before the file dialog or the service, and not a frame to
        // a loader.
        QCOMPARE(prompts.files.size(), 0);
        QCOMPARE(service.requests().size(), asked);
        QVERIFY(!hasLoaderCommand(busCommands(*m_link->backend())));
        QCOMPARE(flashes[0]->eraseCount, erased[0]);
        QCOMPARE(flashes[1]->eraseCount, erased[1]);
        QCOMPARE(gn59y->flash.eraseCount, 0);
        QCOMPARE(deviceInUpdateMode(), 0);
        // The way the box names, taken as written.
        if (way == QLatin1String("alone")) {
            m_link->unplug(otherLoader);
            m_link->unplug(ownLoader);
            m_link->plug(unplaced(loaderOf(kbState, W71, "W71")));
        }
        QVERIFY(runNextUpdate(window, prompts, 0, true, QByteArray()));
        verifyNothingLeft(window);
        QCOMPARE(prompts.summaries(), QStringList());
    }
    // Recovered by its online update: its file went into its own loader.
    QCOMPARE(flashes[0]->eraseCount, erased[0] + 1);
    QCOMPARE(flashes[0]->application, StandInUpdateService::imageFor(QStringLiteral("LB1.00.bin")));
    QCOMPARE(gn59y->flash.eraseCount, 0);
    QCOMPARE(get_ISP_PID(), NO_DEVICE_PID);
    QCOMPARE(deviceInUpdateMode(), NotInUpdateMode);
}

// Loaders whose devices the run does not know, more than one: no update of
// either device sends anything, before its file or the service is asked,
// and the box's way out (each loader unplugged, the one to recover plugged
// in again alone, and the keyboard connected normally unplugged where the
// box says so) recovers the keyboard's with its file.
void TestFirmwareUpdate::loadersNobodyRemembers_data()
{
    QTest::addColumn<bool>("keyboardNormal");   // a W71 connected normally beside them
    QTest::addColumn<int>("updated");
    QTest::addColumn<bool>("online");
    QTest::addColumn<QString>("box");

    const char *const names[2] = {"keyboard", "receiver"};
    for (bool keyboardNormal : {true, false}) {
        for (int updated : {0, 1}) {
            for (bool online : {false, true}) {
                QString box = QStringLiteral("Update Firmware|The %1 cannot be updated while more than one device in "
                                             "update mode is attached: this application does not know whose they "
                                             "are, and the firmware would go into the one plugged in last, so "
                                             "nothing was sent.")
                                  .arg(names[updated]);
                if (updated == 1 || keyboardNormal)
                    box += QStringLiteral(" To update the %1, unplug the devices in update mode first.")
                               .arg(names[updated]);
                box += keyboardNormal
                           ? QStringLiteral("\n\nTo recover a device in update mode, unplug every device in update "
                                            "mode and plug in again only that one; then, if it is a receiver, unplug "
                                            "the receiver connected normally and choose Keyboard → Update Firmware → "
                                            "Dongle; if it is a keyboard, unplug the keyboard connected normally and "
                                            "choose Keyboard → Update Firmware → Keyboard.")
                           : QStringLiteral("\n\nTo recover a device in update mode, unplug every device in update "
                                            "mode and plug in again only that one; then, if it is a keyboard, choose "
                                            "Keyboard → Update Firmware → Keyboard; if it is a receiver, unplug the "
                                            "receiver connected normally and choose Keyboard → Update Firmware → "
                                            "Dongle.");
                QTest::addRow("keyboard %s; %s, %s", keyboardNormal ? "normal" : "not attached", names[updated],
                              online ? "online" : "manual")
                    << keyboardNormal << updated << online << box;
            }
        }
    }
}

void TestFirmwareUpdate::loadersNobodyRemembers()
{
    QFETCH(bool, keyboardNormal);
    QFETCH(int, updated);
    QFETCH(bool, online);
    QFETCH(QString, box);

    StandInUpdateService service;
    QVERIFY(service.start(0));
    writeServiceSettings(service);
    auto kbState = std::make_shared<SimulatedKeyboardState>();
    kbState->flash.applicationKB = 64;
    auto gn59y = std::make_shared<SimulatedKeyboardState>();
    gn59y->flash.applicationKB = 64;
    SimulatedDevice *normal = keyboardNormal ? m_link->plug(std::make_unique<SimulatedKeyboard>(W71, "W71")) : nullptr;
    m_link->plug(std::make_unique<SimulatedReceiver>());
    auto at = [](std::unique_ptr<SimulatedLoader> loader, const char *port) {
        loader->setLocation(port);
        return loader;
    };
    SimulatedDevice *w71Loader = m_link->plug(at(loaderOf(kbState, W71, "W71"), "6-1"));
    SimulatedDevice *gn59yLoader = m_link->plug(at(loaderOf(gn59y, 0x084D, "GN59Y"), "6-2"));

    RecordingResponder prompts;
    MainWindow window;
    QVERIFY(QMetaObject::invokeMethod(&window, "onVersionPollTick"));
    quietWindow(window, prompts);

    QVERIFY(runNextUpdate(window, prompts, updated, online, imageOf(FirmwareImage::Kind::Application, 64 * 1024, 23)));
    verifyNothingLeft(window);
    QCOMPARE(prompts.summaries(), QStringList{box});
    QCOMPARE(prompts.files.size(), 0);
    QVERIFY(service.requests().isEmpty());
    QVERIFY(!hasLoaderCommand(busCommands(*m_link->backend())));
    QCOMPARE(kbState->flash.eraseCount, 0);
    QCOMPARE(gn59y->flash.eraseCount, 0);
    QCOMPARE(deviceInUpdateMode(), NotInUpdateMode);

    // The keyboard's loader recovered, as the box says.
    m_link->unplug(w71Loader);
    m_link->unplug(gn59yLoader);
    m_link->plug(at(loaderOf(kbState, W71, "W71"), "6-1"));
    if (normal)
        m_link->unplug(normal);
    const QByteArray image = imageOf(FirmwareImage::Kind::Application, 64 * 1024, 31);
    QVERIFY(runNextUpdate(window, prompts, 0, false, image));
    verifyNothingLeft(window);
    QCOMPARE(prompts.summaries(), QStringList{QStringLiteral("|The firmware update was successful.")});
    QCOMPARE(kbState->flash.application, image);
    QCOMPARE(gn59y->flash.eraseCount, 0);
    QCOMPARE(get_ISP_PID(), NO_DEVICE_PID);
}

QTEST_MAIN(TestFirmwareUpdate)
#include "tst_firmwareupdate.moc"
