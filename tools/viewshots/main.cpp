// viewshots [output-folder]
// Saves pictures of every interactive keyboard view as the main window
// shows it (the 1110 x 422 area of the keyboard-view stack), for looking at
// by eye, and measures what the pictures let through:
//   <model>-idle.png     nothing picked, no preview
//   <model>-picks.png    every pickable key picked in red for a custom
//                        backlight slot (the last one also marked)
//   <model>-steady.png   backlight effect 1 (steady colour) in #00FF00
//   <model>-coding.png   a coding play (A red, B blue, wait 1000 ms), 500 ms in
// and prints per model:
//   - the share of each pickable key button's rectangle on which its pick
//     shows (a pixel counts when the pick tints it visibly red), the
//     smallest over the keys, beside the bound of 30 %;
//   - the preview pixels outside the keyboard's case (pixels that differ
//     from the idle picture) during the steady colour and the coding play,
//     beside the bound of 0.
// Exits with 1 when a picture cannot be written or a figure misses its
// bound. Run it under Xvfb (xvfb-run) or with QT_QPA_PLATFORM=offscreen.
#include "app/mainwindow.h"
#include "lighting/formbacklit.h"
#include "model/keyboard.h"
#include "views/formkeyboard96.h"
#include "views/formkeyboardgn374u.h"
#include "views/formkeyboardgn59u.h"
#include "views/formkeyboardgn59y.h"
#include "views/formkeyboardgn71y.h"
#include "views/formkeyboardt71a.h"
#include "views/formt325emoji.h"
#include "views/formt325emojia.h"
#include "views/formt325rgb.h"
#include "views/geometry/caseshape.h"
#include "views/geometry/gn374ugeometry.h"
#include "views/geometry/gn59ugeometry.h"
#include "views/geometry/gn59ygeometry.h"
#include "views/geometry/gn71ygeometry.h"
#include "views/geometry/t325geometry.h"
#include "views/geometry/t71ageometry.h"
#include "views/geometry/w71geometry.h"
#include "views/viewprofile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainterPath>
#include <QStackedWidget>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <functional>

namespace {

const QSize StackSize(1110, 422);
constexpr qreal LeastPickShare = 0.30;
constexpr int MostOutside = 0;

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Model
{
    const char *name; // file prefix
    const ViewGeometry::FormGeometry &form;
    const ViewProfiles::Profile &profile;
    std::function<QWidget *(QWidget *)> make;
};

// Drives the previews of a view through its slots.
class Driver : public QObject
{
    Q_OBJECT
public:
    explicit Driver(QWidget *view)
    {
        connect(this, SIGNAL(sendEffect(bool,int,QString)), view, SLOT(receivedEffectOfBacklit(bool,int,QString)));
        connect(this, SIGNAL(playEffect(int)), view, SLOT(receivedEffectOfCoding(int)));
    }
    void backlit(bool action, int effect, const QString &colour) { emit sendEffect(action, effect, colour); }
    void coding(int slot) { emit playEffect(slot); }

signals:
    void sendEffect(bool action, int effectIndex, QString colorStr);
    void playEffect(int index);
};

LedCode step(quint8 usage, quint8 r, quint8 g, quint8 b)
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

LedCode wait(int ms)
{
    LedCode c;
    c.type = LedCode::Wait;
    c.waitMs = ms;
    return c;
}

// One view of `model` in a stack of the main window's size, with a key
// registry of its own, for one picture.
class Scene
{
public:
    explicit Scene(const Model &model)
    {
        MainWindow::sg_keyboard = new Keyboard;
        m_stack.setFixedSize(StackSize);
        m_view = model.make(&m_stack);
        m_stack.addWidget(m_view);
        m_stack.show();
        settle(200);
    }
    ~Scene()
    {
        delete m_view;
        qDeleteAll(MainWindow::sg_keyboard->keys);
        delete MainWindow::sg_keyboard;
        MainWindow::sg_keyboard = nullptr;
    }
    QWidget *view() const { return m_view; }
    QImage grab() { return m_stack.grab(QRect(QPoint(0, 0), StackSize)).toImage().convertToFormat(QImage::Format_RGB32); }

private:
    QStackedWidget m_stack;
    QWidget *m_view = nullptr;
};

bool save(const QImage &image, const QString &folder, const QString &name)
{
    const QString path = QDir(folder).filePath(name);
    const bool ok = image.save(path);
    if (!ok)
        QTextStream(stderr) << "cannot write " << path << '\n';
    return ok;
}

// The pick shows on a pixel when it makes it visibly red: clearly changed,
// and red now standing out against green and blue.
bool tintedRed(QRgb idle, QRgb picked)
{
    const int dr = qRed(picked) - qRed(idle), dg = qGreen(picked) - qGreen(idle), db = qBlue(picked) - qBlue(idle);
    const bool changed = std::sqrt(qreal(dr * dr + dg * dg + db * db)) >= 40;
    return changed && qRed(picked) - qMax(qGreen(picked), qBlue(picked)) >= 30;
}

// Pixels of the stack area outside the case that differ from the idle view.
int outsideTheCase(const Model &model, const QImage &idle, const QImage &shot)
{
    const ViewGeometry::Rect r = ViewGeometry::caseInView(model.form);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(r.x, r.y, r.width, r.height), model.profile.caseRadius, model.profile.caseRadius);
    int count = 0;
    for (int y = 0; y < idle.height(); ++y) {
        for (int x = 0; x < idle.width(); ++x) {
            if (idle.pixel(x, y) != shot.pixel(x, y) && !shape.contains(QPointF(x + 0.5, y + 0.5)))
                ++count;
        }
    }
    return count;
}

