// tviewshots [output-folder]
// Saves pictures of the four T-series keyboard views at the size the main
// window's keyboard-view stack gives them, for looking at by eye:
//   <model>-coding.png   Q picked on the coding page
//   t325argb-custom.png  A and L lit on the backlight page (custom effect)
//   t325argb-effect5.png backlight effect 5 playing, 500 ms in
// Run it under Xvfb (xvfb-run) or with QT_QPA_PLATFORM=offscreen.
#include "app/mainwindow.h"
#include "lighting/formbacklit.h"
#include "model/keyboard.h"
#include "views/formkeyboardt71a.h"
#include "views/formt325emoji.h"
#include "views/formt325emojia.h"
#include "views/formt325rgb.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStackedWidget>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

// Runs a nested event loop for ms milliseconds, so pending layout, paint and timer events of the
// shown views are processed before the next step.
void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Delivers a backlight effect to a view through a signal. The slot is matched by its signature
// string at run time, so the view need only be a QWidget that has
// receivedEffectOfBacklit(bool,int,QString).
class Preview : public QObject
{
    Q_OBJECT
public:
    explicit Preview(QWidget *view)
    {
        connect(this, SIGNAL(sendEffect(bool,int,QString)), view, SLOT(receivedEffectOfBacklit(bool,int,QString)));
    }
    // Always emits with action true, which the slot receives as its first argument.
    void show(int effect, const QString &colour) { emit sendEffect(true, effect, colour); }

signals:
    void sendEffect(bool action, int effectIndex, QString colorStr);
};

// Grabs the top-left 1110 x 422 pixels, which is the stack's fixed size, and writes them to
// folder/name in the format that the name's suffix selects. The outcome is reported on stdout or
// stderr.
bool save(QStackedWidget &stack, const QString &folder, const QString &name)
{
    const QString path = QDir(folder).filePath(name);
    const bool ok = stack.grab(QRect(0, 0, 1110, 422)).save(path);
    QTextStream(ok ? stdout : stderr) << (ok ? "saved " : "cannot write ") << path << '\n';
    return ok;
}

// A shot's file stem, and a factory that builds the view with the given parent.
struct Model
{
    const char *file;
    std::function<QWidget *(QWidget *)> make;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // Without an argument the pictures go to the current directory; mkpath also succeeds when the
    // folder already exists.
    const QString folder = args.size() > 1 ? args.at(1) : QDir::currentPath();
    if (!QDir().mkpath(folder)) {
        QTextStream(stderr) << "tviewshots: cannot create " << folder << '\n';
        return 1;
    }
    // The style sheet is applied only when the resource can be opened; otherwise the shots are
    // taken in the default style.
    QFile sheet(QStringLiteral(":/style.qss"));
    if (sheet.open(QIODevice::ReadOnly))
        app.setStyleSheet(QString::fromLatin1(sheet.readAll()));

    const Model models[] = {
        {"t71a", [](QWidget *p) { return new FormKeyboardT71A(p); }},
        {"t325a-emoji", [](QWidget *p) { return new FormT325Emoji(p); }},
        {"t325a-emoji-pro", [](QWidget *p) { return new FormT325EmojiA(p); }},
        {"t325argb", [](QWidget *p) { return new FormT325RGB(p); }},
    };
    bool ok = true;
    for (const Model &model : models) {
        // Each model gets a new global Keyboard. It is deleted, with its keys, only after the
        // inner scope has destroyed the stack and the view, so no view outlives it.
        MainWindow::sg_keyboard = new Keyboard;
        {
            QStackedWidget stack;
            stack.setFixedSize(1110, 422);
            QWidget *view = model.make(&stack);
            stack.addWidget(view);
            stack.show();
            // Lets the shown stack lay out and paint before the button is clicked.
            settle(200);
            MainWindow::sg_selectedMode = 3;
            view->findChild<QToolButton *>(QStringLiteral("btnQ"))->click();
            settle(100);
            // save() is called before "&& ok", so a failed shot does not skip the later ones; once
            // a shot fails, ok stays false.
            ok = save(stack, folder, QStringLiteral("%1-coding.png").arg(QLatin1String(model.file))) && ok;

            // Only the RGB view gets the backlight shot and the effect shot.
            if (QLatin1String(model.file) == QLatin1String("t325argb")) {
                MainWindow::sg_selectedMode = 2;
                FormBacklit::s_enableSelect = true;
                for (const char *name : {"btnA", "btnL"})
                    view->findChild<QToolButton *>(QLatin1String(name))->click();
                settle(100);
                ok = save(stack, folder, QStringLiteral("t325argb-custom.png")) && ok;
                // The selection switch, the view's static colour and its code mask are reset after
                // the custom shot, so the effect shot is taken without the selection state set for
                // it.
                FormBacklit::s_enableSelect = false;
                FormT325RGB::clearBacklitColor();
                FormT325RGB::clearCodeMask();
                Preview preview(view);
                preview.show(5, QStringLiteral("#FF0000"));
                // Lets the effect run for the 500 ms that the shot's name records.
                settle(500);
                ok = save(stack, folder, QStringLiteral("t325argb-effect5.png")) && ok;
            }
            // Deleting the view removes it from the stack before the stack itself is destroyed at
            // the end of the scope.
            delete view;
        }
        qDeleteAll(MainWindow::sg_keyboard->keys);
        delete MainWindow::sg_keyboard;
        MainWindow::sg_keyboard = nullptr;
    }
    // The exit status is 1 if any picture could not be written.
    return ok ? 0 : 1;
}

#include "main.moc"
