// The one seam through which every message box and file dialog of the
// application passes. In the application a prompt shows the real modal
// window; tests install a Responder that records each prompt (icon, title,
// text, buttons) and answers it, so that no test ever blocks on a window.
//
// A box shows its text as plain text: texts carry what a service, a device
// or a file name says, and markup in them is shown as it stands, never
// rendered (nor anything it links to loaded). A box whose whole text is the
// application's own markup may ask for Qt::RichText.
#pragma once

#include <QColor>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace Prompts {

struct MessageRequest
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    Qt::TextFormat textFormat = Qt::PlainText;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    // Buttons with texts of their own, added after the standard ones in
    // this order, each with its role.
    QStringList customButtons;
    QList<QMessageBox::ButtonRole> customRoles;
};

struct MessageAnswer
{
    QMessageBox::StandardButton button = QMessageBox::NoButton;
    int customIndex = -1;   // index into customButtons when one of those was pressed
};

enum class FileDialogKind { Open, Save, Directory };

struct FileRequest
{
    FileDialogKind kind = FileDialogKind::Open;
    QString caption;
    QString directory;
    QString filter;
};

// A colour dialog: modal, Qt's own dialog rather than the platform's.
struct ColorRequest
{
    QColor initial;
};

class Responder
{
public:
    virtual ~Responder() = default;
    virtual MessageAnswer answerMessage(const MessageRequest &request) = 0;
    // The chosen path, or an empty string for Cancel.
    virtual QString answerFile(const FileRequest &request) = 0;
    // The chosen colour, or nullopt for Cancel. A responder that knows no
    // colours cancels.
    virtual std::optional<QColor> answerColor(const ColorRequest &request)
    {
        Q_UNUSED(request)
        return std::nullopt;
    }
};

// Installs the responder that answers every prompt instead of a window
// (nullptr: real windows again). The caller keeps ownership.
void setResponder(Responder *responder);
Responder *responder();

MessageAnswer message(QWidget *parent, const MessageRequest &request);

// The usual shapes, as QMessageBox's static functions have them.
QMessageBox::StandardButton critical(QWidget *parent, const QString &title, const QString &text,
                                     QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                     QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
QMessageBox::StandardButton information(QWidget *parent, const QString &title, const QString &text,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
QMessageBox::StandardButton warning(QWidget *parent, const QString &title, const QString &text,
                                    QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
QMessageBox::StandardButton question(QWidget *parent, const QString &title, const QString &text,
                                     QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

QString getOpenFileName(QWidget *parent, const QString &caption, const QString &directory = QString(),
                        const QString &filter = QString());
QString getSaveFileName(QWidget *parent, const QString &caption, const QString &directory = QString(),
                        const QString &filter = QString());
QString getExistingDirectory(QWidget *parent, const QString &caption, const QString &directory = QString());

// Asks for a colour, starting at `initial`; nullopt when the dialog is
// cancelled.
std::optional<QColor> getColor(QWidget *parent, const QColor &initial);

} // namespace Prompts
