#include "views/keyboardviewengine.h"

#include "model/helperutils.h"
#include "model/keyboard.h"
#include "views/geometry/caseshape.h"
#include "state/sharedstate.h"
#include "views/keyboardview.h"

#include <QApplication>
#include <QEventLoop>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPointer>
#include <QPropertyAnimation>
#include <QTimer>
#include <QToolButton>

#include <utility>

namespace {
Q_LOGGING_CATEGORY(lcViews, "orvane.views")

const char *const CodingSelected = "codingSelected";

QString fill(const QString &colour)
{
    return QStringLiteral("background-color:%1;").arg(colour);
}

QString plain(const QString &colour)
{
    return QStringLiteral("background-color:%1").arg(colour);
}

void repolish(QWidget *widget)
{
    widget->setStyle(QApplication::style());
}

void mark(QToolButton *button, bool marked)
{
    button->setProperty(CodingSelected, marked ? QStringLiteral("true") : QStringLiteral("false"));
    repolish(button);
}
} // namespace

// What a running coding play shares with the engine: the play keeps its own
// reference, so it can see, after a wait, that the view is gone or that a
// newer preview has taken the overlay over.
struct KeyboardViewEngine::Session
{
    bool alive = true;
    quint64 generation = 0;
    struct Wait
    {
        QEventLoop *loop;
        bool play; // a coding play's wait, which a newer preview ends
    };
    QList<Wait> waits; // innermost last

    void endWaits(bool playsOnly)
    {
        for (const Wait &w : qAsConst(waits)) {
            if (w.play || !playsOnly)
                w.loop->quit();
        }
    }
};

namespace {

// Keeps an overlay label's mask on the keyboard's case wherever the
// previews move or size it, so that what it shows never reaches outside
// the case. A graphics effect paints past a widget's mask: the breathing
// fade's opacity effect gets the case as its opacity mask as well. Owned by
// the label.
class CaseClip : public QObject
{
public:
    CaseClip(QWidget *label, const QPainterPath &caseInView, QGraphicsOpacityEffect *fade = nullptr)
        : QObject(label), m_case(caseInView), m_region(caseInView.toFillPolygon().toPolygon()), m_fade(fade)
    {
        label->installEventFilter(this);
        apply(label);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
            apply(static_cast<QWidget *>(watched));
        return false;
    }

private:
    void apply(QWidget *label) const
    {
        QRegion visible = m_region.translated(-label->pos()) & QRegion(label->rect());
        // An empty region would remove the mask and show the whole label:
        // a label beside the case shows nothing.
        if (visible.isEmpty())
            visible = QRegion(-1, -1, 1, 1);
        label->setMask(visible);
        if (m_fade && !label->size().isEmpty()) {
            QImage mask(label->size(), QImage::Format_ARGB32_Premultiplied);
            mask.fill(Qt::transparent);
            QPainter p(&mask);
            p.fillPath(m_case.translated(-label->pos()), Qt::black);
            p.end();
            m_fade->setOpacityMask(QBrush(mask));
        }
    }

    QPainterPath m_case;
    QRegion m_region;
    QPointer<QGraphicsOpacityEffect> m_fade;
};

// A key's button reaches over the whole cap the picture draws round it: a
// press on the cap beside the button (on the key's LED frame or the cap's
// rim) lands on the front picture or the key container and comes here, and
// a release on the same cap clicks the button. A press on a button itself
// never comes here: the button takes it. Caps reach over no other key's
// button, frame or cap (views/geometry/keycaps.h). Owned by the container.
class CapReach : public QObject
{
public:
    CapReach(QWidget *keyContainer, const QList<QToolButton *> &buttons, const std::vector<QRect> &caps)
        : QObject(keyContainer)
    {
        for (int i = 0; i < buttons.size() && i < int(caps.size()); ++i) {
            if (!caps[std::size_t(i)].isNull())
                m_caps.append({caps[std::size_t(i)], buttons.at(i)});
        }
        keyContainer->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() != Qt::LeftButton)
                return false;
            m_pressed = buttonAt(mouse->pos());
            if (!m_pressed)
                return false;
            event->accept();
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() != Qt::LeftButton || !m_pressed)
                return false;
            const QPointer<QToolButton> pressed = std::exchange(m_pressed, nullptr);
            if (buttonAt(mouse->pos()) == pressed)
                pressed->click(); // a disabled button does nothing
            event->accept();
            return true;
        }
        default:
            return false;
        }
    }

