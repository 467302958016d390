/*
 * Sends every prompt either to the installed responder or to a real modal Qt dialog. The four box
 * helpers build a MessageRequest and go through message(). The three file helpers build a
 * FileRequest and go through file(). A responder therefore sees each prompt in one shape. The
 * responder is one file-scope pointer that is read at every prompt, so installing or clearing it
 * takes effect from the next prompt on.
 */
#include "prompts.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QFileDialog>
#include <QPushButton>

namespace Prompts {

namespace {
// Not owned here. Null means a real window is shown.
Responder *g_responder = nullptr;

QMessageBox::StandardButton standard(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                                     const QString &text, QMessageBox::StandardButtons buttons,
                                     QMessageBox::StandardButton defaultButton)
{
    MessageRequest request;
    request.icon = icon;
    request.title = title;
    request.text = text;
    request.buttons = buttons;
    request.defaultButton = defaultButton;
    // No custom buttons are requested here, so only the standard button of the answer is passed
    // on.
    return message(parent, request).button;
}

QString file(QWidget *parent, const FileRequest &request)
{
    if (g_responder)
        return g_responder->answerFile(request);
    switch (request.kind) {
    case FileDialogKind::Open:
        return QFileDialog::getOpenFileName(parent, request.caption, request.directory, request.filter);
    case FileDialogKind::Save:
        return QFileDialog::getSaveFileName(parent, request.caption, request.directory, request.filter);
    case FileDialogKind::Directory:
        return QFileDialog::getExistingDirectory(parent, request.caption, request.directory);
    }
    // Reached only for a kind outside the enum. It returns the same empty string that a cancelled
    // dialog returns.
    return QString();
}
} // namespace

void setResponder(Responder *responder)
{
    g_responder = responder;
}

Responder *responder()
{
    return g_responder;
}

MessageAnswer message(QWidget *parent, const MessageRequest &request)
{
    if (g_responder)
        return g_responder->answerMessage(request);

    QMessageBox box(request.icon, request.title, QString(), request.buttons, parent);
    // The format before the text: a text is never looked at as rich text.
    box.setTextFormat(request.textFormat);
    box.setText(request.text);
    QList<QAbstractButton *> custom;
    for (int i = 0; i < request.customButtons.size(); ++i) {
        // A button with no role of its own gets AcceptRole. For example, with two texts and one
        // role, the second button is an accept button.
        const auto role = i < request.customRoles.size() ? request.customRoles.at(i) : QMessageBox::AcceptRole;
        custom.append(box.addButton(request.customButtons.at(i), role));
    }
    // With NoButton, QMessageBox chooses the default itself.
    if (request.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(request.defaultButton);
    box.exec();

    MessageAnswer answer;
    QAbstractButton *clicked = box.clickedButton();
    // indexOf gives -1 when the clicked button is not a custom one. Only then is the standard
    // button looked up, and QMessageBox gives NoButton for a button that is not standard.
    answer.customIndex = custom.indexOf(clicked);
    if (answer.customIndex < 0)
        answer.button = box.standardButton(clicked);
    return answer;
}

QMessageBox::StandardButton critical(QWidget *parent, const QString &title, const QString &text,
                                     QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    return standard(parent, QMessageBox::Critical, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton information(QWidget *parent, const QString &title, const QString &text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton)
{
    return standard(parent, QMessageBox::Information, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton warning(QWidget *parent, const QString &title, const QString &text,
                                    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    return standard(parent, QMessageBox::Warning, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton question(QWidget *parent, const QString &title, const QString &text,
                                     QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    return standard(parent, QMessageBox::Question, title, text, buttons, defaultButton);
}

QString getOpenFileName(QWidget *parent, const QString &caption, const QString &directory, const QString &filter)
{
    return file(parent, {FileDialogKind::Open, caption, directory, filter});
}

QString getSaveFileName(QWidget *parent, const QString &caption, const QString &directory, const QString &filter)
{
    return file(parent, {FileDialogKind::Save, caption, directory, filter});
}

QString getExistingDirectory(QWidget *parent, const QString &caption, const QString &directory)
{
    // A directory dialog takes no filter, so the request carries an empty one.
    return file(parent, {FileDialogKind::Directory, caption, directory, QString()});
}

std::optional<QColor> getColor(QWidget *parent, const QColor &initial)
{
    // The request is built before the responder check, so a responder gets the same initial colour
    // the dialog would start at.
    const ColorRequest request{initial};
    if (g_responder)
        return g_responder->answerColor(request);
    QColorDialog dialog(initial, parent);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    // Any result other than Accepted counts as Cancel, including closing the window.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedColor();
}

} // namespace Prompts
