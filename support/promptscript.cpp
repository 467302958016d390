/*
 * Answers prompts from a script file. Each prompt reopens the file, takes the next unused line
 * with its kind's prefix, and turns that line's text into an answer. A counter per kind records
 * how many lines earlier prompts have used. A button text is compared first with the box's own
 * button texts, then with the English names of its standard buttons. Every prompt is also passed
 * to the Trace callback, which writes to standard error by default.
 */
#include "promptscript.h"

#include <QFile>
#include <QLoggingCategory>

#include <cstdio>
#include <memory>

namespace {
Q_LOGGING_CATEGORY(lcPromptScript, "orvane.prompts")

const char Variable[] = "ORVANE_PROMPTS";

struct ButtonName
{
    QMessageBox::StandardButton button;
    const char *text;
};

// English names for the standard buttons. answerMessage offers only the names of buttons the box
// actually has.
const ButtonName ButtonNames[] = {
    {QMessageBox::Ok, "OK"},
    {QMessageBox::Save, "Save"},
    {QMessageBox::SaveAll, "Save All"},
    {QMessageBox::Open, "Open"},
    {QMessageBox::Yes, "Yes"},
    {QMessageBox::YesToAll, "Yes to All"},
    {QMessageBox::No, "No"},
    {QMessageBox::NoToAll, "No to All"},
    {QMessageBox::Abort, "Abort"},
    {QMessageBox::Retry, "Retry"},
    {QMessageBox::Ignore, "Ignore"},
    {QMessageBox::Close, "Close"},
    {QMessageBox::Cancel, "Cancel"},
    {QMessageBox::Discard, "Discard"},
    {QMessageBox::Help, "Help"},
    {QMessageBox::Apply, "Apply"},
    {QMessageBox::Reset, "Reset"},
    {QMessageBox::RestoreDefaults, "Restore Defaults"},
};

// A button text as compared: no mnemonic marks, no outer blanks, any case.
QString comparable(QString text)
{
    // For example, " &Save All " becomes "save all".
    return text.remove(QLatin1Char('&')).trimmed().toCaseFolded();
}

QString kindOf(QMessageBox::Icon icon)
{
    switch (icon) {
    case QMessageBox::Critical:
        return QStringLiteral("critical");
    case QMessageBox::Warning:
        return QStringLiteral("warning");
    case QMessageBox::Question:
        return QStringLiteral("question");
    case QMessageBox::Information:
    case QMessageBox::NoIcon:
        break;
    }
    // Information and NoIcon both reach this return after the switch, as does any value outside
    // the enum.
    return QStringLiteral("information");
}

QString kindOf(Prompts::FileDialogKind kind)
{
    switch (kind) {
    case Prompts::FileDialogKind::Open:
        return QStringLiteral("open");
    case Prompts::FileDialogKind::Save:
        return QStringLiteral("save");
    case Prompts::FileDialogKind::Directory:
        break;
    }
    return QStringLiteral("directory");
}

// Each line is flushed at once, so it is out before the next prompt blocks or the process ends.
void toStandardError(const QByteArray &line)
{
    std::fputs(line.constData(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}
} // namespace

PromptScript::PromptScript(const QString &path, Trace trace)
    : m_path(path), m_trace(trace ? std::move(trace) : Trace(toStandardError))
{
}

bool PromptScript::take(const QByteArray &prefix, int &used, QString &value) const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // seen counts matching lines from the top of the file on every call, and the match at index
    // used is the answer. For example, with used 1 and the lines button:Yes, file:a, button:No,
    // "No" is taken and used becomes 2.
    int seen = 0;
    while (!file.atEnd()) {
        // Trimming drops the line end and any leading blanks, so an indented prefix still matches.
        const QByteArray line = file.readLine().trimmed();
        if (!line.startsWith(prefix))
            continue;
        // used grows only when a line is found. A prompt with no line left consumes nothing, so a
        // line appended later serves the next prompt.
        if (seen++ == used) {
            ++used;
            value = QString::fromUtf8(line.mid(prefix.size()));
            return true;
        }
    }
    return false;
}

void PromptScript::trace(const QString &kind, const QString &title, const QString &detail) const
{
    QString shown = detail;
    // The pair \r\n is replaced first, so it becomes one "\n" and not a carriage return followed
    // by "\n".
    shown.replace(QLatin1String("\r\n"), QLatin1String("\\n")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
    m_trace(QStringLiteral("prompt: %1 | %2 | %3").arg(kind, title, shown).toUtf8());
}

Prompts::MessageAnswer PromptScript::defaultAnswer(const Prompts::MessageRequest &request)
{
    if (request.defaultButton != QMessageBox::NoButton)
        return {request.defaultButton, -1};
    // The standard-button bits are scanned from the lowest up. For Yes|No, Yes has the lower bit
    // and wins.
    for (uint bit = QMessageBox::FirstButton; bit <= QMessageBox::LastButton; bit <<= 1) {
        if (request.buttons & bit)
            return {QMessageBox::StandardButton(bit), -1};
    }
    // With no standard buttons, the answer is the first custom button, or nothing when there are
    // none.
    return {QMessageBox::NoButton, request.customButtons.isEmpty() ? -1 : 0};
}

Prompts::MessageAnswer PromptScript::answerMessage(const Prompts::MessageRequest &request)
{
    // The trace comes before the script is read, so boxes answered by default are traced too.
    trace(kindOf(request.icon), request.title, request.text);

    QString wanted;
    if (!take("button:", m_buttonsUsed, wanted))
        return defaultAnswer(request);

    const QString key = comparable(wanted);
    // Custom texts are checked first, so a custom button named "OK" wins over the standard OK.
    for (int i = 0; i < request.customButtons.size(); ++i) {
        if (comparable(request.customButtons.at(i)) == key)
            return {QMessageBox::NoButton, i};
    }
    for (const ButtonName &name : ButtonNames) {
        if ((request.buttons & name.button) && comparable(QLatin1String(name.text)) == key)
            return {name.button, -1};
    }
    // The line is used up even though it matched nothing, because take has already advanced
    // m_buttonsUsed.
    qCWarning(lcPromptScript, "the box \"%s\" has no button \"%s\"; it takes its default",
              qPrintable(request.title), qPrintable(wanted));
    return defaultAnswer(request);
}

QString PromptScript::answerFile(const Prompts::FileRequest &request)
{
    QString path;
    // If no line is found, path stays empty, which means Cancel. The trace comes after take so it
    // shows the answered path.
    take("file:", m_filesUsed, path);
    trace(kindOf(request.kind), request.caption, path);
    return path;
}

std::optional<QColor> PromptScript::answerColor(const Prompts::ColorRequest &request)
{
    QString name;
    take("color:", m_colorsUsed, name);
    // An empty or unknown name gives an invalid colour, which becomes Cancel.
    const QColor colour(name.trimmed());
    const std::optional<QColor> answer = colour.isValid() ? std::optional<QColor>(colour) : std::nullopt;
    // Both colours are traced as upper-case #RRGGBB, with alpha left out.
    trace(QStringLiteral("color"), request.initial.name(QColor::HexRgb).toUpper(),
          answer ? answer->name(QColor::HexRgb).toUpper() : QString());
    return answer;
}

bool PromptScript::installFromEnvironment()
{
    const QString path = qEnvironmentVariable(Variable);
    if (path.isEmpty())
        return false;
    // The script is installed even so. Every prompt then takes its default until the file appears,
    // because it is reopened at each prompt.
    if (!QFile::exists(path))
        qCWarning(lcPromptScript, "%s: no file %s; every prompt takes its default", Variable, qPrintable(path));
    // The function-level static keeps the script alive until the process ends, since setResponder
    // does not take ownership. A second call replaces the earlier script.
    static std::unique_ptr<PromptScript> script;
    script = std::make_unique<PromptScript>(path);
    Prompts::setResponder(script.get());
    return true;
}
