// The application style sheet ":/style.qss": selection states set as
// dynamic properties ("true"/"false") and shown after a re-polish with the
// application style, the swatch colours and borders, and the record button's
// pictures. Widgets are built with the object names and classes the sheet
// selects by, and checked by their palette or by rendering them.
#include <QtTest>
#include <QtWidgets>

// The sheet selects the main window's buttons by the window's class name.
// This executable does not link the application, so a stand-in of that name
// is declared here.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    using QMainWindow::QMainWindow;
};

namespace {

// Sets a state the way the pages do: a string property, then a re-polish.
// A null value leaves the property unset.
void setState(QWidget *w, const char *property, const QString &value)
{
    if (value.isNull())
        return;
    w->setProperty(property, value);
    w->setStyle(QApplication::style());
}

QColor pixelAt(QWidget *w, int x, int y)
{
    const QImage image = w->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    return QColor::fromRgba(image.pixel(x, y));
}

QColor centreOf(QWidget *w)
{
    return pixelAt(w, w->width() / 2, w->height() / 2);
}

bool sameColour(const QColor &a, const QColor &b)
{
    if (a.alpha() == 0 && b.alpha() == 0)
        return true;
    return qAbs(a.red() - b.red()) <= 2 && qAbs(a.green() - b.green()) <= 2 && qAbs(a.blue() - b.blue()) <= 2
        && qAbs(a.alpha() - b.alpha()) <= 2;
}

QToolButton *toolButton(QWidget *parent, const QString &name, const QRect &geometry, const QString &text = {})
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setGeometry(geometry);
    b->setText(text);
    return b;
}

const QString kUnset; // null: the property is never set

} // namespace

