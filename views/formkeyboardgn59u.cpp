#include "views/formkeyboardgn59u.h"

#include "formkeyboardgn59u_lists.h"
#include "model/keyboard.h"
#include "views/geometry/gn59ugeometry.h"
#include "views/keyboardviewengine.h"
#include "views/viewprofile.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMovie>
#include <QPropertyAnimation>
#include <QTimer>

QList<QFrame *> FormKeyboardGN59u::m_backlitList;

FormKeyboardGN59u::FormKeyboardGN59u(QWidget *parent)
    : QWidget(parent), ui(new Ui::FormKeyboardGN59u),
      m_engine(std::make_unique<KeyboardViewEngine>(ViewProfiles::formKeyboardGN59u(), m_backlitList))
{
    ui->setupUi(this);

    KeyboardViewEngine::Widgets widgets;
    widgets.view = this;
    widgets.keyContainer = ui->widgetKeyboard;
    widgets.backPicture = ui->lbKeyboard;
    widgets.lbImage = ui->lbImage;
    widgets.lbMask = ui->lbMask;
    widgets.buttons = ViewForms::keyButtons(*ui);
    widgets.frames = ViewForms::ledFrames(*ui);
    m_engine->build(widgets, &Keyboard::CreateGN59uKeys);

    // M1 to M3 have their frames right of the picture: a small picture of
    // their own gives them caps there, its filled twin beneath the frames
    // and its clear-windowed one over them (beneath the key buttons).
    const ViewGeometry::Rect side = ViewGeometry::GN59uSideForm.pictureRect;
    const QRect sideRect(side.x, side.y, side.width, side.height);
    // Each goes right above its layer's own picture, which stays first.
    const auto sideLabel = [&](QLabel *layerPicture, const char *name, const char *picture) {
        QWidget *layer = layerPicture->parentWidget();
        auto *label = new QLabel(layer);
        label->setObjectName(QLatin1String(name));
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setGeometry(sideRect.translated(-layer->mapTo(this, QPoint(0, 0))));
        label->setStyleSheet(QStringLiteral("border-image: url(%1);").arg(QLatin1String(picture)));
        label->stackUnder(layerPicture);
        layerPicture->lower();
        label->show();
    };
    sideLabel(ui->lbKeyboard, "lbSideKeysBack", ViewGeometry::GN59uSideForm.backPicture);
    sideLabel(ui->label, "lbSideKeys", ViewGeometry::GN59uSideForm.frontPicture);

    m_timer = new QTimer(this);
    m_animation = new QPropertyAnimation(ui->lbImage);
    m_opacityEffect = new QGraphicsOpacityEffect;
    m_engine->attachPreview(m_timer, m_animation, m_opacityEffect, &m_movie);
    m_engine->setPickSignal([this](bool action, SingleKey *key) { emit sendSelectedKey(action, key); });
    m_movie = new QMovie(this);
}

FormKeyboardGN59u::~FormKeyboardGN59u()
{
    m_engine.reset();
    delete ui;
}

void FormKeyboardGN59u::clearCodeMask()
{
    KeyboardViewEngine::clearCodeMask();
}

void FormKeyboardGN59u::clearBacklitColor()
{
    KeyboardViewEngine::clearFrames(m_backlitList);
}

void FormKeyboardGN59u::changeKeyboardColor(int index, QString styleSheet)
{
    KeyboardViewEngine::lightFrame(m_backlitList, index, styleSheet);
}

void FormKeyboardGN59u::showDialogMacro()
{
    m_engine->pick(sender());
}

void FormKeyboardGN59u::updateMacroStatus(QString caption, bool marked)
{
    m_engine->updateMacroStatus(caption, marked);
}

void FormKeyboardGN59u::receivedEffectOfBacklit(bool action, int effectIndex, QString colorStr)
{
    m_engine->backlitPreview(action, effectIndex, colorStr);
}

void FormKeyboardGN59u::receivedEffectOfCoding(int n)
{
    // May return after this view was destroyed inside a wait: touch nothing
    // afterwards.
    m_engine->codingPreview(n);
}

void FormKeyboardGN59u::displayBlinkingEffect(QString colour)
{
    m_engine->displayBlinkingEffect(colour);
}

void FormKeyboardGN59u::displayBreathingEffect(QString colour)
{
    m_engine->displayBreathingEffect(colour);
}

void FormKeyboardGN59u::testColorChange()
{
    // May return after this view was destroyed inside a wait.
    m_engine->testColorChange();
}
