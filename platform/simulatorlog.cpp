/*
 * Formats each frame a simulated device takes or sends as one text line and appends it to the file
 * the environment variable names. The file stays open between frames and is replaced whenever the
 * variable's value changes. A single mutex guards the open file and its path.
 */
#include "simulatorlog.h"

#include <QFile>
#include <QLoggingCategory>
#include <QMutex>
#include <QString>

#include <memory>

namespace {
Q_LOGGING_CATEGORY(lcSimulatorLog, "orvane.simulator.log")

const char Variable[] = "ORVANE_SIMULATOR_LOG";

QMutex s_lock;
// The file open for appending, and the path it was opened for.
std::unique_ptr<QFile> s_file;
QString s_path;
} // namespace

namespace SimulatorLog {

QByteArray line(uint16_t productId, Direction direction, const QByteArray &frame)
{
    // The product ID is zero-padded to four upper-case hex digits, e.g. 0x966 gives "0966".
    QByteArray text = QByteArray::number(productId, 16).rightJustified(4, '0').toUpper();
    text += direction == Direction::Received ? " > " : " < ";
    text += frame.toHex(' ').toUpper();
    return text;
}

void append(uint16_t productId, Direction direction, const QByteArray &frame)
{
    // The variable is read on every call, so a changed or cleared value takes effect at the next
    // frame.
    const QString path = qEnvironmentVariable(Variable);
    QMutexLocker locker(&s_lock);
    if (path.isEmpty()) {
        s_file.reset();
        s_path.clear();
        return;
    }
    // A file that failed to open is kept until the path changes, so its warning comes once per
    // path and the check below skips each write.
    if (!s_file || path != s_path) {
        s_path = path;
        s_file = std::make_unique<QFile>(path);
        if (!s_file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
            qCWarning(lcSimulatorLog, "%s: cannot open %s: %s", Variable, qPrintable(path),
                      qPrintable(s_file->errorString()));
    }
    if (!s_file->isOpen())
        return;
    s_file->write(line(productId, direction, frame) + '\n');
    s_file->flush();
}

} // namespace SimulatorLog
