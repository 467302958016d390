// The picture-only keyboard views: a still picture of the model in one
// label, and nothing to click. All fifteen share one design; what differs
// (form size, label rectangle, picture, key table) is a row of
// views/geometry/pictureonlygeometry.h. Building a view fills the key
// registry (MainWindow::sg_keyboard) with the model's keys, without buttons,
// except for K42 and K71, which have no key table.
//
// FormKeyboard96Back is a spare form of the same make that no model selects.
#pragma once

#include <QWidget>

class QLabel;

namespace PictureOnly {

// The designer form of a picture-only view: one label whose style sheet
// stretches the model's picture over its rectangle.
class Form
{
public:
    QLabel *label = nullptr;

    // Names, sizes and fills `form` after its class's row; the window title
    // is translated in the class's context.
    void setupUi(QWidget *form);
    void retranslateUi(QWidget *form);

protected:
    explicit Form(const char *className) : m_className(className) {}

private:
    const char *m_className;
};

} // namespace PictureOnly

class Ui_FormKeyboardV35 : public PictureOnly::Form
{
public:
    Ui_FormKeyboardV35() : Form("FormKeyboardV35") {}
};

class Ui_FormKeyboardV71 : public PictureOnly::Form
{
public:
    Ui_FormKeyboardV71() : Form("FormKeyboardV71") {}
};

class Ui_FormKeyboardV325 : public PictureOnly::Form
{
public:
    Ui_FormKeyboardV325() : Form("FormKeyboardV325") {}
};

class Ui_FormKeyboardQ325 : public PictureOnly::Form
{
public:
    Ui_FormKeyboardQ325() : Form("FormKeyboardQ325") {}
};

class Ui_FormKeyboardQ325A : public PictureOnly::Form
{
public:
    Ui_FormKeyboardQ325A() : Form("FormKeyboardQ325A") {}
};

class Ui_FormKeyboardK71 : public PictureOnly::Form
{
public:
    Ui_FormKeyboardK71() : Form("FormKeyboardK71") {}
};

class Ui_FormKeyboardK42 : public PictureOnly::Form
{
public:
    Ui_FormKeyboardK42() : Form("FormKeyboardK42") {}
};

class Ui_FormKeyboardQ53A : public PictureOnly::Form
{
public:
    Ui_FormKeyboardQ53A() : Form("FormKeyboardQ53A") {}
};

class Ui_FormKeyboardT325A : public PictureOnly::Form
{
public:
    Ui_FormKeyboardT325A() : Form("FormKeyboardT325A") {}
};

class Ui_FormKeyboardT325 : public PictureOnly::Form
{
public:
    Ui_FormKeyboardT325() : Form("FormKeyboardT325") {}
};

class Ui_FormKeyboardT35 : public PictureOnly::Form
{
public:
    Ui_FormKeyboardT35() : Form("FormKeyboardT35") {}
};

class Ui_FormKeyboardT71 : public PictureOnly::Form
{
public:
    Ui_FormKeyboardT71() : Form("FormKeyboardT71") {}
};

class Ui_FormKeyboardQ53J : public PictureOnly::Form
{
public:
    Ui_FormKeyboardQ53J() : Form("FormKeyboardQ53J") {}
};

class Ui_FormKeyboardQ31 : public PictureOnly::Form
{
public:
    Ui_FormKeyboardQ31() : Form("FormKeyboardQ31") {}
};

class Ui_FormKeyboardT325u : public PictureOnly::Form
{
public:
    Ui_FormKeyboardT325u() : Form("FormKeyboardT325u") {}
};

class FormKeyboardV35 : public QWidget
{
    Q_OBJECT

public:
    explicit FormKeyboardV35(QWidget *parent = nullptr);
    ~FormKeyboardV35() override;

private:
    Ui_FormKeyboardV35 *ui;
};

class FormKeyboardV71 : public QWidget
{
    Q_OBJECT

public:
    explicit FormKeyboardV71(QWidget *parent = nullptr);
    ~FormKeyboardV71() override;

private:
    Ui_FormKeyboardV71 *ui;
};