private:
    QToolButton *buttonAt(const QPoint &pos) const
    {
        for (const Cap &cap : m_caps) {
            if (cap.rect.contains(pos))
                return cap.button;
        }
        return nullptr;
    }

    struct Cap
    {
        QRect rect;
        QPointer<QToolButton> button;
    };
    QVector<Cap> m_caps;
    QPointer<QToolButton> m_pressed;
};

// The case a pixel smaller on every side, so that the clip's rounding
// stays inside the case the pictures draw.
QPainterPath caseOutline(const QRect &rect, int radius)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(rect).adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    return path;
}

// What an unlit key window shows: a dark face inside the case, painted on
// the view itself before its children (so beneath every frame and overlay),
// so that white and every pale colour a frame or a preview gives a key
// stand out against it as a lit key does. Owned by the view.
class CaseBackdrop : public QObject
{
public:
    CaseBackdrop(QWidget *view, const QPainterPath &caseInView) : QObject(view), m_case(caseInView)
    {
        view->installEventFilter(this);
        view->update();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            QPainter p(static_cast<QWidget *>(watched));
            p.setRenderHint(QPainter::Antialiasing);
            p.fillPath(m_case, KeyboardViewEngine::unlitKeyColour());
        }
        return false;
    }

private:
    QPainterPath m_case;
};

} // namespace

KeyboardViewEngine::KeyboardViewEngine(const ViewProfiles::Profile &profile, QList<QFrame *> &classFrames)
    : m_profile(profile), m_classFrames(classFrames), m_session(std::make_shared<Session>())
{
}

KeyboardViewEngine::~KeyboardViewEngine()
{
    m_session->alive = false;
    m_session->endWaits(false);
    for (QFrame *frame : qAsConst(m_widgets.frames))
        m_classFrames.removeAll(frame);
    if (!m_opacityInstalled)
        delete m_opacityEffect;
}

void KeyboardViewEngine::build(const Widgets &widgets, Builder builder)
{
    m_widgets = widgets;
    // The key tables are written by index: the form's lists must be as long
    // as the profile says.
    if (m_widgets.buttons.size() != m_profile.keyCount || m_widgets.frames.size() != m_profile.keyCount)
        qCWarning(lcViews) << m_profile.className << "has" << m_widgets.buttons.size() << "buttons and"
                           << m_widgets.frames.size() << "frames for" << m_profile.keyCount << "keys";
    Q_ASSERT_X(m_widgets.buttons.size() == m_profile.keyCount && m_widgets.frames.size() == m_profile.keyCount,
               m_profile.className, "key lists of the wrong length");
    for (QToolButton *button : qAsConst(m_widgets.buttons))
        QObject::connect(button, SIGNAL(clicked()), m_widgets.view, SLOT(showDialogMacro()));

    if (SharedState::keyboard)
        (SharedState::keyboard->*builder)(m_widgets.buttons);
    else
        qCWarning(lcViews) << m_profile.className << "built without a key registry";

    for (const char *name : m_profile.unpickable) {
        QToolButton *button = m_widgets.keyContainer->findChild<QToolButton *>(QLatin1String(name));
        Q_ASSERT_X(button, m_profile.className, name);
        if (button)
            m_unpickable.append(button);
    }
    QToolButton *fn = m_widgets.keyContainer->findChild<QToolButton *>(QLatin1String(m_profile.fnButton));
    if (fn && (m_profile.fn == ViewProfiles::FnWiring::DisabledColourTest
               || m_profile.fn == ViewProfiles::FnWiring::Disabled))
        fn->setEnabled(false);

    for (QFrame *frame : qAsConst(m_widgets.frames))
        m_classFrames.append(frame);
    if (m_widgets.backPicture)
        m_widgets.backPicture->hide();
    m_widgets.keyContainer->move(0, 0);
    new CapReach(m_widgets.keyContainer, m_widgets.buttons, m_profile.keyCaps);
    if (m_widgets.lbBack) {
        m_widgets.lbBack->move(m_profile.backdropAt);
        m_widgets.lbBack->lower();
    }
}

