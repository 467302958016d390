// The 68-key view: the picture of a 68-key keyboard with an invisible
// button over each key. Building it fills the key registry
// (MainWindow::sg_keyboard, which must be empty) with the 68 keys, key i
// bound to button i. A click picks the key on the coding page, or opens the
// key assignment dialog on the macro page. No model selects this view.
#pragma once

#include <QList>
#include <QWidget>

class QLabel;
class QToolButton;

class Ui_FormKeyboard68
{
public:
    QWidget *widgetKeyboard = nullptr;
    QLabel *label = nullptr;
    QToolButton *btnEsc = nullptr;
    QToolButton *btnOne = nullptr;
    QToolButton *btnTwo = nullptr;
    QToolButton *btnThree = nullptr;
    QToolButton *btnFour = nullptr;
    QToolButton *btnFive = nullptr;
    QToolButton *btnSix = nullptr;
    QToolButton *btnSeven = nullptr;
    QToolButton *btnEight = nullptr;
    QToolButton *btnNine = nullptr;
    QToolButton *btnZero = nullptr;
    QToolButton *btnSubtraction = nullptr;
    QToolButton *btnEquality = nullptr;
    QToolButton *btnBackspace = nullptr;
    QToolButton *btnPN = nullptr;
    QToolButton *btnTab = nullptr;
    QToolButton *btnQ = nullptr;
    QToolButton *btnW = nullptr;
    QToolButton *btnE = nullptr;
    QToolButton *btnR = nullptr;
    QToolButton *btnT = nullptr;
    QToolButton *btnY = nullptr;
    QToolButton *btnU = nullptr;
    QToolButton *btnI = nullptr;
    QToolButton *btnO = nullptr;
    QToolButton *btnP = nullptr;
    QToolButton *btnLBracket = nullptr;
    QToolButton *btnRBracket = nullptr;
    QToolButton *btnBackslash = nullptr;
    QToolButton *btnToggle = nullptr;
    QToolButton *btnCapsLock = nullptr;
    QToolButton *btnA = nullptr;
    QToolButton *btnS = nullptr;
    QToolButton *btnD = nullptr;
    QToolButton *btnF = nullptr;
    QToolButton *btnG = nullptr;
    QToolButton *btnH = nullptr;
    QToolButton *btnJ = nullptr;
    QToolButton *btnK = nullptr;
    QToolButton *btnL = nullptr;
    QToolButton *btnSemicolon = nullptr;
    QToolButton *btnQuotes = nullptr;
    QToolButton *btnEnter = nullptr;
    QToolButton *btnPU = nullptr;
    QToolButton *btnLShift = nullptr;
    QToolButton *btnZ = nullptr;
    QToolButton *btnX = nullptr;
    QToolButton *btnC = nullptr;
    QToolButton *btnV = nullptr;
    QToolButton *btnB = nullptr;
    QToolButton *btnN = nullptr;
    QToolButton *btnM = nullptr;
    QToolButton *btnComma = nullptr;
    QToolButton *btnPoint = nullptr;
    QToolButton *btnSlash = nullptr;
    QToolButton *btnRShift = nullptr;
    QToolButton *btnUp = nullptr;
    QToolButton *btnPD = nullptr;
    QToolButton *btnLCtrl = nullptr;
    QToolButton *btnWin = nullptr;
    QToolButton *btnLAlt = nullptr;
    QToolButton *btnSpace = nullptr;
    QToolButton *btnRAlt = nullptr;
    QToolButton *btnFN = nullptr;
    QToolButton *btnRCtrl = nullptr;
    QToolButton *btnLeft = nullptr;
    QToolButton *btnDown = nullptr;
    QToolButton *btnRight = nullptr;

    void setupUi(QWidget *form);
    void retranslateUi(QWidget *form);

    // The key buttons in key order.
    QList<QToolButton *> keyButtons() const;
};

class FormKeyboard68 : public QWidget
{
    Q_OBJECT

public:
    explicit FormKeyboard68(QWidget *parent = nullptr);
    ~FormKeyboard68() override;

private slots:
    // A key button was clicked: picks the key on the coding page, opens the
    // key assignment dialog on the macro page, nothing on the others.
    void showDialogMacro();

private:
    Ui_FormKeyboard68 *ui;
};
