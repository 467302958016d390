// A prompt responder for tests: records every message box and file dialog
// and answers them from queues, so no test blocks on a modal window.
#pragma once

#include "support/prompts.h"

#include <QList>
#include <QQueue>

#include <functional>

class RecordingResponder : public Prompts::Responder
{
public:
    RecordingResponder();   // installs itself
    ~RecordingResponder() override;   // uninstalls itself

    // Answers for the next message boxes, in order. When none is queued, a
    // box is answered with its default button, else its first standard
    // button, else its first custom button.
    void queueAnswer(QMessageBox::StandardButton button);
    void queueCustomAnswer(int customIndex);
    // Paths for the next file dialogs ("" = Cancel). When none is queued: "".
    void queueFile(const QString &path);
    // Answers for the next colour dialogs (nullopt = Cancel). When none is
    // queued: Cancel.
    void queueColor(std::optional<QColor> colour);

    // Runs as each prompt comes, after it is recorded and before it is
    // answered: what happens while the box or dialog is open (a device
    // plugged in, say).
    std::function<void()> whileOpen;

    QList<Prompts::MessageRequest> messages;
    QList<Prompts::FileRequest> files;
    QList<Prompts::ColorRequest> colors;

    // Shorthand for asserting: "title|text" of every message, in order.
    QStringList summaries() const;
    void clear();

    Prompts::MessageAnswer answerMessage(const Prompts::MessageRequest &request) override;
    QString answerFile(const Prompts::FileRequest &request) override;
    std::optional<QColor> answerColor(const Prompts::ColorRequest &request) override;

private:
    QQueue<Prompts::MessageAnswer> m_answers;
    QQueue<QString> m_files;
    QQueue<std::optional<QColor>> m_colors;
    Prompts::Responder *m_previous;
};