void KeyboardViewEngine::attachPreview(QTimer *timer, QPropertyAnimation *animation,
                                       QGraphicsOpacityEffect *opacityEffect, QMovie **keptMovie)
{
    m_timer = timer;
    m_animation = animation;
    m_opacityEffect = opacityEffect;
    // The profile decides whether the movie is kept; a kept-movie view
    // hands its movie member over.
    const bool kept = m_profile.movie == ViewProfiles::MoviePolicy::KeptMovie;
    Q_ASSERT_X(kept == (keptMovie != nullptr), m_profile.className, "movie member and profile disagree");
    m_keptMovie = kept ? (keptMovie ? keptMovie : &m_ownKeptMovie) : nullptr;
    if (!m_profile.caseRect.isNull()) {
        const QPainterPath keyboard = caseOutline(m_profile.caseRect, m_profile.caseRadius);
        new CaseClip(m_widgets.lbImage, keyboard, m_opacityEffect);
        new CaseClip(m_widgets.lbMask, keyboard);
        new CaseBackdrop(m_widgets.view, keyboard);
    }
    // The one blink handler: every tick toggles once, in the latest colour.
    QObject::connect(m_timer, &QTimer::timeout, m_widgets.view, [this] { blinkTick(); });

    if (m_profile.fn == ViewProfiles::FnWiring::DisabledColourTest) {
        QToolButton *fn = m_widgets.keyContainer->findChild<QToolButton *>(QLatin1String(m_profile.fnButton));
        if (fn)
            QObject::connect(fn, SIGNAL(clicked(bool)), m_widgets.view, SLOT(testColorChange()));
    }
}

// ---- Picking ---------------------------------------------------------------

void KeyboardViewEngine::pick(QObject *sender)
{
    const int mode = SharedState::selectedMode;
    const bool coding = mode == 3;
    const bool backlit = mode == 2 && SharedState::backlitSelect;
    if (!coding && !backlit)
        return;
    QToolButton *clicked = qobject_cast<QToolButton *>(sender);
    if (!clicked || m_unpickable.contains(clicked))
        return;
    Keyboard *keyboard = SharedState::keyboard;
    if (!keyboard)
        return;

    if (coding)
        SharedState::codingLegend = clicked->text();

    const int walked = qMin(m_profile.walkCount, keyboard->keys.size());
    for (int i = 0; i < walked; ++i) {
        SingleKey *key = keyboard->keys.at(i);
        QToolButton *button = key->button;
        if (!button)
            continue;
        if (button != clicked) {
            mark(button, false);
            continue;
        }
        if (coding) {
            mark(button, true);
            SharedState::codingScanCode = key->scanCode;
            continue;
        }
        QFrame *frame = m_classFrames.value(i);
        if (frame) {
            const QString &chosen = SharedState::backlitColor;
            const QString current = frame->styleSheet();
            if (m_profile.pickDebug)
                qCDebug(lcViews) << "s_backlitCode:" << chosen << "m_backlitList:" << current;
            const bool lightUp = current.isEmpty() || !current.contains(chosen);
            const bool emitFirst = !lightUp && m_profile.unpickEmitsFirst;
            if (emitFirst)
                emit m_widgets.view->sendSelectedKey(false, key);
            frame->setStyleSheet(lightUp ? chosen : QString());
            if (!emitFirst)
                emit m_widgets.view->sendSelectedKey(lightUp, key);
        }
        mark(button, true);
    }
}

void KeyboardViewEngine::updateMacroStatus(const QString &caption, bool marked)
{
    Keyboard *keyboard = SharedState::keyboard;
    if (!keyboard)
        return;
    QPalette palette;
    palette.setBrush(QPalette::All, QPalette::Button, QBrush(QColor(255, 0, 0, 80)));
    for (SingleKey *key : qAsConst(keyboard->keys)) {
        QToolButton *button = key->button;
        if (!button || button->text() != caption)
            continue;
        if (marked) {
            button->setPalette(palette);
            button->setAutoFillBackground(true);
        } else {
            button->setAutoFillBackground(false);
        }
        return;
    }
}

