/*
 * Routes Qt log messages into one file-wide list while a LogCapture lives: the constructor sets
 * the prefix, clears the list, enables debug output for orvane.* categories and installs the
 * handler, keeping the one it replaces; the destructor turns capture off and restores that
 * handler. Matching messages are captured and not passed on; all others go to the previous
 * handler.
 */
#include "logcapture.h"

#include <QLoggingCategory>
#include <QMutex>

namespace {
QMutex g_lock;
QStringList g_lines;
QString g_prefix;
QtMessageHandler g_previous = nullptr;
bool g_active = false;

void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        QMutexLocker locker(&g_lock);
        // A null category counts as "", and an empty prefix matches every category.
        if (g_active && QString::fromLatin1(context.category ? context.category : "").startsWith(g_prefix)) {
            g_lines.append(message);
            return;
        }
    }
    if (g_previous)
        g_previous(type, context, message);
}
} // namespace

LogCapture::LogCapture(const QString &categoryPrefix)
{
    QMutexLocker locker(&g_lock);
    g_prefix = categoryPrefix;
    g_lines.clear();
    g_active = true;
    QLoggingCategory::setFilterRules(QStringLiteral("orvane.*.debug=true"));
    g_previous = qInstallMessageHandler(handler);
}

LogCapture::~LogCapture()
{
    QMutexLocker locker(&g_lock);
    g_active = false;
    qInstallMessageHandler(g_previous);
}

QStringList LogCapture::lines() const
{
    QMutexLocker locker(&g_lock);
    return g_lines;
}

void LogCapture::clear()
{
    QMutexLocker locker(&g_lock);
    g_lines.clear();
}