class TestStyleSheet : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QFile file(QStringLiteral(":/style.qss"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(!bytes.isEmpty());
        // Read as Latin-1 by the application, so it must be plain ASCII.
        for (const char c : bytes)
            QVERIFY2(c > 0 && static_cast<unsigned char>(c) < 0x80, "non-ASCII byte in the style sheet");
        qApp->setStyleSheet(QString::fromLatin1(bytes));
    }

    void pageButtonText_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("itemSelected");
        QTest::addColumn<bool>("skyblue");
        QTest::newRow("macro shown") << "tbMacro" << "true" << true;
        QTest::newRow("macro not shown") << "tbMacro" << "false" << false;
        QTest::newRow("macro never set") << "tbMacro" << kUnset << false;
        QTest::newRow("backlit shown") << "tbBacklit" << "true" << true;
        QTest::newRow("backlit not shown") << "tbBacklit" << "false" << false;
        QTest::newRow("coding shown") << "tbCoding" << "true" << true;
        QTest::newRow("coding not shown") << "tbCoding" << "false" << false;
        QTest::newRow("open has no selected look") << "tbOpen" << "true" << false;
    }
    void pageButtonText()
    {
        QFETCH(QString, button);
        QFETCH(QString, itemSelected);
        QFETCH(bool, skyblue);
        MainWindow window;
        auto *central = new QWidget(&window);
        window.setCentralWidget(central);
        QToolButton *b = toolButton(central, button, QRect(60, 90, 181, 71), QStringLiteral(" Macro"));
        window.show();
        setState(b, "itemSelected", itemSelected);
        QCOMPARE(b->palette().color(b->foregroundRole()) == QColor("skyblue"), skyblue);
        // Transparent background whatever the state, and no bevel drawn.
        QCOMPARE(b->palette().color(QPalette::Button).alpha(), 0);
        QCOMPARE(pixelAt(b, b->width() - 3, 3).alpha(), 0);
        QCOMPARE(pixelAt(b, 1, b->height() / 2).alpha(), 0);
    }

    // Only one page button reads as selected after a page switch, and the
    // look belongs to the main window: the same name elsewhere stays plain.
    void pageSwitch()
    {
        MainWindow window;
        auto *central = new QWidget(&window);
        window.setCentralWidget(central);
        QToolButton *macro = toolButton(central, QStringLiteral("tbMacro"), QRect(60, 90, 181, 71));
        QToolButton *backlit = toolButton(central, QStringLiteral("tbBacklit"), QRect(60, 160, 181, 71));
        QToolButton *coding = toolButton(central, QStringLiteral("tbCoding"), QRect(60, 230, 181, 71));
        window.show();
        const QColor sky("skyblue");
        const auto show = [&](QToolButton *current) {
            for (QToolButton *b : {macro, backlit, coding})
                setState(b, "itemSelected", b == current ? QStringLiteral("true") : QStringLiteral("false"));
        };
        show(macro);
        QCOMPARE(macro->palette().color(QPalette::ButtonText), sky);
        QVERIFY(coding->palette().color(QPalette::ButtonText) != sky);
        show(coding);
        QVERIFY(macro->palette().color(QPalette::ButtonText) != sky);
        QVERIFY(backlit->palette().color(QPalette::ButtonText) != sky);
        QCOMPARE(coding->palette().color(QPalette::ButtonText), sky);

        QWidget notMain;
        QToolButton *other = toolButton(&notMain, QStringLiteral("tbMacro"), QRect(0, 0, 100, 40));
        notMain.show();
        setState(other, "itemSelected", QStringLiteral("true"));
        QVERIFY(other->palette().color(QPalette::ButtonText) != sky);
    }

    // Background marks of the selection states, in the palette and as drawn:
    // a transparent background must draw nothing (no platform bevel).
    void selectionBackground_data()
    {
        QTest::addColumn<QString>("container");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QColor>("expected");
        const QColor transparent(0, 0, 0, 0);
        const QColor marked(255, 0, 0, 100);
        const QColor chosen(14, 188, 144);
        QTest::newRow("mode chosen") << "frMenu" << "tbMultimedia" << QByteArray("itemSelected") << "true" << chosen;
        QTest::newRow("mode not chosen") << "frMenu" << "tbMultimedia" << QByteArray("itemSelected") << "false" << transparent;
        QTest::newRow("mode never set") << "frMenu" << "tbMultimedia" << QByteArray("itemSelected") << kUnset << transparent;
        QTest::newRow("slot current") << "widgetFormBacklitKey" << "tbS" << QByteArray("backlitSelected") << "true" << marked;
        QTest::newRow("slot other") << "widgetFormBacklitKey" << "tbD" << QByteArray("backlitSelected") << "false" << transparent;
        QTest::newRow("slot never set") << "widgetFormBacklitKey" << "tbL" << QByteArray("backlitSelected") << kUnset << transparent;
        QTest::newRow("key marked") << "widgetKeyboard" << "tbKeyA" << QByteArray("codingSelected") << "true" << marked;
        QTest::newRow("key cleared") << "widgetKeyboard" << "tbKeyA" << QByteArray("codingSelected") << "false" << transparent;
        QTest::newRow("key never set") << "widgetKeyboard" << "tbKeyA" << QByteArray("codingSelected") << kUnset << transparent;
        QTest::newRow("key with the slot property") << "widgetKeyboard" << "tbKeyA" << QByteArray("backlitSelected") << "true" << transparent;
        QTest::newRow("slot with the key property") << "widgetFormBacklitKey" << "tbS" << QByteArray("codingSelected") << "true" << transparent;
        // The invisible key buttons over the macro page's picture and its V35
        // panel have no state but must not draw either.
        QTest::newRow("macro page key") << "widgetFormMacroKey" << "tbEsc" << QByteArray("itemSelected") << kUnset << transparent;
        QTest::newRow("V35 panel key") << "widgetV35" << "tbF1" << QByteArray("itemSelected") << kUnset << transparent;
    }
    void selectionBackground()
    {
        QFETCH(QString, container);
        QFETCH(QString, button);
        QFETCH(QByteArray, property);
        QFETCH(QString, value);
        QFETCH(QColor, expected);
        QFrame parent;
        parent.setObjectName(container);
        parent.resize(200, 120);
        QToolButton *b = toolButton(&parent, button, QRect(6, 5, 110, 75));
        parent.show();
        setState(b, property.constData(), value);
        const QColor got = b->palette().color(QPalette::Button);
        QVERIFY2(sameColour(got, expected), qPrintable(got.name(QColor::HexArgb)));
        // Qt paints a button's sheet background under and in its panel, so a
        // translucent mark comes out denser: same colour, at least as opaque.
        QColor drawn = centreOf(b);
        QVERIFY2(expected.alpha() == 0 ? drawn.alpha() == 0 : drawn.alpha() >= expected.alpha(),
                 qPrintable(drawn.name(QColor::HexArgb)));
        drawn.setAlpha(expected.alpha());
        QVERIFY2(sameColour(drawn, expected), qPrintable(drawn.name(QColor::HexArgb)));
    }

    // The captions of swatches and of the buttons laid over pictures are
    // never seen; the mode buttons' are white.
    void captionColour_data()
    {
        QTest::addColumn<QString>("container");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("keyboard view") << "widgetKeyboard" << QColor(255, 0, 0, 0);
        QTest::newRow("macro page") << "widgetFormMacroKey" << QColor(0, 0, 0, 0);
        QTest::newRow("slot strip") << "widgetFormBacklitKey" << QColor(0, 0, 0, 0);
        QTest::newRow("V35 panel") << "widgetV35" << QColor(0, 0, 0, 0);
        QTest::newRow("swatches") << "widgetColor" << QColor(0, 0, 0, 0);
        QTest::newRow("mode buttons") << "frMenu" << QColor("white");
    }
    void captionColour()
    {
        QFETCH(QString, container);
        QFETCH(QColor, expected);
        QFrame parent;
        parent.setObjectName(container);
        parent.resize(200, 120);
        QToolButton *b = toolButton(&parent, QStringLiteral("tbKey"), QRect(6, 5, 110, 75), QStringLiteral("Esc"));
        parent.show();
        QCOMPARE(b->palette().color(b->foregroundRole()), expected);
    }

    // A chosen mode button keeps its green under the mouse; another one
    // turns dark green.
    void modeButtonHover()
    {
        QFrame menu;
        menu.setObjectName(QStringLiteral("frMenu"));
        menu.resize(130, 200);
        QToolButton *chosen = toolButton(&menu, QStringLiteral("tbMacro"), QRect(6, 90, 110, 75));
        QToolButton *other = toolButton(&menu, QStringLiteral("tbShortcut"), QRect(6, 5, 110, 81));
        menu.show();
        setState(chosen, "itemSelected", QStringLiteral("true"));
        setState(other, "itemSelected", QStringLiteral("false"));
        chosen->setAttribute(Qt::WA_UnderMouse);
        other->setAttribute(Qt::WA_UnderMouse);
        QVERIFY(sameColour(centreOf(chosen), QColor(14, 188, 144)));
        QVERIFY(sameColour(centreOf(other), QColor(5, 70, 54)));
    }

    void swatches_data()
    {
        QTest::addColumn<QString>("swatch");
        QTest::addColumn<QColor>("fill");
        QTest::newRow("red") << "tbColorRed" << QColor(255, 0, 0);
        QTest::newRow("green") << "tbColorGreen" << QColor(0, 255, 0);
        QTest::newRow("blue") << "tbColorBlue" << QColor(0, 0, 255);
        QTest::newRow("yellow") << "tbColorYellow" << QColor("yellow");
        QTest::newRow("fuchsia") << "tbColorFuchsia" << QColor("fuchsia");
        QTest::newRow("aqua") << "tbColorAqua" << QColor("aqua");
        QTest::newRow("white") << "tbColorWhite" << QColor("white");
        QTest::newRow("custom") << "tbColorCustom" << QColor("white");
    }
    // Colour fill, invisible caption, and the border that marks the current
    // colour (3px #999) against the plain one (1px #ddd).
    void swatches()
    {
        QFETCH(QString, swatch);
        QFETCH(QColor, fill);
        QWidget colours;
        colours.setObjectName(QStringLiteral("widgetColor"));
        colours.resize(381, 51);
        QToolButton *b = toolButton(&colours, swatch, QRect(39, 5, 30, 22), QStringLiteral("#FF0000"));
        colours.show();
        const int y = b->height() / 2;

        QCOMPARE(b->palette().color(b->foregroundRole()).alpha(), 0);
        QVERIFY(sameColour(centreOf(b), fill));
        QVERIFY(sameColour(pixelAt(b, 0, y), QColor(0xdd, 0xdd, 0xdd)));
        QVERIFY(sameColour(pixelAt(b, 1, y), fill));

        setState(b, "isBorder", QStringLiteral("true"));
        for (int x = 0; x < 3; ++x)
            QVERIFY(sameColour(pixelAt(b, x, y), QColor(0x99, 0x99, 0x99)));
        QVERIFY(sameColour(pixelAt(b, 3, y), fill));

        setState(b, "isBorder", QStringLiteral("false"));
        QVERIFY(sameColour(pixelAt(b, 0, y), QColor(0xdd, 0xdd, 0xdd)));
        QVERIFY(sameColour(pixelAt(b, 1, y), fill));
    }

    // The record picture unless recording ("false"), then the stop picture;
    // the pictures sit at the left, inside the 2px border.
    void recordButton_data()
    {
        QTest::addColumn<QString>("isRecord");
        QTest::addColumn<QString>("picture");
        QTest::newRow("never set") << kUnset << ":/images/icons/record.png";
        QTest::newRow("recording") << "false" << ":/images/icons/stop.png";
        QTest::newRow("stopped") << "true" << ":/images/icons/record.png";
    }
    void recordButton()
    {
        QFETCH(QString, isRecord);
        QFETCH(QString, picture);
        QWidget recorder;
        recorder.setObjectName(QStringLiteral("FormMacroMacro"));
        recorder.resize(400, 40);
        QToolButton *record = toolButton(&recorder, QStringLiteral("tbRecord"), QRect(280, 0, 112, 34),
                                         QStringLiteral("Record"));
        recorder.show();
        setState(record, "isRecord", isRecord);
        const QImage image = QImage(picture).convertToFormat(QImage::Format_ARGB32);
        QVERIFY(!image.isNull());
        const int cx = image.width() / 2;
        const int cy = image.height() / 2;
        const QColor expected = QColor::fromRgba(image.pixel(cx, cy));
        QVERIFY(sameColour(pixelAt(record, 2 + cx, 2 + cy), expected));
        QVERIFY(sameColour(pixelAt(record, 0, 17), QColor("lightblue")));
    }

    void keyNameLabel()
    {
        QWidget dialog;
        auto *label = new QLabel(QStringLiteral("A"), &dialog);
        label->setObjectName(QStringLiteral("lbKey"));
        dialog.show();
        QCOMPARE(label->palette().color(label->foregroundRole()), QColor(0, 140, 207));
        QCOMPARE(label->palette().color(QPalette::Window), QColor(0, 0, 0));
    }
};

QTEST_MAIN(TestStyleSheet)
#include "tst_stylesheet.moc"