// ---- Statics ---------------------------------------------------------------

void KeyboardViewEngine::clearCodeMask()
{
    if (!SharedState::keyboard)
        return;
    for (SingleKey *key : qAsConst(SharedState::keyboard->keys)) {
        QToolButton *button = key->button;
        if (!button)
            continue;
        button->setAutoFillBackground(false);
        mark(button, false);
    }
}

void KeyboardViewEngine::clearFrames(const QList<QFrame *> &frames)
{
    for (QFrame *frame : frames)
        frame->setStyleSheet(QString());
}

void KeyboardViewEngine::lightFrame(const QList<QFrame *> &frames, int index, const QString &styleSheet)
{
    if (index < 0 || index >= frames.size()) {
        qCDebug(lcViews) << "no LED frame at index" << index;
        return;
    }
    frames.at(index)->setStyleSheet(styleSheet);
}

QColor KeyboardViewEngine::unlitKeyColour()
{
    return QColor(QRgb(ViewGeometry::UnlitKeyRgb));
}

const QString &KeyboardViewEngine::rainbowStyle()
{
    static const QString style = QStringLiteral(
        "background-color:qradialgradient(spread:repeat, cx:0.5, cy:0.5, radius:0.5, fx:0.5, fy:0.5, "
        "stop:0 rgba(255, 0, 0, 255), stop:0.166 rgba(255, 255, 0, 255), stop:0.333 rgba(0, 255, 0, 255), "
        "stop:0.5 rgba(0, 255, 255, 255), stop:0.666 rgba(0, 0, 255, 255), stop:0.833 rgba(255, 0, 255, 255), "
        "stop:1 rgba(255, 0, 0, 255))");
    return style;
}

// ---- Shared preview pieces -------------------------------------------------

void KeyboardViewEngine::supersede()
{
    ++m_session->generation;
    m_session->endWaits(true);
}

void KeyboardViewEngine::stopAnimations()
{
    m_animation->stop();
    m_opacityEffect->setOpacity(1.0);
    if (m_timer->isActive())
        m_timer->stop();
}

void KeyboardViewEngine::releaseMovie()
{
    if (!m_movie)
        return;
    if (m_widgets.lbImage->movie() == m_movie)
        m_widgets.lbImage->setMovie(nullptr);
    m_movie->stop();
    if (m_keptMovie)
        return; // a kept movie lives as long as the view
    delete m_movie.data();
}

void KeyboardViewEngine::clearImage()
{
    releaseMovie();
    m_widgets.lbImage->clear();
    m_widgets.lbImage->setStyleSheet(QString());
}

void KeyboardViewEngine::clearMask()
{
    m_widgets.lbMask->clear();
    m_widgets.lbMask->setStyleSheet(QString());
}

void KeyboardViewEngine::playPicture(const ViewProfiles::PictureRule &rule, int effect, const QString &colour,
                                     bool coding)
{
    if (!rule.imageRect.isNull())
        m_widgets.lbImage->setGeometry(rule.imageRect);
    if (rule.colourLayer) {
        m_widgets.lbMask->setGeometry(rule.maskRect);
        m_widgets.lbMask->setStyleSheet(plain(colour));
        m_widgets.lbMask->lower();
        if (rule.lowerBackdrop && m_widgets.lbBack)
            m_widgets.lbBack->lower();
    }
    QString path = QString::fromLatin1(rule.picture);
    if (path.contains(QLatin1String("%1")))
        path = path.arg(effect);
    if (coding && m_profile.codingNamePattern)
        qCDebug(lcViews) << "name:" << QString::fromLatin1(m_profile.codingNamePattern).arg(effect);

    QMovie *movie = nullptr;
    if (m_keptMovie && rule.keepsMovie && *m_keptMovie) {
        movie = *m_keptMovie;
        movie->stop();
        movie->setFileName(path);
    } else {
        // A movie of its own; the one before is released (a kept movie is
        // replaced and released as well, once: it is usually the one on the
        // overlay too).
        QMovie *previous = m_movie.data();
        if (m_keptMovie) {
            if (*m_keptMovie != previous)
                delete *m_keptMovie;
            *m_keptMovie = nullptr;
        }
        if (previous) {
            if (m_widgets.lbImage->movie() == previous)
                m_widgets.lbImage->setMovie(nullptr);
            delete previous;
        }
        movie = new QMovie(path, QByteArray(), m_widgets.view);
        if (m_keptMovie)
            *m_keptMovie = movie;
    }
    m_movie = movie;
    m_widgets.lbImage->setMovie(movie);
    movie->start();
}

