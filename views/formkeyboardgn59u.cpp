#include "views/formkeyboardgn59u.h"

#include "formkeyboardgn59u_lists.h"
#include "model/keyboard.h"
#include "views/geometry/gn59ugeometry.h"

#include <QLabel>
#include <QMovie>

FormKeyboardGN59u::FormKeyboardGN59u(QWidget *parent)
    : ColourTestKeyboardView(ViewProfiles::formKeyboardGN59u(), m_backlitList, parent),
      ui(std::make_unique<Ui::FormKeyboardGN59u>())
{
    ui->setupUi(this);
    buildView(ViewForms::viewWidgets(*ui), &Keyboard::CreateGN59uKeys, &m_movie);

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
    m_movie = new QMovie(this);
}

FormKeyboardGN59u::~FormKeyboardGN59u() = default;
