/*
 * Builds the picture-only keyboard views and records their keys in the shared key registry. Each
 * view's designer form is a PictureOnly::Form that reads its size, label rectangle and picture
 * from the geometry row found by its class name, so one class name ties together the row, the
 * translation context and the object name. Each view constructor runs setupUi first, then passes a
 * Keyboard member function to fillRegistry, which calls it on SharedState::keyboard; K71 and K42
 * skip this step. FormKeyboard96Back builds its own green form by hand instead of from a row.
 */
#include "views/pictureonlyviews.h"

#include "model/keyboard.h"
#include "state/sharedstate.h"
#include "views/geometry/pictureonlygeometry.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLoggingCategory>
#include <QMetaObject>

namespace {
Q_LOGGING_CATEGORY(lcPictureViews, "orvane.views")

using Table = void (Keyboard::*)();

// The last step of a view's construction, once its picture exists.
void fillRegistry(const char *className, Table table)
{
    // The table is a no-argument Keyboard member called on the shared registry. With no registry,
    // the table is skipped, a warning naming the class is logged and construction goes on.
    if (SharedState::keyboard)
        (SharedState::keyboard->*table)();
    else
        qCWarning(lcPictureViews) << className << "built without a key registry";
}

// Each class translates the same source text "Form" in its own context, so a translation can give
// every view its own window title.
QString formTitle(const char *context)
{
    return QCoreApplication::translate(context, "Form");
}
} // namespace

namespace PictureOnly {

void Form::setupUi(QWidget *form)
{
    const ViewGeometry::PictureView *row = ViewGeometry::pictureView(m_className);
    // Every class name passed to Form needs a row in the geometry table; the assertion checks this
    // only in debug builds, before row is dereferenced below.
    Q_ASSERT_X(row, "PictureOnly::Form", m_className);
    // A name the caller has already set on the form is kept.
    if (form->objectName().isEmpty())
        form->setObjectName(QString::fromLatin1(m_className));
    form->resize(row->formWidth, row->formHeight);
    // Rows flagged with emptyFormStyle reset the form's own style sheet to empty.
    if (row->emptyFormStyle)
        form->setStyleSheet(QString());
    label = new QLabel(form);
    label->setObjectName(QStringLiteral("label"));
    label->setGeometry(row->label.x, row->label.y, row->label.width, row->label.height);
    // The border-image stretches the row's picture over the whole label rectangle, whatever the
    // picture's own size.
    label->setStyleSheet(QStringLiteral("border-image: url(%1);").arg(QString::fromLatin1(row->picture)));
    retranslateUi(form);
    QMetaObject::connectSlotsByName(form);
}

void Form::retranslateUi(QWidget *form)
{
    form->setWindowTitle(formTitle(m_className));
    // Empty text leaves only the border-image picture visible.
    label->setText(QString());
}

} // namespace PictureOnly

// setupUi must run before fillRegistry. The Ui object is created here and deleted in the
// destructor; the label it makes is a child of this widget, so Qt deletes it with the widget, not
// with the Ui object.
FormKeyboardV35::FormKeyboardV35(QWidget *parent) : QWidget(parent), ui(new Ui_FormKeyboardV35)
{
    ui->setupUi(this);
    fillRegistry("FormKeyboardV35", &Keyboard::CreateV35Keys);
}

FormKeyboardV35::~FormKeyboardV35()
{
    delete ui;
}

FormKeyboardV71::FormKeyboardV71(QWidget *parent) : QWidget(parent), ui(new Ui_FormKeyboardV71)
{
    ui->setupUi(this);
    fillRegistry("FormKeyboardV71", &Keyboard::CreateV71Keys);
}

FormKeyboardV71::~FormKeyboardV71()
{
    delete ui;
}

FormKeyboardV325::FormKeyboardV325(QWidget *parent) : QWidget(parent), ui(new Ui_FormKeyboardV325)
{
    ui->setupUi(this);
    fillRegistry("FormKeyboardV325", &Keyboard::CreateV325Keys);
}

FormKeyboardV325::~FormKeyboardV325()
{
    delete ui;
}

FormKeyboardQ325::FormKeyboardQ325(QWidget *parent) : QWidget(parent), ui(new Ui_FormKeyboardQ325)
{
    ui->setupUi(this);
    fillRegistry("FormKeyboardQ325", &Keyboard::CreateQ325Keys);
}

FormKeyboardQ325::~FormKeyboardQ325()
{
    delete ui;
}

FormKeyboardQ325A::FormKeyboardQ325A(QWidget *parent) : QWidget(parent), ui(new Ui_FormKeyboardQ325A)
{
    ui->setupUi(this);
    fillRegistry("FormKeyboardQ325A", &Keyboard::CreateQ325Keys);
}

FormKeyboardQ325A::~FormKeyboardQ325A()
{
    delete ui;
}

// Nothing calls fillRegistry here, so building this view leaves the key registry as it was.
FormKeyboardK71::FormKeyboardK71(QWidget *parent) : QWidget(parent), ui(new Ui_FormKeyboardK71)
{
    ui->setupUi(this);
}

FormKeyboardK71::~FormKeyboardK71()
{
    delete ui;
}

// Like K71, this view fills no key registry.
FormKeyboardK42::FormKeyboardK42(QWidget *parent) : QWidget(parent), ui(new Ui_FormKeyboardK42)
{
    ui->setupUi(this);
}