// ---- Backlight preview -----------------------------------------------------

void KeyboardViewEngine::backlitPreview(bool action, int effectIndex, const QString &colour)
{
    supersede();
    stopAnimations();
    releaseMovie();
    if (m_profile.showOverlayOnStop)
        m_widgets.lbImage->show();

    if (!action) {
        clearImage();
        clearMask();
        return;
    }

    m_widgets.lbImage->setGeometry(m_profile.previewRect);
    switch (effectIndex) {
    case 0:
        clearImage();
        break;
    case 1:
        m_widgets.lbImage->setStyleSheet(fill(colour));
        break;
    case 2:
        displayBlinkingEffect(colour);
        break;
    case 3:
        displayBreathingEffect(colour);
        break;
    default:
        playPicture(ViewProfiles::pictureRule(m_profile.backlitPictures, effectIndex), effectIndex, colour, false);
        break;
    }
}

void KeyboardViewEngine::displayBlinkingEffect(const QString &colour)
{
    m_blinkColour = colour;
    if (m_profile.blink == ViewProfiles::BlinkForm::VisibilityToggle)
        qCDebug(lcViews).nospace() << "isactivited:" << m_timer->isActive() << ",timerId:" << m_timer->timerId();
    m_timer->stop();
    m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setInterval(1000);
    if (m_profile.blink == ViewProfiles::BlinkForm::VisibilityToggle)
        m_widgets.lbImage->setStyleSheet(plain(colour));
    m_timer->start();
}

void KeyboardViewEngine::blinkTick()
{
    QLabel *image = m_widgets.lbImage;
    if (m_profile.blink == ViewProfiles::BlinkForm::VisibilityToggle) {
        qCDebug(lcViews).nospace() << "connect isactivited:" << m_timer->isActive() << ",timerId:" << m_timer->timerId();
        image->setVisible(image->isHidden());
        return;
    }
    if (!image->styleSheet().isEmpty()) {
        qCDebug(lcViews) << "hide:" << image->styleSheet();
        image->setStyleSheet(QString());
    } else {
        image->setStyleSheet(fill(m_blinkColour));
        qCDebug(lcViews) << "show:" << image->styleSheet();
    }
}

void KeyboardViewEngine::displayBreathingEffect(const QString &colour)
{
    QLabel *image = m_widgets.lbImage;
    image->setStyleSheet(plain(colour));
    if (!m_opacityInstalled) {
        image->setGraphicsEffect(m_opacityEffect);
        m_opacityInstalled = true;
    }
    m_animation->setTargetObject(m_opacityEffect);
    m_animation->setPropertyName("opacity");
    m_animation->setDuration(1500);
    m_animation->setStartValue(1.0);
    m_animation->setEndValue(0.0);
    m_animation->setLoopCount(-1);
    m_animation->start();
}

// ---- Coding preview --------------------------------------------------------

bool KeyboardViewEngine::wait(const std::shared_ptr<Session> &session, int ms, bool play)
{
    if (ms <= 0)
        return true;
    // Neither the loop nor the timer belongs to the view: both outlive it
    // when the view is destroyed inside the wait.
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    session->waits.append({&loop, play});
    deadline.start(ms);
    loop.exec(QEventLoop::AllEvents);
    for (int i = session->waits.size() - 1; i >= 0; --i) {
        if (session->waits.at(i).loop == &loop) {
            session->waits.removeAt(i);
            break;
        }
    }
    // Ended before its time: the view went, a newer preview came or the
    // application is quitting.
    return !deadline.isActive() && session->alive;
}

