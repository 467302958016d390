// The clickable widget subclasses and their signals.
#include "support/mycombobox.h"
#include "support/mylabel.h"
#include "support/mytoolbutton.h"

#include <QAbstractItemView>
#include <QtTest>

// Lets the data tables below carry a Qt::MouseButton column that QFETCH can read back.
Q_DECLARE_METATYPE(Qt::MouseButton)

class TestClickableWidgets : public QObject
{
    Q_OBJECT

    static void cross(QWidget *widget, QEvent::Type type)
    {
        // sendEvent delivers the bare crossing at once, with no real cursor, so the widget's Enter
        // or Leave handling runs before the next comparison.
        QEvent event(type);
        QCoreApplication::sendEvent(widget, &event);
    }

private slots:
    void comboBoxPress_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<bool>("listOpens");
        QTest::newRow("left") << Qt::LeftButton << true << 1 << false;
        QTest::newRow("left, nothing connected") << Qt::LeftButton << false << 0 << true;
        QTest::newRow("right") << Qt::RightButton << true << 0 << false;
        QTest::newRow("middle") << Qt::MiddleButton << true << 0 << false;
    }
    // The rows expect a left press to be taken by the clicked signal only when a slot is
    // connected. With nothing connected, the press goes on to open the list; other buttons neither
    // count nor open it.
    void comboBoxPress()
    {
        QFETCH(Qt::MouseButton, button);
        QFETCH(bool, connected);
        QFETCH(int, clicks);
        QFETCH(bool, listOpens);
        MyComboBox combo;
        combo.addItems({"red", "green"});
        combo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&combo));

        int clicked = 0;
        // The connection is made only for rows that want it, because whether anything listens is
        // what decides the "left, nothing connected" row.
        if (connected)
            connect(&combo, &MyComboBox::clicked, this, [&] { ++clicked; });
        QTest::mousePress(&combo, button);

        QCOMPARE(clicked, clicks);
        // The popup view being visible is how the test tells that the list opened.
        QCOMPARE(combo.view()->isVisible(), listOpens);
        // Closes any list opened by the press so no popup outlives the row.
        combo.hidePopup();
    }

    void labelPress_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<int>("clicks");
        QTest::newRow("left") << Qt::LeftButton << 1;
        QTest::newRow("right") << Qt::RightButton << 0;
        QTest::newRow("middle") << Qt::MiddleButton << 0;
    }
    void labelPress()
    {
        QFETCH(Qt::MouseButton, button);
        QFETCH(int, clicks);
        MyLabel label;
        // The spy counts emissions without a slot of the test's own.
        QSignalSpy clicked(&label, &MyLabel::clicked);
        QTest::mousePress(&label, button);
        QCOMPARE(clicked.count(), clicks);
    }

    // Each crossing sets a whole new sheet. The bold weight set first is not kept after Enter, and
    // Leave does not bring it back.
    void labelHoverReplacesStyleSheet()
    {
        MyLabel label;
        label.setStyleSheet(QStringLiteral("font-weight:bold"));
        cross(&label, QEvent::Enter);
        QCOMPARE(label.styleSheet(), QStringLiteral("color:red;background-color:yellow"));
        cross(&label, QEvent::Leave);
        QCOMPARE(label.styleSheet(), QStringLiteral("color:blank;background-color:"));
    }

    void toolButtonCrossings()
    {
        MyToolButton button;
        QVERIFY(button.hasMouseTracking());
        QSignalSpy shown(&button, &MyToolButton::showPopup);
        QSignalSpy hidden(&button, &MyToolButton::hidePopup);

        cross(&button, QEvent::Enter);
        QCOMPARE(shown.count(), 1);
        QCOMPARE(hidden.count(), 0);
        cross(&button, QEvent::Leave);
        QCOMPARE(shown.count(), 1);
        QCOMPARE(hidden.count(), 1);
        // A second Enter after a Leave emits again, so every Enter counts, not only the first.
        cross(&button, QEvent::Enter);
        QCOMPARE(shown.count(), 2);

        // A press does not count as a crossing.
        QTest::mousePress(&button, Qt::LeftButton);
        QTest::mouseRelease(&button, Qt::LeftButton);
        QCOMPARE(shown.count(), 2);
        QCOMPARE(hidden.count(), 1);
    }
};

QTEST_MAIN(TestClickableWidgets)
#include "tst_clickablewidgets.moc"