FormKeyboardK42::~FormKeyboardK42()
{
    delete ui;
}

FormKeyboardQ53A::FormKeyboardQ53A(QWidget *parent) : QWidget(parent), ui(new Ui_FormKeyboardQ53A)
{
    ui->setupUi(this);
    fillRegistry("FormKeyboardQ53A", &Keyboard::CreateQ53AKeys);
}

FormKeyboardQ53A::~FormKeyboardQ53A()
{
    delete ui;
}

FormKeyboardT325A::FormKeyboardT325A(QWidget *parent) : QWidget(parent), ui(new Ui_FormKeyboardT325A)
{
    ui->setupUi(this);
    fillRegistry("FormKeyboardT325A", &Keyboard::CreateT325AKeys);
}

FormKeyboardT325A::~FormKeyboardT325A()
{
    delete ui;
}

FormKeyboardT325::FormKeyboardT325(QWidget *parent) : QWidget(parent), ui(new Ui_FormKeyboardT325)
{
    ui->setupUi(this);
    fillRegistry("FormKeyboardT325", &Keyboard::CreateT325Keys);
}

FormKeyboardT325::~FormKeyboardT325()
{
    delete ui;
}

FormKeyboardT35::FormKeyboardT35(QWidget *parent) : QWidget(parent), ui(new Ui_FormKeyboardT35)
{
    ui->setupUi(this);
    fillRegistry("FormKeyboardT35", &Keyboard::CreateT35Keys);
}

FormKeyboardT35::~FormKeyboardT35()
{
    delete ui;
}

FormKeyboardT71::FormKeyboardT71(QWidget *parent) : QWidget(parent), ui(new Ui_FormKeyboardT71)
{
    ui->setupUi(this);
    fillRegistry("FormKeyboardT71", &Keyboard::CreateT71Keys);
}

FormKeyboardT71::~FormKeyboardT71()
{
    delete ui;
}

FormKeyboardQ53J::FormKeyboardQ53J(QWidget *parent) : QWidget(parent), ui(new Ui_FormKeyboardQ53J)
{
    ui->setupUi(this);
    fillRegistry("FormKeyboardQ53J", &Keyboard::CreateQ53JKeys);
}

FormKeyboardQ53J::~FormKeyboardQ53J()
{
    delete ui;
}

FormKeyboardQ31::FormKeyboardQ31(QWidget *parent) : QWidget(parent), ui(new Ui_FormKeyboardQ31)
{
    ui->setupUi(this);
    fillRegistry("FormKeyboardQ31", &Keyboard::CreateQ31Keys);
}

FormKeyboardQ31::~FormKeyboardQ31()
{
    delete ui;
}

FormKeyboardT325u::FormKeyboardT325u(QWidget *parent) : QWidget(parent), ui(new Ui_FormKeyboardT325u)
{
    ui->setupUi(this);
    fillRegistry("FormKeyboardT325u", &Keyboard::CreateT325uKes);
}

FormKeyboardT325u::~FormKeyboardT325u()
{
    delete ui;
}

void Ui_FormKeyboard96Back::setupUi(QWidget *form)
{
    if (form->objectName().isEmpty())
        form->setObjectName(QStringLiteral("FormKeyboard96Back"));
    form->resize(1073, 391);
    form->setStyleSheet(QStringLiteral("background-color: rgb(0, 255, 0);"));
    lbKeyboard = new QLabel(form);
    lbKeyboard->setObjectName(QStringLiteral("lbKeyboard"));
    lbKeyboard->setGeometry(-4, 0, 1081, 391);
    lbKeyboard->setStyleSheet(QStringLiteral("border-image: url(:/images/W71Y-US.png);"));
    // widget_5 sits at x 240 and widget_4 at x 290; all five are 31 by 41 at y 100.
    const struct
    {
        QWidget **widget;
        const char *name;
        int x;
    } spots[] = {
        {&widget_1, "widget_1", 80}, {&widget_2, "widget_2", 130}, {&widget_3, "widget_3", 190},
        {&widget_5, "widget_5", 240}, {&widget_4, "widget_4", 290},
    };
    // Each new widget is stored through its member pointer, so ui exposes it by name.
    for (const auto &s : spots) {
        *s.widget = new QWidget(form);
        (*s.widget)->setObjectName(QLatin1String(s.name));
        (*s.widget)->setGeometry(s.x, 100, 31, 41);
    }
    retranslateUi(form);
    QMetaObject::connectSlotsByName(form);
}

void Ui_FormKeyboard96Back::retranslateUi(QWidget *form)
{
    form->setWindowTitle(formTitle("FormKeyboard96Back"));
    lbKeyboard->setText(QString());
}

FormKeyboard96Back::FormKeyboard96Back(QWidget *parent) : QWidget(parent), ui(new Ui_FormKeyboard96Back)
{
    ui->setupUi(this);
    // A widget class of its own paints its style-sheet background only
    // with a styled background, also when embedded in a parent.
    setAttribute(Qt::WA_StyledBackground, true);
    // Hiding the label leaves only the green background and the five empty widgets on show.
    ui->lbKeyboard->hide();
}

FormKeyboard96Back::~FormKeyboard96Back()
{
    delete ui;
}
