// Settings files: the exact bytes written, what comes back on opening, the
// damaged files that must change nothing, the failures of saving, and the
// main window's save and open slots with their file dialogs.
#include "app/mainwindow.h"
#include "app/settingsfile.h"
#include "macro/macrorecords.h"
#include "macro/macrotransfer.h"
#include "model/codetables.h"
#include "model/constants.h"
#include "model/keyboard.h"
#include "platform/simulateddevices.h"
#include "support/globals.h"

#include "common/recordingresponder.h"
#include "common/simulatedlink.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTranslator>
#include <QtTest>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

QByteArray repeated(char byte, int count)
{
    return QByteArray(count, byte);
}

// The 64-byte header with the given layout code.
QByteArray header(quint8 layout = 0)
{
    return hex("20 14 06 04 01 00") + QByteArray(1, char(layout)) + repeated(char(0xFF), 57);
}

// Eight empty backlight scripts, eight empty coding scripts with repeat 1.
QByteArray emptyScripts()
{
    QByteArray bytes;
    for (int i = 0; i < 8; ++i)
        bytes += hex("00000000");
    for (int i = 0; i < 8; ++i)
        bytes += hex("00000001 00000000");
    return bytes;
}

// A key record: slot, mode, value byte and step pairs, FF to 68 bytes.
QByteArray record(quint8 slot, quint8 mode, quint8 value, const QByteArray &pairs = QByteArray())
{
    QByteArray bytes;
    bytes += char(slot);
    bytes += char(0);
    bytes += char(mode);
    bytes += char(value);
    bytes += pairs;
    return bytes + repeated(char(0xFF), 68 - bytes.size());
}

// A registry with keys it owns (the registry itself never deletes keys).
class Registry
{
public:
    Keyboard keyboard;

    ~Registry() { qDeleteAll(keyboard.keys); }

    SingleKey *add(const QString &name, quint8 macroIndex, bool macroKey = true)
    {
        auto *key = new SingleKey;
        key->name = name;
        key->macroIndex = macroIndex;
        key->isMacroKey = macroKey;
        keyboard.keys.append(key);
        return key;
    }

    // Macro keys M1..M4 on slots 1..4, Esc without a slot.
    void addStandardKeys()
    {
        add(QStringLiteral("M1"), 1);
        add(QStringLiteral("M2"), 2);
        add(QStringLiteral("M3"), 3);
        add(QStringLiteral("M4"), 4);
        add(QStringLiteral("Esc"), 0, false);
    }

    SingleKey *key(const QString &name) const { return keyboard.keyByName(name); }
};

LedCode ledStep(quint8 type, const QString &label, quint8 effect, quint8 scanCode, quint8 red, quint8 green,
                quint8 blue, qint32 waitMs, quint8 speed, quint8 brightness, quint8 modeKind)
{
    LedCode code;
    code.type = type;
    code.label = label;
    code.effect = effect;
    code.scanCode = scanCode;
    code.red = red;
    code.green = green;
    code.blue = blue;
    code.waitMs = waitMs;
    code.speed = speed;
    code.brightness = brightness;
    code.modeKind = modeKind;
    return code;
}

QList<KeyCode> steps(const QByteArray &pairs)
{
    QList<KeyCode> list;
    for (int i = 0; i + 1 < pairs.size(); i += 2) {
        KeyCode step;
        step.type = quint8(pairs[i]);
        step.hidCode = quint8(pairs[i + 1]);
        step.name = QStringLiteral("recorded");
        list.append(step);
    }
    return list;
}

QString describe(const LedCode &c)
{
    const QString label = c.label.isNull() ? QStringLiteral("<null>") : QLatin1Char('"') + c.label + QLatin1Char('"');
    QStringList fields{QString::number(c.type), label};
    for (int value : {int(c.effect), int(c.scanCode), int(c.red), int(c.green), int(c.blue), int(c.waitMs),
                      int(c.speed), int(c.brightness), int(c.modeKind)})
        fields << QString::number(value);
    return fields.join(QLatin1Char(' '));
}

// Everything of the registry that opening a file may change, as text.
QStringList snapshot(const Keyboard &keyboard)
{
    QStringList out;
    for (int slot = 0; slot < 8; ++slot) {
        for (const LedCode &c : keyboard.backlitLists[slot])
            out << QStringLiteral("backlit %1: ").arg(slot) + describe(c);
        out << QStringLiteral("repeat %1: %2").arg(slot).arg(keyboard.codingRepeat[slot]);
        for (const LedCode &c : keyboard.codingLists[slot])
            out << QStringLiteral("coding %1: ").arg(slot) + describe(c);
    }
    for (const SingleKey *key : keyboard.keys) {
        QString line = QStringLiteral("key %1 slot %2 mode %3 values").arg(key->name).arg(key->macroIndex).arg(key->mode);
        for (qint32 value : key->modeValues)
            line += QLatin1Char(' ') + QString::number(quint32(value), 16);
        for (const KeyCode &step : key->keyCodes)
            line += QStringLiteral(" [%1 %2 %3]").arg(step.type).arg(step.hidCode).arg(step.name);
        out << line;
    }
    return out;
}

// A registry with something in every part of a file.
void fill(Registry &registry)
{
    registry.addStandardKeys();
    Keyboard &kb = registry.keyboard;
    kb.backlitLists[0] = {ledStep(1, QStringLiteral("Wave"), 3, 0, 10, 20, 30, 0, 1, 7, 1)};
    kb.backlitLists[5] = {ledStep(1, QStringLiteral("Custom"), 15, 0, 0, 0, 0, 0, 0, 4, 1),
                          ledStep(0, QStringLiteral("A"), 1, 4, 255, 0, 0, 0, 0, 0, 0)};
    kb.codingRepeat[2] = 0;
    kb.codingRepeat[6] = 5;
    kb.codingLists[2] = {ledStep(0, QStringLiteral("Q"), 1, 0x14, 0, 255, 0, 0, 2, 3, 0),
                         ledStep(2, QStringLiteral("<Wait>"), 0, 0, 0, 0, 0, 1500, 0, 0, 0)};
    SingleKey *m1 = registry.key(QStringLiteral("M1"));
    m1->mode = Constants::MODE_MACRO;
    m1->keyCodes = steps(hex("0004 0119 0204"));
    SingleKey *m3 = registry.key(QStringLiteral("M3"));
    m3->mode = Constants::MODE_SHORTCUT;
    m3->setModeValue(Constants::MODE_SHORTCUT, 17);
}