void KeyboardViewEngine::codingReset()
{
    QLabel *image = m_widgets.lbImage;
    image->setGeometry(m_profile.codingBase);
    clearImage();
    image->show();
    clearMask();
    stopAnimations();
    clearCodeMask();
    clearFrames(m_classFrames);
}

void KeyboardViewEngine::codingBlank()
{
    clearImage();
    clearMask();
    stopAnimations();
    clearCodeMask();
    clearFrames(m_classFrames);
    // A blink of the visibility form may have hidden the overlay.
    m_widgets.lbImage->show();
}

void KeyboardViewEngine::codingPreview(int n)
{
    supersede();
    const std::shared_ptr<Session> session = m_session;
    const quint64 generation = session->generation;

    codingReset();
    Keyboard *keyboard = SharedState::keyboard;
    if (!keyboard || n < 0 || n >= Keyboard::SlotCount)
        return;

    // A copy: edits of the slot during a wait do not reach this play.
    const QList<LedCode> steps = keyboard->codingLists[std::size_t(n)];
    for (const LedCode &step : steps) {
        switch (step.type) {
        case LedCode::Wait:
            if (!wait(session, step.waitMs, true) || session->generation != generation)
                return; // superseded or gone: nothing more is drawn
            codingBlank();
            break;
        case LedCode::AllKeys:
            allKeysStep(step);
            break;
        case LedCode::OneKey:
            oneKeyStep(step);
            break;
        default:
            break;
        }
    }
}

void KeyboardViewEngine::allKeysStep(const LedCode &step)
{
    const QString colour = HelperUtils::convertRGBtoHex(QColor(step.red, step.green, step.blue));
    clearCodeMask();
    clearFrames(m_classFrames);
    if (m_keptMovie && *m_keptMovie)
        (*m_keptMovie)->stop();
    if (!m_profile.allKeysStepRect.isNull())
        m_widgets.lbImage->setGeometry(m_profile.allKeysStepRect);
    const int effect = step.effect;
    switch (effect) {
    case 0:
        clearImage();
        break;
    case 1:
        m_widgets.lbImage->setStyleSheet(fill(colour));
        qCDebug(lcViews) << "color:" << colour;
        qCDebug(lcViews) << "lbImage.stylesheet:" << m_widgets.lbImage->styleSheet();
        break;
    case 2:
        displayBlinkingEffect(colour);
        break;
    case 3:
        displayBreathingEffect(colour);
        break;
    default:
        playPicture(ViewProfiles::pictureRule(m_profile.codingPictures, effect), effect, colour, true);
        break;
    }
}

void KeyboardViewEngine::oneKeyStep(const LedCode &step)
{
    Keyboard *keyboard = SharedState::keyboard;
    SingleKey *key = keyboard->keyByScanCode(step.scanCode);
    if (!key)
        return;
    const QString colour = HelperUtils::convertRGBtoHex(QColor(step.red, step.green, step.blue));
    const int index = keyboard->keys.indexOf(key);
    switch (step.effect) {
    case 5:
        playPicture(m_profile.laser, step.effect, colour, false);
        break;
    case 6:
        playPicture(m_profile.explosion, step.effect, colour, false);
        break;
    case 4:
        lightFrame(m_classFrames, index, rainbowStyle());
        break;
    default:
        lightFrame(m_classFrames, index, plain(colour));
        break;
    }
}

// ---- Colour test -----------------------------------------------------------

void KeyboardViewEngine::testColorChange()
{
    const std::shared_ptr<Session> session = m_session;
    QLabel *image = m_widgets.lbImage;
    image->move(5, 5);
    const char *const colours[] = {"red", "green", "blue", "yellow", "pink"};
    for (const char *name : colours) {
        image->setStyleSheet(plain(QLatin1String(name)));
        qCDebug(lcViews) << "background:" << image->styleSheet();
        wait(session, 1000, false);
        if (!session->alive)
            return;
    }
}
