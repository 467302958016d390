// viewshots [output-folder]
// Saves pictures of the W71 keyboard view as the main window shows it (the
// 1110 x 422 area of the keyboard-view stack), for looking at by eye:
//   w71-idle.png       nothing picked, no preview
//   w71-picks.png      three keys picked in red on the backlight page, the
//                      last one marked
//   w71-effect1.png    backlight effect 1 in #00FF00
//   w71-effect13.png   backlight effect 13 in #0000FF, 500 ms in
//   w71-coding.png     a coding play (A red, B blue, wait 1000 ms), 500 ms in
// Run it under Xvfb (xvfb-run) or with QT_QPA_PLATFORM=offscreen.
#include "app/mainwindow.h"
#include "lighting/formbacklit.h"
#include "model/keyboard.h"
#include "views/formkeyboard96.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStackedWidget>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>

namespace {

class Shots : public QObject
{
    Q_OBJECT
public:
    explicit Shots(const QString &folder) : m_folder(folder) {}

    bool run()
    {
        m_stack.setFixedSize(1110, 422);
        m_view = new FormKeyboard96(&m_stack);
        m_stack.addWidget(m_view);
        m_stack.show();
        connect(this, SIGNAL(sendEffect(bool,int,QString)), m_view, SLOT(receivedEffectOfBacklit(bool,int,QString)));
        connect(this, SIGNAL(playEffect(int)), m_view, SLOT(receivedEffectOfCoding(int)));
        settle(300);
        bool ok = save("w71-idle.png");

        MainWindow::sg_selectedMode = 2;
        FormBacklit::s_enableSelect = true;
        for (const char *name : {"btnEsc", "btnG", "btnNumEnter"})
            m_view->findChild<QToolButton *>(QLatin1String(name))->click();
        settle(100);
        ok = save("w71-picks.png") && ok;
        FormKeyboard96::clearBacklitColor();
        FormKeyboard96::clearCodeMask();
        FormBacklit::s_enableSelect = false;

        emit sendEffect(true, 1, QStringLiteral("#00FF00"));
        settle(100);
        ok = save("w71-effect1.png") && ok;

        emit sendEffect(false, 0, QString());
        emit sendEffect(true, 13, QStringLiteral("#0000FF"));
        settle(500);
        ok = save("w71-effect13.png") && ok;
        emit sendEffect(false, 0, QString());

        MainWindow::sg_keyboard->codingLists[0] = {step(4, 255, 0, 0), step(5, 0, 0, 255), wait(1000)};
        QTimer::singleShot(500, this, [this, &ok] { ok = save("w71-coding.png") && ok; });
        emit playEffect(0);
        return ok;
    }

signals:
    void sendEffect(bool action, int effectIndex, QString colorStr);
    void playEffect(int index);

private:
    static LedCode step(quint8 usage, quint8 r, quint8 g, quint8 b)
    {
        LedCode c;
        c.type = LedCode::OneKey;
        c.scanCode = usage;
        c.effect = 3;
        c.red = r;
        c.green = g;
        c.blue = b;
        return c;
    }
    static LedCode wait(int ms)
    {
        LedCode c;
        c.type = LedCode::Wait;
        c.waitMs = ms;
        return c;
    }
    static void settle(int ms)
    {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }
    bool save(const char *name)
    {
        const QString path = QDir(m_folder).filePath(QLatin1String(name));
        const bool ok = m_stack.grab(QRect(0, 0, 1110, 422)).save(path);
        QTextStream(ok ? stdout : stderr) << (ok ? "saved " : "cannot write ") << path << '\n';
        return ok;
    }

    QString m_folder;
    QStackedWidget m_stack;
    FormKeyboard96 *m_view = nullptr;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const QString folder = args.size() > 1 ? args.at(1) : QDir::currentPath();
    if (!QDir().mkpath(folder)) {
        QTextStream(stderr) << "viewshots: cannot create " << folder << '\n';
        return 1;
    }
    QFile sheet(QStringLiteral(":/style.qss"));
    if (sheet.open(QIODevice::ReadOnly))
        app.setStyleSheet(QString::fromUtf8(sheet.readAll()));

    MainWindow::sg_keyboard = new Keyboard;
    int rc = 0;
    {
        Shots shots(folder);
        rc = shots.run() ? 0 : 1;
    }
    qDeleteAll(MainWindow::sg_keyboard->keys);
    delete MainWindow::sg_keyboard;
    MainWindow::sg_keyboard = nullptr;
    return rc;
}

#include "main.moc"
