// Every interactive keyboard view as the user sees it, in the area of the
// main window's keyboard-view stack: a key picked for a custom backlight
// slot lights its own key on the picture, and a preview colours the keys
// but nothing outside the keyboard's case, wherever the preview places its
// overlay labels.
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

#include <QtTest>
#include <QtWidgets>

#include <functional>
#include <memory>

namespace {

using Factory = std::function<QWidget *(QWidget *)>;

const QSize StackSize(1110, 422);

struct Model
{
    const char *row;
    const ViewGeometry::FormGeometry *form;
    Factory make;
};

const Model Models[] = {
    {"W71", &ViewGeometry::W71Form, [](QWidget *p) { return new FormKeyboard96(p); }},
    {"GN71Y", &ViewGeometry::GN71YForm, [](QWidget *p) { return new FormKeyboardGN71Y(p); }},
    {"GN374u", &ViewGeometry::GN374uForm, [](QWidget *p) { return new FormKeyboardGN374u(p); }},
    {"GN59u", &ViewGeometry::GN59uForm, [](QWidget *p) { return new FormKeyboardGN59u(p); }},
    {"GN59Y", &ViewGeometry::GN59YForm, [](QWidget *p) { return new FormKeyboardGN59Y(p); }},
    {"T71A", &ViewGeometry::T71AForm, [](QWidget *p) { return new FormKeyboardT71A(p); }},
    {"T325A Emoji", &ViewGeometry::T325EmojiForm, [](QWidget *p) { return new FormT325Emoji(p); }},
    {"T325A Emoji Pro", &ViewGeometry::T325EmojiAForm, [](QWidget *p) { return new FormT325EmojiA(p); }},
    {"T325A RGB", &ViewGeometry::T325RGBForm, [](QWidget *p) { return new FormT325RGB(p); }},
};

// Drives a view's backlight preview through its slot.
class Preview : public QObject
{
    Q_OBJECT
public:
    explicit Preview(QWidget *view)
    {
        connect(this, SIGNAL(sendEffect(bool,int,QString)), view, SLOT(receivedEffectOfBacklit(bool,int,QString)));
    }
    void show(int effect, const QString &colour) { emit sendEffect(true, effect, colour); }

signals:
    void sendEffect(bool action, int effectIndex, QString colorStr);
};

bool isRed(QRgb c)
{
    return qRed(c) >= 160 && qGreen(c) <= 90 && qBlue(c) <= 90;
}

QPainterPath caseOutline(const ViewGeometry::FormGeometry &form)
{
    const ViewGeometry::Rect r = ViewGeometry::caseInView(form);
    const int radius = ViewGeometry::caseShape(form).radius;
    QPainterPath path;
    path.addRoundedRect(QRectF(r.x, r.y, r.width, r.height), radius, radius);
    return path;
}

} // namespace

Q_DECLARE_METATYPE(const Model *)

class TestViewPictures : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QStackedWidget> m_stack;
    QWidget *m_view = nullptr;

    void makeView(const Model &model)
    {
        m_stack = std::make_unique<QStackedWidget>();
        m_stack->setFixedSize(StackSize);
        m_view = model.make(m_stack.get());
        m_stack->addWidget(m_view);
        m_stack->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_stack.get()));
    }
    QImage shot() const
    {
        return m_stack->grab(QRect(QPoint(0, 0), StackSize)).toImage().convertToFormat(QImage::Format_RGB32);
    }