class TempFiles
{
public:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    QString write(const QByteArray &bytes, const QString &name = QStringLiteral("in.dk")) const
    {
        const QString filePath = path(name);
        QFile file(filePath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            qFatal("cannot write the test file %s", qPrintable(filePath));
        return filePath;
    }

    static QByteArray read(const QString &filePath)
    {
        QFile file(filePath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
};

// Lowers the largest file this process may write, for the duration of a
// scope; writing beyond it fails with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

// Tells whether anything opened a FIFO for reading while it was watched,
// without ever leaving that reader blocked. A thread waits to open the FIFO
// for writing, which returns once a reader has opened the other end; it
// notes whether that was stop(), and closes again at once, so that any
// other reader gets the end of the file instead of waiting for a writer.
// stop() opens the FIFO for reading itself (without blocking) to end the
// wait. No timing is involved: a reader blocked in read() cannot return
// before the thread closes, so it is always noted. Both ends are opened
// through a hard link of the watch's own, so that the wait ends even when
// the FIFO's name has been given to another file meanwhile.
class PipeWatch
{
public:
    explicit PipeWatch(const QString &fifo)
        : m_path(QFile::encodeName(m_dir.filePath(QStringLiteral("watched"))))
    {
        if (!m_dir.isValid() || ::link(QFile::encodeName(fifo).constData(), m_path.constData()) != 0)
            qFatal("cannot watch %s", qPrintable(fifo));
        m_thread = std::thread([this] {
            const int fd = ::open(m_path.constData(), O_WRONLY);
            if (!m_stopping)
                m_openedByOthers = true;
            if (fd >= 0)
                ::close(fd);
        });
    }
    ~PipeWatch() { stop(); }

    // Whether something but stop() opened the FIFO for reading.
    bool stop()
    {
        if (m_thread.joinable()) {
            m_stopping = true;
            const int fd = ::open(m_path.constData(), O_RDONLY | O_NONBLOCK);
            m_thread.join();
            if (fd >= 0)
                ::close(fd);
        }
        return m_openedByOthers;
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_path;
    std::thread m_thread;
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_openedByOthers{false};
};

// A folder with one of each kind of path a file dialog can hand over: a
// regular settings file, a FIFO, a folder, links to each, and a name that
// does not exist. Names that start with "/" are taken as they stand.
class PathKinds
{
public:
    PathKinds()
    {
        if (!m_dir.isValid() || !QDir(m_dir.path()).mkdir(QStringLiteral("folder"))
            || ::mkfifo(QFile::encodeName(path(QStringLiteral("fifo"))).constData(), 0600) != 0)
            qFatal("cannot make the test paths in %s", qPrintable(m_dir.path()));
        QFile file(path(QStringLiteral("regular.dk")));
        if (!file.open(QIODevice::WriteOnly) || file.write(Regular) != Regular.size())
            qFatal("cannot write the test file");
        file.close();
        for (const QString &target : {QStringLiteral("fifo"), QStringLiteral("folder"), QStringLiteral("regular.dk")}) {
            if (!QFile::link(path(target), path(QStringLiteral("link to ") + target)))
                qFatal("cannot link to %s", qPrintable(target));
        }
    }

    QString path(const QString &name) const
    {
        return name.startsWith(QLatin1Char('/')) ? name : m_dir.filePath(name);
    }
    QString fifo() const { return path(QStringLiteral("fifo")); }

    // Everything in the folder, each with its kind as lstat tells it.
    QStringList entries() const
    {
        QStringList out;
        const QStringList names =
            QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString &name : names) {
            struct stat st {};
            if (::lstat(QFile::encodeName(path(name)).constData(), &st) != 0)
                out << name + QStringLiteral(": gone");
            else if (S_ISFIFO(st.st_mode))
                out << name + QStringLiteral(": fifo");
            else if (S_ISDIR(st.st_mode))
                out << name + QStringLiteral(": folder");
            else if (S_ISLNK(st.st_mode))
                out << name + QStringLiteral(": link to ") + QFile::symLinkTarget(path(name));
            else if (S_ISREG(st.st_mode))
                out << name + QStringLiteral(": file");
            else
                out << name + QStringLiteral(": other");
        }
        return out;
    }

    // The regular file's contents: one record for slot 2.
    static const QByteArray Regular;

private:
    QTemporaryDir m_dir;
};

const QByteArray PathKinds::Regular = header() + emptyScripts() + record(2, 3, 5);

// A file that grows while it is read: `start`, then `record` over and over
// for as long as it is read, until it holds `size` bytes. It tells how many
// bytes it has handed out.
class GrowingFile : public QIODevice
{
public:
    GrowingFile(const QByteArray &start, const QByteArray &record, qint64 size)
        : m_start(start), m_record(record), m_size(size)
    {
    }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_size - m_handedOut + QIODevice::bytesAvailable(); }
    qint64 handedOut() const { return m_handedOut; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 count = qMin(maxSize, m_size - m_handedOut);
        for (qint64 i = 0; i < count; ++i, ++m_handedOut) {
            data[i] = m_handedOut < m_start.size()
                          ? m_start[int(m_handedOut)]
                          : m_record[int((m_handedOut - m_start.size()) % m_record.size())];
        }
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_start;
    QByteArray m_record;
    qint64 m_size;
    qint64 m_handedOut = 0;
};

// A header and scripts after which whole records make a file of exactly
// SizeLimit bytes: backlight slot 0 holds a step without a label and one
// whose label makes up the difference.
QByteArray startOfLimit()
{
    const qint64 twoSteps = 2 * SettingsFile::stepSize(0);
    const qint64 empty = header().size() + emptyScripts().size();
    const int labelLength = int((SettingsFile::SizeLimit - empty - twoSteps) / 2 % (SettingsFile::RecordSize / 2));
    QByteArray slot0;
    QDataStream out(&slot0, QIODevice::WriteOnly);
    LedCode labelled;
    labelled.label = QString(labelLength, QLatin1Char('A'));
    out << QList<LedCode>{LedCode(), labelled};
    const QByteArray start = header() + slot0 + emptyScripts().mid(4);
    if ((SettingsFile::SizeLimit - start.size()) % SettingsFile::RecordSize != 0)
        qFatal("no whole records up to the limit after %d bytes", start.size());
    return start;
}

// Keys K1..Kn on slots 1..n, as many as the largest key table has.
void addLargestTable(Registry &registry)
{
    for (int i = 1; i <= Keyboard::MaxKeys; ++i)
        registry.add(QStringLiteral("K%1").arg(i), quint8(i));
}

// Step names come from the key-name table on opening: the snapshot without
// them.
QStringList withoutStepNames(QStringList lines)
{
    static const QRegularExpression names(QStringLiteral(" \\[(\\d+) (\\d+) [^\\]]*\\]"));
    lines.replaceInStrings(names, QStringLiteral(" [\\1 \\2]"));
    return lines;
}

const QString InvalidFile = QStringLiteral("Open|Invalid file");
const QString InvalidLayout = QStringLiteral("Open|Invalid country layout");

} // namespace

class TestSettingsFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("orvane.settingsfile.debug=false"));
    }

    // ---- the bytes written ----

    void freshRegistrySavesTheSmallestFile()
    {
        RecordingResponder responder;
        TempFiles files;
        Registry registry;
        registry.addStandardKeys();   // all in the default mode: no records
        const QString path = files.path(QStringLiteral("fresh.dk"));

        QVERIFY(SettingsFile::save(registry.keyboard, path, 1, nullptr));
        QVERIFY(responder.messages.isEmpty());
        const QByteArray expected = header() + emptyScripts();
        QCOMPARE(expected.size(), 160);
        QCOMPARE(TempFiles::read(path), expected);
    }

    void contentSavesInFieldOrder()
    {
        Registry registry;
        registry.addStandardKeys();
        registry.add(QStringLiteral("M5"), 5);
        Keyboard &kb = registry.keyboard;
        // The 23-byte one-key step "<A>", effect 1, key 4, red.
        kb.backlitLists[1] = {ledStep(0, QStringLiteral("<A>"), 1, 4, 255, 0, 0, 0, 0, 0, 0)};
        kb.codingRepeat[0] = 0;
        kb.codingRepeat[3] = 5;
        kb.codingLists[0] = {ledStep(2, QString(), 0, 0, 0, 0, 0, 250, 2, 7, 1)};
        kb.codingLists[3] = {ledStep(0, QString(""), 9, 0x29, 1, 2, 3, 0, 0, 0, 0)};

        SingleKey *m1 = registry.key(QStringLiteral("M1"));   // default mode: steps not written
        m1->keyCodes = steps(hex("0004 0204"));
        SingleKey *m2 = registry.key(QStringLiteral("M2"));
        m2->mode = Constants::MODE_MACRO;
        m2->keyCodes = steps(hex("0004 0119 0204"));
        SingleKey *m3 = registry.key(QStringLiteral("M3"));
        m3->mode = Constants::MODE_EMOJI;
        m3->setEmojiCode(0xD83DDE1D);
        SingleKey *m4 = registry.key(QStringLiteral("M4"));
        m4->mode = Constants::MODE_MULTIMEDIA;
        m4->setModeValue(Constants::MODE_MULTIMEDIA, 0x106);
        m4->keyCodes = steps(hex("00E1 02E1"));   // kept whatever the mode
        SingleKey *esc = registry.key(QStringLiteral("Esc"));   // not macro-capable
        esc->mode = Constants::MODE_NONE;
        registry.key(QStringLiteral("M5"))->mode = Constants::MODE_NONE;

        QByteArray expected = hex("20 14 06 04 07 00 00") + repeated(char(0xFF), 57);
        expected += hex("00000000");
        expected += hex("00000001 00 00000006 003C 0041 003E 01 04 FF 00 00 00000000 00 00 00");
        for (int i = 2; i < 8; ++i)
            expected += hex("00000000");
        expected += hex("00000000 00000001 02 FFFFFFFF 00 00 00 00 00 000000FA 02 07 01");
        expected += hex("00000001 00000000 00000001 00000000");
        expected += hex("00000005 00000001 00 00000000 09 29 01 02 03 00000000 00 00 00");
        for (int i = 4; i < 8; ++i)
            expected += hex("00000001 00000000");
        expected += record(2, 1, 0xFF, hex("0004 0119 0204"));
        // The emoji's number, 32, in the steps the keyboard plays for it.
        expected += record(3, 5, 0x1D, hex("006D 026D 0101 00E1 005B 025B 005A 025A 02E1"));
        expected += record(4, 2, 0x06, hex("00E1 02E1"));
        expected += record(5, 4, 0xFF);

        QCOMPARE(SettingsFile::encode(kb, 7).toHex(' '), expected.toHex(' '));
    }

    void thirtyTwoStepsFillTheRecord()
    {
        Registry registry;
        registry.addStandardKeys();
        SingleKey *m2 = registry.key(QStringLiteral("M2"));
        m2->mode = Constants::MODE_MACRO;
        QByteArray pairs;
        for (int i = 0; i < 16; ++i)
            pairs += hex("00") + char(4 + i) + hex("02") + char(4 + i);
        m2->keyCodes = steps(pairs);

        const QByteArray bytes = SettingsFile::encode(registry.keyboard);
        QCOMPARE(bytes.size(), 160 + 68);
        QCOMPARE(bytes.right(68), hex("02 00 01 FF") + pairs);
    }

    // ---- what opening gives back ----

    void scriptsRoundTrip_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<qint32>("repeat");
        QTest::newRow("null label, forever") << QString() << 0;
        QTest::newRow("empty label, once") << QString("") << 1;
        QTest::newRow("CJK label, five times") << QStringLiteral("背光 效果") << 5;
        QTest::newRow("label beyond the BMP") << QStringLiteral("😀<A>") << 2;
    }

    void scriptsRoundTrip()
    {
        QFETCH(QString, label);
        QFETCH(qint32, repeat);
        RecordingResponder responder;
        TempFiles files;
        Registry source;
        source.keyboard.backlitLists[3] = {ledStep(1, label, 12, 0, 1, 2, 3, 0, 2, 5, 1),
                                           ledStep(0, label, 7, 0xE0, 250, 251, 252, 0, 1, 6, 0)};
        source.keyboard.codingRepeat[7] = repeat;
        source.keyboard.codingLists[7] = {ledStep(2, label, 0, 0, 0, 0, 0, 0x12345678, 0, 0, 0),
                                          ledStep(0, label, 4, 0x04, 9, 8, 7, 0, 2, 1, 0)};
        const QString path = files.path(QStringLiteral("scripts.dk"));
        QVERIFY(SettingsFile::save(source.keyboard, path, 1, nullptr));

        Registry target;
        target.keyboard.codingLists[0] = {ledStep(2, QStringLiteral("<Wait>"), 0, 0, 0, 0, 0, 100, 0, 0, 0)};
        target.keyboard.backlitLists[7] = {ledStep(1, QStringLiteral("old"), 1, 0, 0, 0, 0, 0, 0, 0, 1)};
        QVERIFY(SettingsFile::open(target.keyboard, path, nullptr));
        QVERIFY(responder.messages.isEmpty());
        QCOMPARE(snapshot(target.keyboard), snapshot(source.keyboard));
        QCOMPARE(target.keyboard.backlitLists[3].first().label.isNull(), label.isNull());
    }

    void keyRecordRoundTrip_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<quint32>("value");
        QTest::addColumn<QByteArray>("pairs");
        QTest::addColumn<quint32>("valueAfter");
        QTest::addColumn<QStringList>("namesAfter");

        QByteArray thirtyTwo;
        QStringList thirtyTwoNames;
        for (int i = 0; i < 16; ++i) {
            thirtyTwo += hex("00") + char(0x04 + i) + hex("02") + char(0x04 + i);
            const QString name(QChar('A' + i));
            thirtyTwoNames << name << name;
        }
        QTest::newRow("macro, 32 steps") << int(Constants::MODE_MACRO) << 65535u << thirtyTwo << 0xFFu
                                         << thirtyTwoNames;
        QTest::newRow("macro with a delay of 25") << int(Constants::MODE_MACRO) << 65535u << hex("00E1 0119 021E 02E1")
                                                  << 0xFFu
                                                  << QStringList{"Left Shift", "2 sec", "1", "Left Shift"};
        QTest::newRow("multimedia") << int(Constants::MODE_MULTIMEDIA) << 6u << QByteArray() << 6u << QStringList();
        QTest::newRow("multimedia keeps its steps") << int(Constants::MODE_MULTIMEDIA) << 2u << hex("0028 0228") << 2u
                                                    << QStringList{"Enter", "Enter"};
        QTest::newRow("shortcut") << int(Constants::MODE_SHORTCUT) << 31u << QByteArray() << 31u << QStringList();
        QTest::newRow("disabled") << int(Constants::MODE_NONE) << 65535u << QByteArray() << 0xFFu << QStringList();
        QTest::newRow("emoji, unique low byte") << int(Constants::MODE_EMOJI) << 0xD83DDE00u << QByteArray()
                                                << 0xD83DDE00u << QStringList();
        QTest::newRow("emoji, two rows of one code") << int(Constants::MODE_EMOJI) << 0xD83DDE1Fu << QByteArray()
                                                     << 0xD83DDE1Fu << QStringList();
        QTest::newRow("emoji, shared low byte") << int(Constants::MODE_EMOJI) << 0xD83DDE1Du << QByteArray()
                                                << 0xD83DDE1Du << QStringList();
        QTest::newRow("emoji, three with that byte") << int(Constants::MODE_EMOJI) << 0xD83DDE4Cu << QByteArray()
                                                     << 0xD83DDE4Cu << QStringList();
        // Saved as the highest byte no table emoji ends in.
        QTest::newRow("emoji, no table emoji") << int(Constants::MODE_EMOJI) << 0x2603u << QByteArray() << 0xFFu
                                               << QStringList();
    }

    void keyRecordRoundTrip()
    {
        QFETCH(int, mode);
        QFETCH(quint32, value);
        QFETCH(QByteArray, pairs);
        QFETCH(quint32, valueAfter);
        QFETCH(QStringList, namesAfter);
        RecordingResponder responder;
        TempFiles files;

        Registry source;
        source.addStandardKeys();
        SingleKey *key = source.key(QStringLiteral("M2"));
        key->mode = quint8(mode);
        key->setModeValue(mode, qint32(value));
        key->keyCodes = steps(pairs);
        const QString path = files.path(QStringLiteral("keys.dk"));
        QVERIFY(SettingsFile::save(source.keyboard, path, 1, nullptr));

        Registry target;
        target.addStandardKeys();
        SingleKey *before = target.key(QStringLiteral("M2"));
        before->mode = Constants::MODE_MACRO;
        before->keyCodes = steps(hex("0005 0205 0006 0206"));   // replaced, not added to
        QVERIFY(SettingsFile::open(target.keyboard, path, nullptr));
        QVERIFY(responder.messages.isEmpty());

        const SingleKey *after = target.key(QStringLiteral("M2"));
        QCOMPARE(int(after->mode), mode);
        QCOMPARE(quint32(after->modeValue(mode)), valueAfter);
        for (int m = 0; m < Constants::MODE_TOTAL; ++m) {
            if (m != mode)
                QCOMPARE(after->modeValue(m), SingleKey::NoModeValue);
        }
        QStringList names;
        QByteArray pairsAfter;
        for (const KeyCode &step : after->keyCodes) {
            names << step.name;
            pairsAfter += char(step.type);
            pairsAfter += char(step.hidCode);
        }
        QCOMPARE(names, namesAfter);
        QCOMPARE(pairsAfter.toHex(' '), pairs.toHex(' '));
    }

    void delayStepKeepsItsTenths()
    {
        TempFiles files;
        Registry target;
        target.add(QStringLiteral("M1"), 1);
        const QString path = files.write(header() + emptyScripts() + record(1, 1, 0xFF, hex("0119 0109 01FF")));
        QVERIFY(SettingsFile::open(target.keyboard, path, nullptr));
        const QList<KeyCode> &codes = target.key(QStringLiteral("M1"))->keyCodes;
        QCOMPARE(codes.size(), 3);
        QCOMPARE(codes[0].hidCode, 25);
        QCOMPARE(codes[0].name, QStringLiteral("2 sec"));
        QCOMPARE(codes[1].name, QStringLiteral("0 sec"));
        QCOMPARE(codes[2].name, QStringLiteral("25 sec"));
    }

    void recordsGoToTheFirstKeyOfTheirSlot()
    {
        RecordingResponder responder;
        TempFiles files;
        Registry target;
        SingleKey *first = target.add(QStringLiteral("X"), 2);
        SingleKey *second = target.add(QStringLiteral("Y"), 2);
        SingleKey *untouched = target.add(QStringLiteral("Z"), 4);
        untouched->mode = Constants::MODE_SHORTCUT;
        untouched->setModeValue(Constants::MODE_SHORTCUT, 9);
        untouched->keyCodes = steps(hex("0004 0204"));
        SingleKey *slotOnly = target.add(QStringLiteral("W"), 3, false);   // matched by slot alone

        const QString path = files.write(header() + emptyScripts() + record(9, 2, 1)   // no key: skipped
                                         + record(2, 3, 5) + record(3, 4, 0xFF) + record(2, 2, 4, hex("0028 0228")));
        QVERIFY(SettingsFile::open(target.keyboard, path, nullptr));
        QVERIFY(responder.messages.isEmpty());

        // Both records of slot 2 reach the first key, in file order.
        QCOMPARE(int(first->mode), int(Constants::MODE_MULTIMEDIA));
        QCOMPARE(first->modeValue(Constants::MODE_SHORTCUT), 5);
        QCOMPARE(first->modeValue(Constants::MODE_MULTIMEDIA), 4);
        QCOMPARE(first->keyCodes.size(), 2);
        QCOMPARE(int(second->mode), int(Constants::MODE_DEFAULT));
        QCOMPARE(second->modeValue(Constants::MODE_SHORTCUT), SingleKey::NoModeValue);
        QCOMPARE(int(slotOnly->mode), int(Constants::MODE_NONE));
        QCOMPARE(int(untouched->mode), int(Constants::MODE_SHORTCUT));
        QCOMPARE(untouched->modeValue(Constants::MODE_SHORTCUT), 9);
        QCOMPARE(untouched->keyCodes.size(), 2);
        QCOMPARE(target.keyboard.keys.size(), 4);
    }

    // ---- damaged files change nothing ----

    void rejected_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("box");   // empty: opens

        const QByteArray valid = header() + emptyScripts();
        QByteArray oddLabel = header() + hex("00000001 00 00000003 0041 00");
        QByteArray hugeLabel = header() + hex("00000001 00 7FFFFFFE 0041");
        QByteArray backlitAfterSlot0 = repeated(0, 4 * 7) + emptyScripts().mid(32);

        QTest::newRow("empty") << QByteArray() << InvalidFile;
        QTest::newRow("63 bytes") << valid.left(63) << InvalidFile;
        QTest::newRow("header only") << header() << InvalidFile;
        QTest::newRow("first byte 21") << hex("21") + valid.mid(1) << InvalidFile;
        QTest::newRow("signature reversed") << hex("04 06 14 20") + valid.mid(4) << InvalidFile;
        QTest::newRow("layout 3") << header(3) + emptyScripts() << QString();
        QTest::newRow("layout 4") << header(4) + emptyScripts() << InvalidLayout;
        QTest::newRow("layout FF, header only") << header(0xFF) << InvalidLayout;
        QTest::newRow("flag and filler not looked at")
            << hex("20 14 06 04 00 7F 00") + repeated(0, 57) + emptyScripts() << QString();
        QTest::newRow("backlight count 7FFFFFFF") << header() + hex("7FFFFFFF") + backlitAfterSlot0 << InvalidFile;
        QTest::newRow("backlight count FFFFFFFF") << header() + hex("FFFFFFFF") + backlitAfterSlot0 << InvalidFile;
        QTest::newRow("coding count 7FFFFFFF") << header() + repeated(0, 32) + hex("00000001 7FFFFFFF") << InvalidFile;
        QTest::newRow("count one past the steps")
            << header() + hex("00000002 00 FFFFFFFF 00 00 00 00 00 00000000 00 00 00") << InvalidFile;
        QTest::newRow("odd label length") << oddLabel + repeated(0, 200) << InvalidFile;
        QTest::newRow("label length 7FFFFFFF") << header() + hex("00000001 00 7FFFFFFF") + repeated(0, 200)
                                               << InvalidFile;
        QTest::newRow("label longer than the file") << hugeLabel + repeated(0, 200) << InvalidFile;
        QTest::newRow("step cut") << header() + hex("00000001 00 FFFFFFFF 00 00 00") << InvalidFile;
        QTest::newRow("coding cut after a repeat") << header() + repeated(0, 32) + hex("00000001") << InvalidFile;
        QTest::newRow("record of 67 bytes") << valid + record(1, 1, 0).left(67) << InvalidFile;
        QTest::newRow("record and one byte") << valid + record(1, 1, 0) + hex("01") << InvalidFile;
        QTest::newRow("mode 5") << valid + record(1, 5, 0x00) << QString();
        QTest::newRow("mode 6") << valid + record(1, 6, 0) << InvalidFile;
        QTest::newRow("mode FF") << valid + record(1, 0xFF, 0) << InvalidFile;
        QTest::newRow("mode 6 in the last record") << valid + record(1, 3, 7) + record(2, 6, 0) << InvalidFile;
        // Step types: press, delay and release; FF ends the steps.
        QTest::newRow("steps of every type") << valid + record(1, 1, 0xFF, hex("0004 0119 0204")) << QString();
        QTest::newRow("FF ends the steps") << valid + record(1, 1, 0xFF, hex("0004 0204 FF04")) << QString();
        QTest::newRow("step type 3") << valid + record(1, 1, 0xFF, hex("0304")) << InvalidFile;
        QTest::newRow("step type 9") << valid + record(1, 1, 0xFF, hex("0004 0904 0204")) << InvalidFile;
        QTest::newRow("step type FE") << valid + record(1, 1, 0xFF, hex("FE04")) << InvalidFile;
        QTest::newRow("step type 9 as the 32nd step")
            << valid + record(1, 1, 0xFF, repeated(0, 62) + hex("0904")) << InvalidFile;
        QTest::newRow("step type 9 in the last record")
            << valid + record(1, 1, 0xFF, hex("0004 0204")) + record(2, 1, 0xFF, hex("0904")) << InvalidFile;
        QTest::newRow("step type 9 for a slot without a key") << valid + record(9, 1, 0xFF, hex("0904"))
                                                              << InvalidFile;
        QTest::newRow("step type 9 in an emoji record") << valid + record(1, 5, 0x00, hex("0904")) << InvalidFile;
    }

    void rejected()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, box);
        RecordingResponder responder;
        TempFiles files;
        Registry registry;
        fill(registry);
        const QStringList before = snapshot(registry.keyboard);

        const bool opened = SettingsFile::open(registry.keyboard, files.write(file), nullptr);
        if (box.isEmpty()) {
            QVERIFY(opened);
            QCOMPARE(responder.summaries(), QStringList());
            QVERIFY(snapshot(registry.keyboard) != before);
        } else {
            QVERIFY(!opened);
            QCOMPARE(responder.summaries(), QStringList{box});
            QCOMPARE(responder.messages.first().icon, QMessageBox::Critical);
            QCOMPARE(responder.messages.first().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
            QCOMPARE(snapshot(registry.keyboard), before);
        }
    }

    void everyCutOfAFile()
    {
        RecordingResponder responder;
        TempFiles files;
        Registry source;
        fill(source);   // two key records
        const QByteArray whole = SettingsFile::encode(source.keyboard);
        const int scriptsEnd = whole.size() - 2 * 68;
        const QList<int> opening{scriptsEnd, scriptsEnd + 68, int(whole.size())};

        for (int cut = 0; cut <= whole.size(); ++cut) {
            Registry target;
            fill(target);
            target.keyboard.codingRepeat[1] = 3;
            const QStringList before = snapshot(target.keyboard);
            responder.clear();

            const bool opened = SettingsFile::open(target.keyboard, files.write(whole.left(cut)), nullptr);
            if (opening.contains(cut)) {
                QVERIFY2(opened, qPrintable(QStringLiteral("cut at %1").arg(cut)));
                QVERIFY(responder.messages.isEmpty());
                QCOMPARE(target.keyboard.codingRepeat[1], 1);
            } else {
                QVERIFY2(!opened, qPrintable(QStringLiteral("cut at %1").arg(cut)));
                QCOMPARE(responder.summaries(), QStringList{InvalidFile});
                QCOMPARE(snapshot(target.keyboard), before);
            }
        }
    }

    void corruptBytesChangeNothingWhenRefused()
    {
        RecordingResponder responder;
        TempFiles files;
        Registry source;
        fill(source);
        const QByteArray whole = SettingsFile::encode(source.keyboard);
        const char values[] = {0x00, 0x01, 0x06, 0x7F, char(0x80), char(0xFF)};

        int refused = 0;
        for (int at = 0; at < whole.size(); ++at) {
            for (char value : values) {
                if (whole[at] == value)
                    continue;
                QByteArray damaged = whole;
                damaged[at] = value;
                Registry target;
                fill(target);
                target.keyboard.codingRepeat[1] = 3;
                const QStringList before = snapshot(target.keyboard);
                responder.clear();

                if (!SettingsFile::open(target.keyboard, files.write(damaged), nullptr)) {
                    ++refused;
                    QCOMPARE(responder.messages.size(), 1);
                    QCOMPARE(snapshot(target.keyboard), before);
                } else {
                    QVERIFY(responder.messages.isEmpty());
                }
            }
        }
        QVERIFY(refused > 0);
    }

    // ---- the size of a file ----

    // The largest file the application writes: every key of the largest key
    // table with a full macro, every backlight slot with its header and a
    // step for each key, every coding slot as full as its page lets it be,
    // every label as long as the longest the pages give. It opens, and
    // gives back what was saved.
    void largestFileWrittenOpensAsWritten()
    {
        RecordingResponder responder;
        TempFiles files;
        Registry source;
        addLargestTable(source);
        for (int i = 0; i < source.keyboard.keys.size(); ++i) {
            SingleKey *key = source.keyboard.keys[i];
            key->mode = Constants::MODE_MACRO;
            QByteArray pairs = hex("01") + char(i);   // a delay first
            for (int s = 1; s < SettingsFile::RecordSteps; ++s)
                pairs += char(s % 2 ? KeyCode::Press : KeyCode::Release) + QByteArray(1, char(4 + (i + s / 2) % 40));
            key->keyCodes = steps(pairs);
        }
        // One UTF-16 unit a character, as the captions in both languages.
        const QString label(SettingsFile::LongestStepLabel, QChar(0x5220));
        for (int slot = 0; slot < Keyboard::SlotCount; ++slot) {
            QList<LedCode> &backlight = source.keyboard.backlitLists[size_t(slot)];
            backlight << ledStep(LedCode::AllKeys, label, LedCode::CustomEffect, 0, 255, 0, 0, 0, 2, 7, 1);
            while (backlight.size() < SettingsFile::MostBacklightSteps) {
                const int n = backlight.size();
                backlight << ledStep(LedCode::OneKey, label, 1, quint8(n), quint8(n), quint8(slot), 7, 0, 1, 5, 0);
            }
            source.keyboard.codingRepeat[size_t(slot)] = 65535 - slot;
            QList<LedCode> &coding = source.keyboard.codingLists[size_t(slot)];
            while (coding.size() < SettingsFile::MostCodingSteps) {
                const int n = coding.size();
                coding << ledStep(quint8(n % 3), label, quint8(n % 8), quint8(n), 1, 2, 3, n % 3 == 2 ? 60000 : 0, 2,
                                  7, 0);
            }
        }
        const QString path = files.path(QStringLiteral("largest.dk"));
        QVERIFY(SettingsFile::save(source.keyboard, path, 1, nullptr));
        QCOMPARE(responder.summaries(), QStringList());
        QCOMPARE(QFileInfo(path).size(), SettingsFile::LargestFileWritten);

        Registry target;
        addLargestTable(target);
        QVERIFY(SettingsFile::open(target.keyboard, path, nullptr));
        QCOMPARE(responder.summaries(), QStringList());
        // The file keeps the low byte of the mode's value.
        for (SingleKey *key : source.keyboard.keys)
            key->setModeValue(key->mode, key->modeValue(key->mode) & 0xFF);
        QCOMPARE(withoutStepNames(snapshot(target.keyboard)), withoutStepNames(snapshot(source.keyboard)));
    }

    // A file larger than SizeLimit is refused with the box of a damaged file
    // and changes nothing, however whole its records.
    void largerFilesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("start");   // header and scripts
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("sparse");        // one record, then zeros: records of slot 0, mode 0
        QTest::addColumn<bool>("opens");
        const QByteArray start = startOfLimit();
        const QByteArray empty = header() + emptyScripts();
        QTest::newRow("the limit") << start << SettingsFile::SizeLimit << false << true;
        QTest::newRow("a record past the limit")
            << start << SettingsFile::SizeLimit + SettingsFile::RecordSize << false << false;
        QTest::newRow("the most records after empty scripts")
            << empty << SettingsFile::SizeLimit - (SettingsFile::SizeLimit - empty.size()) % SettingsFile::RecordSize
            << false << true;
        QTest::newRow("a record more after empty scripts")
            << empty
            << SettingsFile::SizeLimit - (SettingsFile::SizeLimit - empty.size()) % SettingsFile::RecordSize
                   + SettingsFile::RecordSize
            << false << false;
        QTest::newRow("4 GiB of records, sparse")
            << empty << empty.size() + SettingsFile::RecordSize * (qint64(1) << 26) << true << false;
    }
    void largerFilesAreRefused()
    {
        QFETCH(QByteArray, start);
        QFETCH(qint64, size);
        QFETCH(bool, sparse);
        QFETCH(bool, opens);
        RecordingResponder responder;
        TempFiles files;
        Registry registry;
        fill(registry);
        const QStringList before = snapshot(registry.keyboard);

        const int records = sparse ? 1 : int((size - start.size()) / SettingsFile::RecordSize);
        const QString path = files.write(start + record(2, 3, 5).repeated(records));
        if (sparse)
            QVERIFY(QFile::resize(path, size));
        QCOMPARE(QFileInfo(path).size(), size);

        const bool opened = SettingsFile::open(registry.keyboard, path, nullptr);
        if (opens) {
            QVERIFY(opened);
            QCOMPARE(responder.summaries(), QStringList());
            QCOMPARE(int(registry.key(QStringLiteral("M2"))->mode), int(Constants::MODE_SHORTCUT));
        } else {
            QVERIFY(!opened);
            QCOMPARE(responder.summaries(), QStringList{InvalidFile});
            QCOMPARE(responder.messages.first().icon, QMessageBox::Critical);
            QCOMPARE(snapshot(registry.keyboard), before);
        }
    }

    // Reading takes no more than one byte past the limit, however much the
    // file has grown since its size was looked at.
    void readingStopsPastTheLimit_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("ok");
        QTest::newRow("grown to the limit") << SettingsFile::SizeLimit << true;
        QTest::newRow("grown by a record more") << SettingsFile::SizeLimit + SettingsFile::RecordSize << false;
        QTest::newRow("grown to a hundred times the limit") << 100 * SettingsFile::SizeLimit << false;
    }
    void readingStopsPastTheLimit()
    {
        QFETCH(qint64, size);
        QFETCH(bool, ok);
        const QByteArray start = startOfLimit();
        GrowingFile file(start, record(2, 3, 5), size);
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
        SettingsFile::Contents contents;
        const SettingsFile::ReadResult result = SettingsFile::read(file, contents);
        if (ok) {
            QVERIFY(result == SettingsFile::ReadResult::Ok);
            QCOMPARE(qint64(contents.records.size()), (size - start.size()) / SettingsFile::RecordSize);
            QCOMPARE(file.handedOut(), size);
        } else {
            QVERIFY(result == SettingsFile::ReadResult::Invalid);
            QCOMPARE(file.handedOut(), SettingsFile::SizeLimit + 1);
        }
    }

    // The largest file written holds as many keys as the largest key table
    // of any model and labels as long as the longest any model's lighting
    // pages give a step, in either language: a backlight slot's letter, a
    // key's caption (or name, for a key without a button) alone or in angle
    // brackets, "<All Keys>". Both are reached.
    void everyModelFitsTheLargestFile_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << QStringLiteral("EN");
        QTest::newRow("Chinese") << QStringLiteral("CN");
    }
    void everyModelFitsTheLargestFile()
    {
        QFETCH(QString, language);
        TempFiles home;
        const QString oldCurPath = curPath;
        curPath = home.path(QString());
        curLang = language;

        QStringList models;
        for (const MainWindow::ViewRow &row : MainWindow::viewRows())
            models << row.names;
        int mostKeys = 0;
        QString longestLabel = Constants::CodingListAllKeys;
        const QRegularExpression slotButton(QStringLiteral("^tb[SDFGHJKL]$"));
        for (const QString &model : qAsConst(models)) {
            g_mode = model;
            SimulatedLink link;
            MainWindow window;
            const QList<SingleKey *> &keys = MainWindow::sg_keyboard->keys;
            QVERIFY2(keys.size() <= Keyboard::MaxKeys, qPrintable(model));
            mostKeys = qMax(mostKeys, keys.size());

            QStringList labels;
            for (const SingleKey *key : keys) {
                const QString caption = key->button ? key->button->text() : key->name;
                labels << caption << QLatin1Char('<') + caption + QLatin1Char('>');
            }
            // The slot strips of the backlight and coding pages.
            const QList<QToolButton *> slotButtons = window.findChildren<QToolButton *>(slotButton);
            QVERIFY(slotButtons.size() >= 2 * Keyboard::SlotCount);
            for (const QToolButton *button : slotButtons)
                labels << button->text();
            for (const QString &label : qAsConst(labels)) {
                QVERIFY2(label.size() <= SettingsFile::LongestStepLabel, qPrintable(model + QLatin1Char(' ') + label));
                if (label.size() > longestLabel.size())
                    longestLabel = label;
            }
        }
        QCOMPARE(mostKeys, Keyboard::MaxKeys);
        QCOMPARE(longestLabel.size(), SettingsFile::LongestStepLabel);

        // The Chinese window leaves its catalogues installed.
        for (QTranslator **catalogue : {&translator, &qtTranslator}) {
            if (*catalogue) {
                QCoreApplication::removeTranslator(*catalogue);
                delete *catalogue;
                *catalogue = nullptr;
            }
        }
        curLang = QStringLiteral("EN");
        curPath = oldCurPath;
        g_mode.clear();
    }

    // ---- failures of opening and saving ----

    // Only a regular file, or a link to one, is opened. Anything else that
    // exists is refused before it is opened: a FIFO would block the caller
    // until some other process opened its other end.
    void openByKindOfPath_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("opens");
        QTest::newRow("no such file") << QStringLiteral("missing.dk") << false;
        QTest::newRow("a folder") << QStringLiteral("folder") << false;
        QTest::newRow("a link to a folder") << QStringLiteral("link to folder") << false;
        QTest::newRow("a FIFO") << QStringLiteral("fifo") << false;
        QTest::newRow("a link to a FIFO") << QStringLiteral("link to fifo") << false;
        QTest::newRow("a character device") << QStringLiteral("/dev/null") << false;
        QTest::newRow("a regular file") << QStringLiteral("regular.dk") << true;
        QTest::newRow("a link to a regular file") << QStringLiteral("link to regular.dk") << true;
    }

    void openByKindOfPath()
    {
        QFETCH(QString, name);
        QFETCH(bool, opens);
        RecordingResponder responder;
        PathKinds paths;
        Registry registry;
        fill(registry);
        const QStringList before = snapshot(registry.keyboard);
        const QStringList entries = paths.entries();
        PipeWatch watch(paths.fifo());

        const bool opened = SettingsFile::open(registry.keyboard, paths.path(name), nullptr);
        QVERIFY2(!watch.stop(), "the FIFO was opened");
        QCOMPARE(paths.entries(), entries);
        if (opens) {
            QVERIFY(opened);
            QCOMPARE(responder.summaries(), QStringList());
            Registry expected;
            fill(expected);
            QBuffer buffer;
            buffer.setData(PathKinds::Regular);
            QVERIFY(buffer.open(QIODevice::ReadOnly));
            SettingsFile::Contents contents;
            QVERIFY(SettingsFile::read(buffer, contents) == SettingsFile::ReadResult::Ok);
            SettingsFile::apply(expected.keyboard, contents);
            QCOMPARE(snapshot(registry.keyboard), snapshot(expected.keyboard));
            QVERIFY(snapshot(registry.keyboard) != before);
        } else {
            QVERIFY(!opened);
            QCOMPARE(responder.summaries(), QStringList{QStringLiteral("file open|File Open failed!")});
            QCOMPARE(responder.messages.first().icon, QMessageBox::Critical);
            QCOMPARE(responder.messages.first().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
            QCOMPARE(snapshot(registry.keyboard), before);
        }
    }

    // Saving to something that exists but is not a regular file is refused
    // before anything is opened, and leaves it what it was (saving through
    // a temporary file would otherwise put a regular file in a FIFO's
    // place). A device is not among the rows: a fault here, run as root,
    // would replace the machine's own device node; opening covers devices,
    // and both use the one check.
    void saveByKindOfPath_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("written");   // the file that gets the bytes; empty: refused
        QTest::newRow("a FIFO") << QStringLiteral("fifo") << QString();
        QTest::newRow("a link to a FIFO") << QStringLiteral("link to fifo") << QString();
        QTest::newRow("a link to a folder") << QStringLiteral("link to folder") << QString();
        QTest::newRow("a regular file") << QStringLiteral("regular.dk") << QStringLiteral("regular.dk");
        QTest::newRow("a link to a regular file") << QStringLiteral("link to regular.dk")
                                                  << QStringLiteral("regular.dk");
        QTest::newRow("a new file") << QStringLiteral("new.dk") << QStringLiteral("new.dk");
    }

    void saveByKindOfPath()
    {
        QFETCH(QString, name);
        QFETCH(QString, written);
        RecordingResponder responder;
        PathKinds paths;
        Registry registry;
        fill(registry);
        QStringList entries = paths.entries();
        PipeWatch watch(paths.fifo());

        const bool saved = SettingsFile::save(registry.keyboard, paths.path(name), 1, nullptr);
        QVERIFY2(!watch.stop(), "the FIFO was opened");
        if (written.isEmpty()) {
            QVERIFY(!saved);
            QCOMPARE(responder.summaries(), QStringList{QStringLiteral("file save|File Open failed!")});
            QCOMPARE(responder.messages.first().icon, QMessageBox::Critical);
            QCOMPARE(responder.messages.first().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
            QCOMPARE(paths.entries(), entries);
            QCOMPARE(TempFiles::read(paths.path(QStringLiteral("regular.dk"))), PathKinds::Regular);
        } else {
            QVERIFY(saved);
            QCOMPARE(responder.summaries(), QStringList());
            QCOMPARE(TempFiles::read(paths.path(written)), SettingsFile::encode(registry.keyboard, 1));
            if (!entries.contains(written + QStringLiteral(": file"))) {
                entries << written + QStringLiteral(": file");
                entries.sort();
            }
            QCOMPARE(paths.entries(), entries);
        }
    }

    void saveFailuresKeepTheOldFile_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("fileSizeLimit");   // 0: none
        QTest::addColumn<int>("m2Steps");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("chinese");   // the Chinese catalogue installed

        QTest::newRow("folder missing") << QStringLiteral("missing/out.dk") << 0 << 2 << int(QMessageBox::Critical)
                                        << QStringLiteral("file save|File Open failed!") << false;
        QTest::newRow("target is a folder") << QStringLiteral("folder") << 0 << 2 << int(QMessageBox::Critical)
                                            << QStringLiteral("file save|File Open failed!") << false;
        QTest::newRow("writing fails") << QStringLiteral("out.dk") << 100 << 2 << int(QMessageBox::Critical)
                                       << QStringLiteral("file save|File save failed!") << false;
        // A long macro does not spare the box of a failure.
        QTest::newRow("writing fails, 40 steps") << QStringLiteral("out.dk") << 100 << 40
                                                 << int(QMessageBox::Critical)
                                                 << QStringLiteral("file save|File save failed!") << false;
        // The project's own messages read in Chinese in the Chinese interface.
        QTest::newRow("writing fails, Chinese") << QStringLiteral("out.dk") << 100 << 2 << int(QMessageBox::Critical)
                                                << QStringLiteral("file save|文件保存失败！") << true;
    }

    void saveFailuresKeepTheOldFile()
    {
        QFETCH(QString, target);
        QFETCH(int, fileSizeLimit);
        QFETCH(int, m2Steps);
        QFETCH(int, icon);
        QFETCH(QString, box);
        QFETCH(bool, chinese);
        QTranslator catalogue;
        if (chinese) {
            QVERIFY(catalogue.load(QStringLiteral(":/Tessaline_CN.qm")));
            QCoreApplication::installTranslator(&catalogue);
        }
        RecordingResponder responder;
        TempFiles files;
        QVERIFY(QDir(files.path(QString())).mkdir(QStringLiteral("folder")));
        const QByteArray old = QByteArray("the old settings, kept");
        files.write(old, QStringLiteral("out.dk"));

        Registry registry;
        fill(registry);
        SingleKey *m2 = registry.key(QStringLiteral("M2"));
        m2->mode = Constants::MODE_MACRO;
        QByteArray pairs;
        for (int i = 0; i < m2Steps; ++i)
            pairs += hex(i % 2 ? "02 04" : "00 04");
        m2->keyCodes = steps(pairs);

        bool saved = true;
        {
            std::unique_ptr<FileSizeLimit> limit;
            if (fileSizeLimit > 0)
                limit = std::make_unique<FileSizeLimit>(rlim_t(fileSizeLimit));
            saved = SettingsFile::save(registry.keyboard, files.path(target), 1, nullptr);
        }
        QVERIFY(!saved);
        QCOMPARE(responder.summaries(), QStringList{box});
        QCOMPARE(int(responder.messages.first().icon), icon);
        QCOMPARE(TempFiles::read(files.path(QStringLiteral("out.dk"))), old);
        const QStringList left = QDir(files.path(QString())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        QCOMPARE(left, (QStringList{QStringLiteral("folder"), QStringLiteral("out.dk")}));
    }

    // Macros longer than a record are cut to their first 32 steps and the
    // file is written whole; one warning names every key in the macro mode
    // that lost steps. Steps kept by keys in other modes are cut silently.
    void longMacrosAreCut_data()
    {
        QTest::addColumn<int>("m2Mode");
        QTest::addColumn<int>("m2Steps");
        QTest::addColumn<int>("m4Mode");
        QTest::addColumn<int>("m4Steps");
        QTest::addColumn<QStringList>("boxes");
        const int macro = Constants::MODE_MACRO;
        const int multimedia = Constants::MODE_MULTIMEDIA;
        const QString warning = QStringLiteral("file save|The settings file keeps only the first 32 steps of the "
                                               "macros of these keys: %1.");
        QTest::newRow("40-step macro") << macro << 40 << macro << 2 << QStringList{warning.arg("M2")};
        QTest::newRow("33 steps") << macro << 33 << macro << 32 << QStringList{warning.arg("M2")};
        QTest::newRow("63 steps") << macro << 63 << macro << 2 << QStringList{warning.arg("M2")};
        QTest::newRow("two long macros, once") << macro << 40 << macro << 50
                                               << QStringList{warning.arg("M2, M4")};
        QTest::newRow("reassigned key with stale steps") << multimedia << 40 << macro << 2 << QStringList();
        QTest::newRow("stale steps beside a long macro") << multimedia << 40 << macro << 35
                                                         << QStringList{warning.arg("M4")};
    }
    void longMacrosAreCut()
    {
        QFETCH(int, m2Mode);
        QFETCH(int, m2Steps);
        QFETCH(int, m4Mode);
        QFETCH(int, m4Steps);
        QFETCH(QStringList, boxes);
        RecordingResponder responder;
        TempFiles files;

        Registry source;
        fill(source);
        const auto give = [&](const QString &name, int mode, int count) {
            SingleKey *key = source.key(name);
            key->mode = quint8(mode);
            key->setModeValue(mode, 1);
            QByteArray pairs;
            for (int i = 0; i < count; ++i)
                pairs += char(i % 2 ? KeyCode::Release : KeyCode::Press) + QByteArray(1, char(0x04 + i / 2));
            key->keyCodes = steps(pairs);
        };
        give(QStringLiteral("M2"), m2Mode, m2Steps);
        give(QStringLiteral("M4"), m4Mode, m4Steps);
        const QString path = files.path(QStringLiteral("long.dk"));
        QVERIFY(SettingsFile::save(source.keyboard, path, 1, nullptr));
        QCOMPARE(responder.summaries(), boxes);
        for (const auto &message : responder.messages)
            QCOMPARE(message.icon, QMessageBox::Warning);

        // The lighting scripts and every key are in the file; the long steps
        // come back as their first 32.
        Registry target;
        target.addStandardKeys();
        QVERIFY(SettingsFile::open(target.keyboard, path, nullptr));
        for (SingleKey *key : source.keyboard.keys) {
            if (key->keyCodes.size() > 32)
                key->keyCodes = key->keyCodes.mid(0, 32);
            // The file keeps the low byte of the mode's value.
            if (key->isMacroKey && key->mode != Constants::MODE_DEFAULT)
                key->setModeValue(key->mode, key->modeValue(key->mode) & 0xFF);
        }
        QStringList expected = snapshot(source.keyboard);
        QStringList actual = snapshot(target.keyboard);
        // Names come from the key-name table on opening; compare the rest.
        const QRegularExpression names(QStringLiteral(" \\[(\\d+) (\\d+) [^\\]]*\\]"));
        expected.replaceInStrings(names, QStringLiteral(" [\\1 \\2]"));
        actual.replaceInStrings(names, QStringLiteral(" [\\1 \\2]"));
        QCOMPARE(actual, expected);
        QCOMPARE(target.key(QStringLiteral("M2"))->keyCodes.size(), qMin(m2Steps, 32));
        QCOMPARE(target.key(QStringLiteral("M4"))->keyCodes.size(), qMin(m4Steps, 32));
    }

    // Every emoji of the table on a key without steps of its own comes back
    // as itself, so the keyboard gets the same record as before saving.
    void everyTableEmojiComesBack_data()
    {
        QTest::addColumn<quint32>("code");
        const QVector<CodeTables::Row> rows = CodeTables::group(CodeTables::EmojiTable, QStringLiteral("emoji_code"));
        QCOMPARE(rows.size(), 90);
        for (const CodeTables::Row &row : rows)
            QTest::newRow(qPrintable(row.key)) << row.value.toUInt(nullptr, 0);
    }
    void everyTableEmojiComesBack()
    {
        QFETCH(quint32, code);
        RecordingResponder responder;
        TempFiles files;
        Registry source;
        source.addStandardKeys();
        SingleKey *key = source.key(QStringLiteral("M3"));
        key->mode = Constants::MODE_EMOJI;
        key->setEmojiCode(code);
        const QByteArray frame = MacroRecords::encode(*key).record;
        QVERIFY(!frame.isEmpty());
        const QString path = files.path(QStringLiteral("emoji.dk"));
        QVERIFY(SettingsFile::save(source.keyboard, path, 1, nullptr));

        Registry target;
        target.addStandardKeys();
        QVERIFY(SettingsFile::open(target.keyboard, path, nullptr));
        QVERIFY(responder.messages.isEmpty());
        const SingleKey *after = target.key(QStringLiteral("M3"));
        QCOMPARE(int(after->mode), int(Constants::MODE_EMOJI));
        QCOMPARE(after->emojiCode(), code);
        QVERIFY(!MacroRecords::emojiUnclear(*after));
        QCOMPARE(MacroRecords::encode(*after).record.toHex(' '), frame.toHex(' '));
    }

    // An emoji the table lacks is saved as byte FF, and a record without the
    // carried number opens as the one table emoji that ends in its byte. A
    // table emoji ending in FF would turn every such key in the files
    // already written into that emoji.
    void noTableEmojiEndsInTheUnknownByte()
    {
        QCOMPARE(int(SettingsFile::UnknownEmojiByte), 0xFF);
        const QVector<CodeTables::Row> rows = CodeTables::group(CodeTables::EmojiTable, QStringLiteral("emoji_code"));
        QVERIFY(!rows.isEmpty());
        for (const CodeTables::Row &row : rows) {
            bool ok = false;
            const quint32 code = row.value.toUInt(&ok, 0);
            QVERIFY2(ok, qPrintable(row.key + QStringLiteral(": ") + row.value));
            QVERIFY2((code & 0xFF) != SettingsFile::UnknownEmojiByte,
                     qPrintable(row.key + QStringLiteral(" ends in FF: ") + row.value));
        }
        QVERIFY(MacroRecords::emojiCodesWithLowByte(SettingsFile::UnknownEmojiByte).isEmpty());
    }

    // Files without the emoji's number in the steps (written before it was
    // carried, or by another program) open as they always did: the value
    // byte stands for the one table emoji that ends in it, and a byte that
    // several or none end in stays as it is, an unclear emoji. Steps that
    // are not the carried number are the key's own.
    void emojiWithoutTheCarriedNumber_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<quint32>("codeAfter");
        QTest::addColumn<bool>("unclear");
        QTest::addColumn<QByteArray>("pairsAfter");
        QTest::newRow("unique byte") << record(2, 5, 0x00) << 0xD83DDE00u << false << QByteArray();
        QTest::newRow("unique byte, steps of its own") << record(2, 5, 0x00, hex("0004 0204")) << 0xD83DDE00u
                                                       << false << hex("0004 0204");
        QTest::newRow("shared byte") << record(2, 5, 0x1D) << 0x1Du << true << QByteArray();
        QTest::newRow("no emoji ends in it") << record(2, 5, 0xFE) << 0xFEu << true << QByteArray();
        QTest::newRow("old steps kept") << record(2, 5, 0x1D, hex("0004 0204")) << 0x1Du << true
                                        << hex("0004 0204");
        // Number 32 is 0xD83DDE1D; a value byte that disagrees wins.
        QTest::newRow("number disagrees with the byte")
            << record(2, 5, 0x01, hex("006D 026D 0101 00E1 005B 025B 005A 025A 02E1")) << 0xD83DDE01u << false
            << hex("006D 026D 0101 00E1 005B 025B 005A 025A 02E1");
        QTest::newRow("number not in the table")
            << record(2, 5, 0x1D, hex("006D 026D 0101 00E1 0061 0261 0061 0261 02E1")) << 0x1Du << true
            << hex("006D 026D 0101 00E1 0061 0261 0061 0261 02E1");
        QTest::newRow("number carried")
            << record(2, 5, 0x1D, hex("006D 026D 0101 00E1 005B 025B 005A 025A 02E1")) << 0xD83DDE1Du << false
            << QByteArray();
        // Digits 0: the number the keyboard held is not in the table.
        QTest::newRow("number the table lacks carried")
            << record(2, 5, 0x00, hex("006D 026D 0101 00E1 0000 0200 0000 0200 02E1")) << 0x00u << true
            << QByteArray();
        QTest::newRow("six steps of its own")
            << record(2, 5, 0x1D, hex("0004 0005 0006 0206 0205 0204")) << 0x1Du << true
            << hex("0004 0005 0006 0206 0205 0204");
    }
    void emojiWithoutTheCarriedNumber()
    {
        QFETCH(QByteArray, record);
        QFETCH(quint32, codeAfter);
        QFETCH(bool, unclear);
        QFETCH(QByteArray, pairsAfter);
        TempFiles files;
        Registry target;
        target.addStandardKeys();
        const QString path = files.write(header() + emptyScripts() + record);
        QVERIFY(SettingsFile::open(target.keyboard, path, nullptr));
        const SingleKey *key = target.key(QStringLiteral("M2"));
        QCOMPARE(int(key->mode), int(Constants::MODE_EMOJI));
        QCOMPARE(key->emojiCode(), codeAfter);
        QCOMPARE(MacroRecords::emojiUnclear(*key), unclear);
        QByteArray pairs;
        for (const KeyCode &step : key->keyCodes)
            pairs += char(step.type) + QByteArray(1, char(step.hidCode));
        QCOMPARE(pairs.toHex(' '), pairsAfter.toHex(' '));
    }

    // An emoji key saved, opened, saved and opened again: the second file is
    // the first byte for byte, and the key keeps its own steps (a macro kept
    // for a switch back), its emoji as far as the file can tell it, and so
    // what Download All writes for it, or the line of its box that leaves
    // it out.
    void emojiKeysRoundTrip_data()
    {
        QTest::addColumn<quint32>("code");           // the key's emoji
        QTest::addColumn<QByteArray>("pairs");       // its own steps
        QTest::addColumn<quint8>("valueByte");       // what the file's record holds
        QTest::addColumn<quint32>("codeAfter");
        QTest::addColumn<bool>("unclearAfter");
        QTest::addColumn<QByteArray>("pairsAfter");
        QTest::addColumn<QString>("leftOut");        // Download All's line for the key; empty: written

        const QByteArray abc = hex("0004 0204 0005 0205 0006 0206");
        const QString written;
        const QString unknown = QStringLiteral("Key M2: the emoji is not in the emoji table.");
        const QString unclear = QStringLiteral("Key M2: which emoji it holds is not clear (the settings file kept "
                                               "only part of it). Choose its emoji again.");
        // FF: the highest byte that no table emoji ends in, what a number
        // the table lacks is saved as.
        constexpr quint8 noEmoji = 0xFF;
        // Number 01 (😀) and 02 are the only emoji that end in 00 and 01;
        // number 32 shares 1D with 73.
        QTest::newRow("own steps, emoji 01 (byte 00)")
            << 0xD83DDE00u << abc << quint8(0x00) << 0xD83DDE00u << false << abc << written;
        QTest::newRow("own steps, byte of one emoji")
            << 0xD83DDE01u << abc << quint8(0x01) << 0xD83DDE01u << false << abc << written;
        QTest::newRow("own steps, byte of several emoji")
            << 0xD83DDE1Du << abc << quint8(0x1D) << 0x1Du << true << abc << unclear;
        QTest::newRow("no steps, byte of one emoji") << 0xD83DDE00u << QByteArray() << quint8(0x00) << 0xD83DDE00u
                                                     << false << QByteArray() << written;
        QTest::newRow("no steps, byte of several emoji") << 0xD83DDE1Du << QByteArray() << quint8(0x1D)
                                                         << 0xD83DDE1Du << false << QByteArray() << written;
        QTest::newRow("steps that are the carried number")
            << 0xD83DDE1Du << hex("006D 026D 0101 00E1 005B 025B 005A 025A 02E1") << quint8(0x1D) << 0xD83DDE1Du
            << false << QByteArray() << written;
        // What read-back gives for an emoji number the table lacks.
        QTest::newRow("number the table lacks") << 0u << QByteArray() << noEmoji << quint32(noEmoji) << true
                                                << QByteArray() << unknown;
        QTest::newRow("own steps, number the table lacks")
            << 0u << abc << noEmoji << quint32(noEmoji) << true << abc << unknown;
        // A number the table lacks, from a file whose byte was number 02's.
        QTest::newRow("own steps, bare byte of one emoji")
            << 0x01u << abc << noEmoji << quint32(noEmoji) << true << abc << unknown;
    }
    void emojiKeysRoundTrip()
    {
        QFETCH(quint32, code);
        QFETCH(QByteArray, pairs);
        QFETCH(quint8, valueByte);
        QFETCH(quint32, codeAfter);
        QFETCH(bool, unclearAfter);
        QFETCH(QByteArray, pairsAfter);
        QFETCH(QString, leftOut);
        RecordingResponder responder;
        TempFiles files;

        Registry source;
        source.addStandardKeys();
        SingleKey *key = source.key(QStringLiteral("M2"));
        key->mode = Constants::MODE_EMOJI;
        key->setEmojiCode(code);
        key->keyCodes = steps(pairs);
        const MacroRecords::Encoded before = MacroRecords::encode(*key);
        const QString first = files.path(QStringLiteral("first.dk"));
        QVERIFY(SettingsFile::save(source.keyboard, first, 1, nullptr));
        // The one record, after the 160 bytes of the header and scripts.
        const QByteArray file = TempFiles::read(first);
        QCOMPARE(file.size(), 160 + 68);
        QCOMPARE(file.mid(160, 4).toHex(' '), (hex("02 00 05") + char(valueByte)).toHex(' '));

        Registry opened;
        opened.addStandardKeys();
        QVERIFY(SettingsFile::open(opened.keyboard, first, nullptr));
        const SingleKey *after = opened.key(QStringLiteral("M2"));
        QCOMPARE(int(after->mode), int(Constants::MODE_EMOJI));
        QCOMPARE(after->emojiCode(), codeAfter);
        QCOMPARE(MacroRecords::emojiUnclear(*after), unclearAfter);
        QByteArray pairsBack;
        for (const KeyCode &step : after->keyCodes)
            pairsBack += char(step.type) + QByteArray(1, char(step.hidCode));
        QCOMPARE(pairsBack.toHex(' '), pairsAfter.toHex(' '));

        // Download All writes the record the key gave before saving, or
        // leaves the key out and says why.
        {
            SimulatedLink link;
            auto state = std::make_shared<SimulatedKeyboardState>();
            state->macroSlotCount = 4;
            state->eraseMacros();
            SimulatedKeyboard *kb =
                link.plug(std::make_unique<SimulatedKeyboard>(uint16_t(0x0966), QByteArray("W71"), state));
            g_pid = 0x0966;
            kb->clearFrameLog();
            RecordingResponder boxes;
            MacroTransfer(opened.keyboard, nullptr).download();
            QList<QByteArray> records;
            for (const auto &frame : kb->commandLog()) {
                if (frame.command() == 0x2A)
                    records << frame.payload().toHex(' ');
            }
            if (leftOut.isEmpty()) {
                QVERIFY(before.refusal == MacroRecords::Refusal::None);
                QCOMPARE(records, QList<QByteArray>{before.record.toHex(' ')});
                QCOMPARE(boxes.summaries(), QStringList{QStringLiteral("Macro Update|Update Successfully")});
            } else {
                QCOMPARE(records, QList<QByteArray>());
                QCOMPARE(boxes.summaries(),
                         QStringList{QStringLiteral("Update Macro|") + leftOut
                                     + QStringLiteral("\nThe other keys were downloaded.")});
            }
        }

        const QString second = files.path(QStringLiteral("second.dk"));
        QVERIFY(SettingsFile::save(opened.keyboard, second, 1, nullptr));
        QCOMPARE(TempFiles::read(second).toHex(' '), TempFiles::read(first).toHex(' '));
        Registry reopened;
        reopened.addStandardKeys();
        QVERIFY(SettingsFile::open(reopened.keyboard, second, nullptr));
        QCOMPARE(snapshot(reopened.keyboard), snapshot(opened.keyboard));
        QVERIFY(responder.messages.isEmpty());
    }

    // An older file with an unclear emoji: Download All writes every other
    // key and leaves that one out, naming it.
    void unclearEmojiAloneIsLeftOutOfTheDownload()
    {
        SimulatedLink link;
        auto state = std::make_shared<SimulatedKeyboardState>();
        state->macroSlotCount = 4;
        state->eraseMacros();
        link.plug(std::make_unique<SimulatedKeyboard>(uint16_t(0x0966), QByteArray("W71"), state));
        g_pid = 0x0966;

        TempFiles files;
        Registry target;
        target.addStandardKeys();
        const QString path = files.write(header() + emptyScripts() + record(1, 5, 0x00) + record(2, 5, 0x1D)
                                         + record(3, 2, 3));
        QVERIFY(SettingsFile::open(target.keyboard, path, nullptr));

        RecordingResponder responder;
        MacroTransfer(target.keyboard, nullptr).download();
        QCOMPARE(responder.summaries(),
                 QStringList{QStringLiteral("Update Macro|Key M2: which emoji it holds is not clear (the settings "
                                            "file kept only part of it). Choose its emoji again.\nThe other keys "
                                            "were downloaded.")});
        QCOMPARE(state->macroSlot(1).left(11), hex("6D 6D ED 01 E1 62 62 59 59 E1 FF"));   // emoji 01
        QCOMPARE(state->macroSlot(2), repeated(char(0xFF), 64));
        QCOMPARE(state->macroSlot(3).left(2), hex("C7 FF"));
    }

    void defaultModeKeyWithManyStepsSaves()
    {
        Registry registry;
        registry.addStandardKeys();
        registry.key(QStringLiteral("M2"))->keyCodes = steps(repeated(0x04, 2 * 40));
        QCOMPARE(SettingsFile::encode(registry.keyboard).size(), 160);
    }

    // ---- the main window's slots ----

    void mainWindowSavesAndOpensThroughTheDialogs()
    {
        RecordingResponder responder;
        TempFiles files;
        const QString oldCurPath = curPath;
        curPath = files.path(QString());
        curLang = QStringLiteral("EN");

        MainWindow window;
        Registry keys;   // owns the keys put into the window's registry
        Keyboard &kb = *MainWindow::sg_keyboard;
        auto *m1 = new SingleKey;
        m1->name = QStringLiteral("M1");
        m1->macroIndex = 1;
        m1->isMacroKey = true;
        m1->mode = Constants::MODE_SHORTCUT;
        m1->setModeValue(Constants::MODE_SHORTCUT, 12);
        keys.keyboard.keys.append(m1);
        kb.keys.append(m1);
        kb.codingRepeat[4] = 9;

        // Save: the name is used as the dialog gives it, no extension added.
        const QString path = files.path(QStringLiteral("mine"));
        responder.queueFile(path);
        QVERIFY(QMetaObject::invokeMethod(&window, "on_tbSave_clicked"));
        QCOMPARE(responder.files.size(), 1);
        QCOMPARE(responder.files[0].kind, Prompts::FileDialogKind::Save);
        QCOMPARE(responder.files[0].caption, QStringLiteral("save"));
        QCOMPARE(responder.files[0].directory, curPath);
        QCOMPARE(responder.files[0].filter, QStringLiteral("Setting File(*.dk);;All Files(*.*)"));
        QVERIFY(responder.messages.isEmpty());
        QCOMPARE(TempFiles::read(path), SettingsFile::encode(kb, 1));
        QVERIFY(!QFile::exists(path + QStringLiteral(".dk")));

        // Cancel saves nothing.
        QVERIFY(QMetaObject::invokeMethod(&window, "on_tbSave_clicked"));
        QCOMPARE(responder.files.size(), 2);
        QCOMPARE(QDir(curPath).entryList(QDir::Files), QStringList{QStringLiteral("mine")});

        // Open brings the saved state back.
        kb.codingRepeat[4] = 1;
        m1->mode = Constants::MODE_DEFAULT;
        responder.queueFile(path);
        QVERIFY(QMetaObject::invokeMethod(&window, "on_tbOpen_clicked"));
        QCOMPARE(responder.files.size(), 3);
        QCOMPARE(responder.files[2].kind, Prompts::FileDialogKind::Open);
        QCOMPARE(responder.files[2].caption, QStringLiteral("open a file"));
        QCOMPARE(responder.files[2].directory, curPath);
        QCOMPARE(responder.files[2].filter, QStringLiteral("Setting File(*.dk);;All Files(*.*)"));
        QVERIFY(responder.messages.isEmpty());
        QCOMPARE(kb.codingRepeat[4], 9);
        QCOMPARE(int(m1->mode), int(Constants::MODE_SHORTCUT));

        // Cancel opens nothing; a damaged file is refused with its box.
        kb.codingRepeat[4] = 2;
        QVERIFY(QMetaObject::invokeMethod(&window, "on_tbOpen_clicked"));
        QCOMPARE(kb.codingRepeat[4], 2);
        responder.queueFile(files.write(header()));
        QVERIFY(QMetaObject::invokeMethod(&window, "on_tbOpen_clicked"));
        QCOMPARE(responder.summaries(), QStringList{InvalidFile});
        QCOMPARE(kb.codingRepeat[4], 2);

        kb.keys.clear();
        curPath = oldCurPath;
    }
};

QTEST_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
