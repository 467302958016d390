// Answers every message box and file dialog from a script file instead of
// showing a window, so that the application can be driven unattended
// (ORVANE_PROMPTS=<file>).
//
// The script is read again at every prompt, so lines may be appended while
// the application runs. Each prompt takes the next line of its kind that no
// earlier prompt has taken; other lines are ignored:
//
//   file:<path>     answers the next file dialog with <path>; "file:" alone,
//                   or no such line left, is Cancel
//   button:<text>   answers the next message box with its button of that
//                   text (standard buttons by their English names, "OK",
//                   "Yes", "No", "Cancel", ...; case and "&" ignored); with
//                   no such line left, or a text the box has no button for,
//                   the box takes its default button
//   color:<#RRGGBB> answers the next colour dialog with that colour;
//                   "color:" alone, a text that names no colour, or no such
//                   line left, is Cancel
//
// Every prompt is traced on standard error, whatever the logging rules, as
//
//   prompt: <critical|information|warning|question> | <title> | <text>
//   prompt: <open|save|directory> | <caption> | <the path answered>
//   prompt: color | <initial colour> | <the colour answered, empty for Cancel>
//
// with line breaks inside a text written as "\n". A box without an icon is
// traced as information.
#pragma once

#include "support/prompts.h"

#include <QByteArray>
#include <QString>

#include <functional>

class PromptScript : public Prompts::Responder
{
public:
    // Trace lines go to `trace` (one line each, without the line end);
    // by default to standard error.
    using Trace = std::function<void(const QByteArray &line)>;
    explicit PromptScript(const QString &path, Trace trace = Trace());

    Prompts::MessageAnswer answerMessage(const Prompts::MessageRequest &request) override;
    QString answerFile(const Prompts::FileRequest &request) override;
    std::optional<QColor> answerColor(const Prompts::ColorRequest &request) override;

    // The answer a box gets without a script line: its default button, else
    // its first standard button, else its first own button.
    static Prompts::MessageAnswer defaultAnswer(const Prompts::MessageRequest &request);

    // When ORVANE_PROMPTS is set, installs a PromptScript for its file that
    // lives for the rest of the process and returns true.
    static bool installFromEnvironment();

private:
    // The text after `prefix` of the next unused line with that prefix;
    // false when there is none left.
    bool take(const QByteArray &prefix, int &used, QString &value) const;
    void trace(const QString &kind, const QString &title, const QString &detail) const;

    QString m_path;
    Trace m_trace;
    int m_filesUsed = 0;
    int m_buttonsUsed = 0;
    int m_colorsUsed = 0;
};