class FormKeyboardV325 : public QWidget
{
    Q_OBJECT

public:
    explicit FormKeyboardV325(QWidget *parent = nullptr);
    ~FormKeyboardV325() override;

private:
    Ui_FormKeyboardV325 *ui;
};

class FormKeyboardQ325 : public QWidget
{
    Q_OBJECT

public:
    explicit FormKeyboardQ325(QWidget *parent = nullptr);
    ~FormKeyboardQ325() override;

private:
    Ui_FormKeyboardQ325 *ui;
};

class FormKeyboardQ325A : public QWidget
{
    Q_OBJECT

public:
    explicit FormKeyboardQ325A(QWidget *parent = nullptr);
    ~FormKeyboardQ325A() override;

private:
    Ui_FormKeyboardQ325A *ui;
};

class FormKeyboardK71 : public QWidget
{
    Q_OBJECT

public:
    explicit FormKeyboardK71(QWidget *parent = nullptr);
    ~FormKeyboardK71() override;

private:
    Ui_FormKeyboardK71 *ui;
};

class FormKeyboardK42 : public QWidget
{
    Q_OBJECT

public:
    explicit FormKeyboardK42(QWidget *parent = nullptr);
    ~FormKeyboardK42() override;

private:
    Ui_FormKeyboardK42 *ui;
};

class FormKeyboardQ53A : public QWidget
{
    Q_OBJECT

public:
    explicit FormKeyboardQ53A(QWidget *parent = nullptr);
    ~FormKeyboardQ53A() override;

private:
    Ui_FormKeyboardQ53A *ui;
};

class FormKeyboardT325A : public QWidget
{
    Q_OBJECT

public:
    explicit FormKeyboardT325A(QWidget *parent = nullptr);
    ~FormKeyboardT325A() override;

private:
    Ui_FormKeyboardT325A *ui;
};

class FormKeyboardT325 : public QWidget
{
    Q_OBJECT

public:
    explicit FormKeyboardT325(QWidget *parent = nullptr);
    ~FormKeyboardT325() override;

private:
    Ui_FormKeyboardT325 *ui;
};

class FormKeyboardT35 : public QWidget
{
    Q_OBJECT

public:
    explicit FormKeyboardT35(QWidget *parent = nullptr);
    ~FormKeyboardT35() override;

private:
    Ui_FormKeyboardT35 *ui;
};

class FormKeyboardT71 : public QWidget
{
    Q_OBJECT

public:
    explicit FormKeyboardT71(QWidget *parent = nullptr);
    ~FormKeyboardT71() override;

private:
    Ui_FormKeyboardT71 *ui;
};

class FormKeyboardQ53J : public QWidget
{
    Q_OBJECT

public:
    explicit FormKeyboardQ53J(QWidget *parent = nullptr);
    ~FormKeyboardQ53J() override;

private:
    Ui_FormKeyboardQ53J *ui;
};

class FormKeyboardQ31 : public QWidget
{
    Q_OBJECT

public:
    explicit FormKeyboardQ31(QWidget *parent = nullptr);
    ~FormKeyboardQ31() override;

private:
    Ui_FormKeyboardQ31 *ui;
};

class FormKeyboardT325u : public QWidget
{
    Q_OBJECT

public:
    explicit FormKeyboardT325u(QWidget *parent = nullptr);
    ~FormKeyboardT325u() override;

private:
    Ui_FormKeyboardT325u *ui;
};

// The spare green form with a hidden W71 picture and five empty widgets.
class Ui_FormKeyboard96Back
{
public:
    QLabel *lbKeyboard = nullptr;
    QWidget *widget_1 = nullptr;
    QWidget *widget_2 = nullptr;
    QWidget *widget_3 = nullptr;
    QWidget *widget_5 = nullptr;
    QWidget *widget_4 = nullptr;

    void setupUi(QWidget *form);
    void retranslateUi(QWidget *form);
};

class FormKeyboard96Back : public QWidget
{
    Q_OBJECT

public:
    explicit FormKeyboard96Back(QWidget *parent = nullptr);
    ~FormKeyboard96Back() override;

private:
    Ui_FormKeyboard96Back *ui;
};
