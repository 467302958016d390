// Every interactive keyboard view as the user sees it, in the area of the
// main window's keyboard-view stack: what the picture draws over each key is
// what a click there picks, a key picked for a custom backlight slot lights
// its own key on the picture, and a preview colours the keys but nothing
// outside the keyboard's case, wherever the preview places its overlay
// labels.
#include "app/mainwindow.h"
#include "backlitkeyboard.h"
#include "lighting/formbacklit.h"
#include "lighting/formcoding.h"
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

// The picture a label shows, as it shows it (stretched to the label), on a
// clear ground: its alpha says where the picture covers what lies beneath.
QImage shownPicture(QLabel *label)
{
    QImage image(label->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    label->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

QRect pixels(const QRectF &r)
{
    return QRect(QPoint(qFloor(r.left()), qFloor(r.top())), QPoint(qCeil(r.right()) - 1, qCeil(r.bottom()) - 1));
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
Q_DECLARE_METATYPE(SingleKey *)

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
    // A click as the user makes it, at a point of the view.
    void clickAt(const QPoint &inView)
    {
        QTest::mouseClick(m_stack->windowHandle(), Qt::LeftButton, Qt::NoModifier, m_view->mapTo(m_stack.get(), inView));
    }
    QImage shot() const
    {
        return m_stack->grab(QRect(QPoint(0, 0), StackSize)).toImage().convertToFormat(QImage::Format_RGB32);
    }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<SingleKey *>();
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
        FormCoding::m_legend.clear();
        FormCoding::m_defaultScanCode = -1;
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

    // What each picture draws over a key is that key's. Its window, where
    // the front picture is clear (but for the legend), lies on the key's own
    // LED frame and on no other, so that the key's light fills it and no
    // neighbour's shows in it; and a click anywhere on the key's cap (its
    // window and legend included) clicks that key's button and no other. A
    // picture drawn a few pixels off its keys fails here.
    void capsPickTheirKeys_data() { models_data(); }
    void capsPickTheirKeys()
    {
        QFETCH(const Model *, model);
        makeView(*model);
        QStringList clicked;
        for (QToolButton *button : m_view->findChildren<QToolButton *>()) {
            connect(button, &QToolButton::clicked, this, [&clicked, button] { clicked << button->objectName(); });
        }
        QMap<QString, QRect> frames; // by object name, in the view
        for (QFrame *frame : m_view->findChildren<QFrame *>(QRegularExpression("^fr\\d+_\\d+$")))
            frames.insert(frame->objectName(), QRect(frame->mapTo(m_view, QPoint(0, 0)), frame->size()));

        // The main picture, and the GN59u's side keys on their own.
        QVector<const ViewGeometry::FormGeometry *> forms{model->form};
        if (model->form == &ViewGeometry::GN59uForm)
            forms << &ViewGeometry::GN59uSideForm;
        QStringList failures;
        int keys = 0;
        for (const ViewGeometry::FormGeometry *form : qAsConst(forms)) {
            QLabel *label = nullptr;
            auto *container = m_view->findChild<QWidget *>(QLatin1String(form->keyContainer));
            QVERIFY(container);
            for (QLabel *l : container->findChildren<QLabel *>()) {
                if (l->styleSheet().contains(QLatin1String(form->frontPicture)))
                    label = l;
            }
            QVERIFY2(label, form->frontPicture);
            const QImage shown = shownPicture(label);
            const QPoint at = label->mapTo(m_view, QPoint(0, 0));
            const PictureGen::KeycapStyle &caps = PictureGen::capsOf(*form);
            for (std::size_t i = 0; i < form->keyCount; ++i) {
                const ViewGeometry::KeyRow &key = form->keys[i];
                if (!ViewGeometry::keyOnPicture(*form, key))
                    continue;
                ++keys;
                const QString name = QLatin1String(key.button);
                const QRectF window = PictureGen::keyWindow(*form, key, caps);
                const QRectF legend = PictureGen::keyLegend(*form, key, caps).boundingRect();
                const QRectF cap = PictureGen::capRect(*form, key, caps);

                // Drawn where the generator says: clear inside the window
                // but for the legend and its outline, the cap round it.
                const QRect inside = pixels(window).adjusted(2, 2, -2, -2);
                const QRect inkArea = pixels(legend).adjusted(-3, -3, 3, 3);
                int covered = 0, ink = 0;
                for (int y = inside.top(); y <= inside.bottom(); ++y) {
                    for (int x = inside.left(); x <= inside.right(); ++x) {
                        const int alpha = qAlpha(shown.pixel(x, y));
                        if (inkArea.contains(x, y))
                            ink += alpha >= 160;
                        else
                            covered += alpha > 16;
                    }
                }
                const QRect round = pixels(window).adjusted(-2, -2, 2, 2);
                int open = 0;
                const auto seeThrough = [&](int x, int y) { return qAlpha(shown.pixel(x, y)) < 240 ? 1 : 0; };
                for (int x = round.left(); x <= round.right(); ++x)
                    open += seeThrough(x, round.top()) + seeThrough(x, round.bottom());
                for (int y = round.top(); y <= round.bottom(); ++y)
                    open += seeThrough(round.left(), y) + seeThrough(round.right(), y);
                if (covered > 0 || open > 0 || (*key.legend && ink == 0))
                    failures << QStringLiteral("%1 drawn off its window (%2 covered, %3 open round it, %4 ink)")
                                    .arg(name).arg(covered).arg(open).arg(ink);

                // On its own frame and on no other.
                const QRectF inView = window.translated(at);
                if (!QRectF(frames.value(QLatin1String(key.frame))).contains(inView))
                    failures << name + QStringLiteral(" window off its frame");
                for (auto f = frames.cbegin(); f != frames.cend(); ++f) {
                    if (f.key() != QLatin1String(key.frame) && QRectF(f.value()).intersects(inView))
                        failures << name + QStringLiteral(" window over ") + f.key();
                }

                // A click anywhere on the cap clicks the key's button.
                const QRect w = pixels(inView), c = pixels(cap.translated(at));
                QVector<QPoint> points{
                    w.topLeft() + QPoint(1, 1), w.topRight() + QPoint(-1, 1), w.bottomLeft() + QPoint(1, -1),
                    w.bottomRight() - QPoint(1, 1), w.center(),
                    QPoint(c.center().x(), c.top() + 1), QPoint(c.center().x(), c.bottom() - 1),
                    QPoint(c.left() + 1, c.center().y()), QPoint(c.right() - 1, c.center().y()),
                    c.topLeft() + QPoint(2, 2), c.topRight() + QPoint(-2, 2), c.bottomLeft() + QPoint(2, -2),
                    c.bottomRight() - QPoint(2, 2),
                };
                if (*key.legend)
                    points << pixels(legend.translated(at)).center();
                auto *button = m_view->findChild<QToolButton *>(name);
                QVERIFY2(button, key.button);
                const QStringList expected = button->isEnabled() ? QStringList{name} : QStringList();
                for (const QPoint &p : points) {
                    clicked.clear();
                    clickAt(p);
                    if (clicked != expected)
                        failures << QStringLiteral("%1 at (%2, %3) clicks %4").arg(name).arg(p.x()).arg(p.y())
                                        .arg(clicked.join(QLatin1Char(' ')));
                }
            }
        }
        QVERIFY(keys >= int(model->form->keyCount) - 3);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.mid(0, 20).join(QStringLiteral("; "))));
    }

    // The GN71Y's LED frames lie right of its buttons: a click on a key's
    // window beside its button picks that key, on the coding page and for a
    // custom backlight slot alike.
    void gn71yWindowBesideItsButtonPicks()
    {
        makeView(Models[1]);
        QCOMPARE(Models[1].form, &ViewGeometry::GN71YForm);
        const int index = 37; // Q
        const ViewGeometry::KeyRow &q = ViewGeometry::GN71YKeys[index];
        QCOMPARE(QByteArray(q.button), QByteArray("btnQ"));
        const ViewGeometry::Rect f = ViewGeometry::frameInKeyContainer(ViewGeometry::GN71YForm, q);
        const QPoint beside(f.right() - 4, f.y + f.height / 2);
        QVERIFY(!QRect(q.buttonRect.x, q.buttonRect.y, q.buttonRect.width, q.buttonRect.height).contains(beside));

        MainWindow::sg_selectedMode = 3;
        clickAt(beside);
        QCOMPARE(FormCoding::m_legend, QStringLiteral("Q"));
        QCOMPARE(FormCoding::m_defaultScanCode, 20);

        MainWindow::sg_selectedMode = 2;
        FormBacklit::s_enableSelect = true;
        QSignalSpy picked(m_view, SIGNAL(sendSelectedKey(bool,SingleKey*)));
        clickAt(beside);
        QCOMPARE(picked.count(), 1);
        QCOMPARE(picked.at(0).at(0).toBool(), true);
        QCOMPARE(picked.at(0).at(1).value<SingleKey *>(), MainWindow::sg_keyboard->keys.at(index));
        QCOMPARE(FormKeyboardGN71Y::m_backlitList.at(index)->styleSheet(), FormBacklit::s_backlitColor);
        FormKeyboardGN71Y::clearBacklitColor();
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