struct Figures
{
    qreal leastShare = 1;
    QString leastKey;
    int steadyOutside = 0;
    int codingOutside = 0;
    bool written = true;
};

Figures measure(const Model &model, const QString &folder)
{
    Figures f;
    const QString prefix = QLatin1String(model.name);
    QImage idle;
    {
        Scene scene(model);
        idle = scene.grab();
        f.written = save(idle, folder, prefix + "-idle.png") && f.written;
    }
    {
        Scene scene(model);
        MainWindow::sg_selectedMode = 2;
        FormBacklit::s_enableSelect = true;
        FormBacklit::s_backlitColor = QStringLiteral("background-color:#FF0000");
        QVector<const ViewGeometry::KeyRow *> picked;
        for (std::size_t i = 0; i < model.form.keyCount; ++i) {
            const ViewGeometry::KeyRow &key = model.form.keys[i];
            bool pickable = true;
            for (const char *name : model.profile.unpickable)
                pickable = pickable && qstrcmp(name, key.button) != 0;
            QToolButton *button = scene.view()->findChild<QToolButton *>(QLatin1String(key.button));
            if (!pickable || !button || !button->isEnabled())
                continue;
            button->click();
            picked << &key;
        }
        settle(100);
        const QImage shot = scene.grab();
        f.written = save(shot, folder, prefix + "-picks.png") && f.written;
        FormBacklit::s_enableSelect = false;
        MainWindow::sg_selectedMode = 0;
        for (const ViewGeometry::KeyRow *key : picked) {
            const QRect button(key->buttonRect.x, key->buttonRect.y, key->buttonRect.width, key->buttonRect.height);
            const QRect seen = button & QRect(QPoint(0, 0), StackSize);
            int tinted = 0;
            for (int y = seen.top(); y <= seen.bottom(); ++y) {
                for (int x = seen.left(); x <= seen.right(); ++x)
                    tinted += tintedRed(idle.pixel(x, y), shot.pixel(x, y));
            }
            const qreal share = qreal(tinted) / (button.width() * button.height());
            if (share < f.leastShare) {
                f.leastShare = share;
                f.leastKey = QLatin1String(key->button);
            }
        }
    }
    {
        Scene scene(model);
        Driver driver(scene.view());
        driver.backlit(true, 1, QStringLiteral("#00FF00"));
        settle(100);
        const QImage shot = scene.grab();
        f.written = save(shot, folder, prefix + "-steady.png") && f.written;
        f.steadyOutside = outsideTheCase(model, idle, shot);
        driver.backlit(false, 0, QString());
    }
    {
        Scene scene(model);
        Driver driver(scene.view());
        MainWindow::sg_keyboard->codingLists[0] = {step(4, 255, 0, 0), step(5, 0, 0, 255), wait(1000)};
        QImage shot;
        QTimer::singleShot(500, scene.view(), [&] { shot = scene.grab(); });
        driver.coding(0);
        settle(50);
        if (!shot.isNull()) {
            f.written = save(shot, folder, prefix + "-coding.png") && f.written;
            f.codingOutside = outsideTheCase(model, idle, shot);
        }
    }
    return f;
}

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
        app.setStyleSheet(QString::fromLatin1(sheet.readAll()));

    using namespace ViewGeometry;
    const Model models[] = {
        {"w71", W71Form, ViewProfiles::formKeyboard96(), [](QWidget *p) { return new FormKeyboard96(p); }},
        {"gn71y", GN71YForm, ViewProfiles::formKeyboardGN71Y(), [](QWidget *p) { return new FormKeyboardGN71Y(p); }},
        {"gn374u", GN374uForm, ViewProfiles::formKeyboardGN374u(), [](QWidget *p) { return new FormKeyboardGN374u(p); }},
        {"gn59u", GN59uForm, ViewProfiles::formKeyboardGN59u(), [](QWidget *p) { return new FormKeyboardGN59u(p); }},
        {"gn59y", GN59YForm, ViewProfiles::formKeyboardGN59Y(), [](QWidget *p) { return new FormKeyboardGN59Y(p); }},
        {"t71a", T71AForm, ViewProfiles::formKeyboardT71A(), [](QWidget *p) { return new FormKeyboardT71A(p); }},
        {"t325a-emoji", T325EmojiForm, ViewProfiles::formT325Emoji(), [](QWidget *p) { return new FormT325Emoji(p); }},
        {"t325a-emoji-pro", T325EmojiAForm, ViewProfiles::formT325EmojiA(),
         [](QWidget *p) { return new FormT325EmojiA(p); }},
        {"t325a-rgb", T325RGBForm, ViewProfiles::formT325RGB(), [](QWidget *p) { return new FormT325RGB(p); }},
    };

    QTextStream out(stdout);
    out << "model            least pick share (bound 30 %)        outside the case: steady / coding (bound 0)\n";
    bool ok = true;
    for (const Model &model : models) {
        const Figures f = measure(model, folder);
        const bool met = f.leastShare >= LeastPickShare && f.steadyOutside <= MostOutside
            && f.codingOutside <= MostOutside;
        ok = ok && met && f.written;
        out << QString::fromLatin1(model.name).leftJustified(17)
            << QStringLiteral("%1 % (%2)").arg(f.leastShare * 100, 0, 'f', 1).arg(f.leastKey).leftJustified(37)
            << f.steadyOutside << " / " << f.codingOutside << (met ? "   ok" : "   MISSED") << '\n';
        out.flush();
    }
    out << "pictures in " << QDir(folder).absolutePath() << '\n';
    return ok ? 0 : 1;
}

#include "main.moc"
