/*
 * Stands in as the Prompts responder from construction to destruction, saving the previous
 * responder and restoring it afterwards. Each answer method appends the request to its public
 * list, runs whileOpen for message and file prompts only, then takes the next queued answer,
 * falling back when that queue is empty. clear() empties both the records and the queues.
 */
#include "recordingresponder.h"

RecordingResponder::RecordingResponder() : m_previous(Prompts::responder())
{
    Prompts::setResponder(this);
}

RecordingResponder::~RecordingResponder()
{
    Prompts::setResponder(m_previous);
}

void RecordingResponder::queueAnswer(QMessageBox::StandardButton button)
{
    m_answers.enqueue({button, -1});
}

void RecordingResponder::queueCustomAnswer(int customIndex)
{
    m_answers.enqueue({QMessageBox::NoButton, customIndex});
}

void RecordingResponder::queueFile(const QString &path)
{
    m_files.enqueue(path);
}

void RecordingResponder::queueColor(std::optional<QColor> colour)
{
    m_colors.enqueue(colour);
}

QStringList RecordingResponder::summaries() const
{
    QStringList out;
    for (const auto &m : messages)
        out << m.title + QLatin1Char('|') + m.text;
    return out;
}

void RecordingResponder::clear()
{
    messages.clear();
    files.clear();
    colors.clear();
    m_answers.clear();
    m_files.clear();
    m_colors.clear();
}

Prompts::MessageAnswer RecordingResponder::answerMessage(const Prompts::MessageRequest &request)
{
    messages.append(request);
    if (whileOpen)
        whileOpen();
    if (!m_answers.isEmpty())
        return m_answers.dequeue();
    if (request.defaultButton != QMessageBox::NoButton)
        return {request.defaultButton, -1};
    // Scans the standard-button flags from the lowest bit up, so with Ok | Cancel offered the
    // answer is Ok.
    for (uint bit = QMessageBox::FirstButton; bit <= QMessageBox::LastButton; bit <<= 1) {
        if (request.buttons & bit)
            return {QMessageBox::StandardButton(bit), -1};
    }
    // Custom index 0 picks the first custom button; -1 when there is none.
    return {QMessageBox::NoButton, request.customButtons.isEmpty() ? -1 : 0};
}

QString RecordingResponder::answerFile(const Prompts::FileRequest &request)
{
    files.append(request);
    if (whileOpen)
        whileOpen();
    return m_files.isEmpty() ? QString() : m_files.dequeue();
}

std::optional<QColor> RecordingResponder::answerColor(const Prompts::ColorRequest &request)
{
    colors.append(request);
    return m_colors.isEmpty() ? std::nullopt : m_colors.dequeue();
}
