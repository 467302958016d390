// The clickable widget subclasses and their signals.
#include "app/mycombobox.h"
#include "app/mylabel.h"
#include "app/mytoolbutton.h"

#include <QAbstractItemView>
#include <QtTest>

Q_DECLARE_METATYPE(Qt::MouseButton)

class TestClickableWidgets : public QObject
{
    Q_OBJECT

    static void cross(QWidget *widget, QEvent::Type type)
    {
        QEvent event(type);
        QCoreApplication::sendEvent(widget, &event);
    }

private slots:
    void comboBoxPress_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<int>("clicks");
        QTest::newRow("left") << Qt::LeftButton << 1;
        QTest::newRow("right") << Qt::RightButton << 0;
        QTest::newRow("middle") << Qt::MiddleButton << 0;
    }
    void comboBoxPress()
    {
        QFETCH(Qt::MouseButton, button);
        QFETCH(int, clicks);
        MyComboBox combo;
        combo.addItems({"red", "green"});
        combo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&combo));

        QList<bool> listOpenAtClick;
        connect(&combo, &MyComboBox::clicked, this, [&] { listOpenAtClick << combo.view()->isVisible(); });
        QTest::mousePress(&combo, button);

        QCOMPARE(listOpenAtClick.size(), clicks);
        if (clicks) {
            QCOMPARE(listOpenAtClick.first(), false);   // the signal comes before the list opens
            QVERIFY(combo.view()->isVisible());
            combo.hidePopup();
        }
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
        QSignalSpy clicked(&label, &MyLabel::clicked);
        QTest::mousePress(&label, button);
        QCOMPARE(clicked.count(), clicks);
    }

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