private slots:
    void initTestCase()
    {
        QFile sheet(QStringLiteral(":/style.qss"));
        QVERIFY(sheet.open(QIODevice::ReadOnly));
        qApp->setStyleSheet(QString::fromLatin1(sheet.readAll()));
    }
    void init()
    {
        MainWindow::sg_keyboard = new Keyboard;
        MainWindow::sg_selectedMode = 0;
        FormBacklit::s_enableSelect = false;
        FormBacklit::s_backlitColor = QStringLiteral("background-color:#FF0000");
    }
    void cleanup()
    {
        m_stack.reset();
        m_view = nullptr;
        MainWindow::sg_selectedMode = 0;
        FormBacklit::s_enableSelect = false;
        qDeleteAll(MainWindow::sg_keyboard->keys);
        delete MainWindow::sg_keyboard;
        MainWindow::sg_keyboard = nullptr;
    }

    void models_data()
    {
        QTest::addColumn<const Model *>("model");
        for (const Model &model : Models)
            QTest::newRow(model.row) << &model;
    }

    // A key picked red on a custom slot: its key turns red over a good part
    // of its button, and nothing else on the picture does (the last key
    // picked is marked as well, on its own button).
    void pickShowsOnItsKey_data() { models_data(); }
    void pickShowsOnItsKey()
    {
        QFETCH(const Model *, model);
        makeView(*model);
        const QImage idle = shot();
        MainWindow::sg_selectedMode = 2;
        FormBacklit::s_enableSelect = true;
        const ViewGeometry::KeyRow *picked = nullptr;
        for (std::size_t i = 0; i < model->form->keyCount; ++i) {
            if (qstrcmp(model->form->keys[i].button, "btnQ") == 0)
                picked = &model->form->keys[i];
        }
        QVERIFY(picked);
        auto *button = m_view->findChild<QToolButton *>(QLatin1String(picked->button));
        QVERIFY(button);
        button->click();
        const QImage lit = shot();

        const QRect rect(picked->buttonRect.x, picked->buttonRect.y, picked->buttonRect.width,
                         picked->buttonRect.height);
        int red = 0, redElsewhere = 0;
        for (int y = 0; y < lit.height(); ++y) {
            for (int x = 0; x < lit.width(); ++x) {
                const bool nowRed = isRed(lit.pixel(x, y)) && !isRed(idle.pixel(x, y));
                if (rect.contains(x, y))
                    red += nowRed;
                else
                    redElsewhere += nowRed;
            }
        }
        QVERIFY2(red >= rect.width() * rect.height() * 3 / 10, qPrintable(QString::number(red)));
        // The frame may reach a few pixels beyond its button.
        QVERIFY2(redElsewhere <= rect.width() * rect.height() / 2, qPrintable(QString::number(redElsewhere)));
    }

    // An unlit key is dark, and white light makes it plainly light: a
    // white steady preview brightens the middle of every key's window on
    // the picture (a pale key face would barely change).
    void whiteLightShowsOnEveryKey_data() { models_data(); }
    void whiteLightShowsOnEveryKey()
    {
        QFETCH(const Model *, model);
        makeView(*model);
        const QImage idle = shot();
        Preview preview(m_view);
        preview.show(1, QStringLiteral("#FFFFFF"));
        QTest::qWait(50);
        const QImage lit = shot();
        const ViewGeometry::Rect caseRect = ViewGeometry::caseInView(*model->form);
        const QRect inCase(caseRect.x, caseRect.y, caseRect.width, caseRect.height);
        int keys = 0;
        QStringList dim;
        for (std::size_t i = 0; i < model->form->keyCount; ++i) {
            const ViewGeometry::KeyRow &key = model->form->keys[i];
            const ViewGeometry::Rect f = ViewGeometry::frameInKeyContainer(*model->form, key);
            // The middle of the window, below the legend in its upper left.
            const QPoint middle(f.x + f.width / 2, f.y + f.height * 3 / 4);
            if (!inCase.contains(middle))
                continue;
            ++keys;
            const int before = qGray(idle.pixel(middle)), after = qGray(lit.pixel(middle));
            if (before > 90 || after - before < 120)
                dim << QStringLiteral("%1 %2->%3").arg(QLatin1String(key.button)).arg(before).arg(after);
        }
        QVERIFY(keys > 0);
        QVERIFY2(dim.size() * 10 <= keys, qPrintable(dim.join(QStringLiteral(", "))));
    }

    // The GN59u's M1 to M3 have their LED frames right of the picture: they
    // show as dark keys there, and a lit frame lights its key's window.
    void gn59uSideKeysLight()
    {
        const Model &model = Models[3];
        QCOMPARE(model.form, &ViewGeometry::GN59uForm);
        makeView(model);
        const QImage idle = shot();
        for (int i = 0; i < 3; ++i)
            FormKeyboardGN59u::changeKeyboardColor(ViewGeometry::GN59uSideFirst + i,
                                                   QStringLiteral("background-color:#FF0000"));
        const QImage lit = shot();
        FormKeyboardGN59u::clearBacklitColor();
        for (const ViewGeometry::KeyRow &key : ViewGeometry::GN59uSideKeys) {
            const ViewGeometry::Rect f = ViewGeometry::frameInKeyContainer(ViewGeometry::GN59uForm, key);
            const QPoint middle(f.x + f.width / 2, f.y + f.height * 3 / 4);
            // A cap round the frame: dark on every side, not the page.
            for (const QPoint &p : {QPoint(f.x + f.width / 2, f.y - 1), QPoint(f.x - 1, f.y + f.height / 2),
                                    QPoint(f.right(), f.y + f.height / 2), QPoint(f.x + f.width / 2, f.bottom())}) {
                QVERIFY2(qGray(idle.pixel(p)) < 100, key.button);
            }
            QVERIFY2(qGray(idle.pixel(middle)) < 100, key.button);
            QVERIFY2(isRed(lit.pixel(middle)), key.button);
        }
    }

    // A steady colour (the overlay filled), breathing (the overlay fading
    // under an opacity effect), effect 4 (an animation over the whole
    // preview rectangle) and effect 13 (an animation over the colour
    // layer) change the keys, and not one pixel outside the case.
    void previewStaysInsideTheCase_data()
    {
        QTest::addColumn<const Model *>("model");
        QTest::addColumn<int>("effect");
        for (const Model &model : Models) {
            for (int effect : {1, 3, 4, 13})
                QTest::newRow(qPrintable(QStringLiteral("%1 effect %2").arg(QLatin1String(model.row)).arg(effect)))
                    << &model << effect;
        }
    }
    void previewStaysInsideTheCase()
    {
        QFETCH(const Model *, model);
        QFETCH(int, effect);
        makeView(*model);
        const QImage idle = shot();
        Preview preview(m_view);
        preview.show(effect, QStringLiteral("#00FF00"));
        QTest::qWait(50);
        const QImage image = shot();
        const QPainterPath outline = caseOutline(*model->form);
        int inside = 0, outside = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) == idle.pixel(x, y))
                    continue;
                if (outline.contains(QPointF(x + 0.5, y + 0.5)))
                    ++inside;
                else
                    ++outside;
            }
        }
        QCOMPARE(outside, 0);
        QVERIFY2(inside > 2000, qPrintable(QString::number(inside)));
    }
};

QTEST_MAIN(TestViewPictures)
#include "tst_viewpictures.moc"
