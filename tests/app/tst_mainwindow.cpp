// What the main window has so far: its frame, the hidden language combo and
// the application style sheet.
#include "app/globals.h"
#include "app/mainwindow.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestMainWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        curPath = m_home.path();
        curLang = QStringLiteral("EN");
    }

    void frame()
    {
        MainWindow window;
        QCOMPARE(window.objectName(), QStringLiteral("MainWindow"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Orvane"));
        QCOMPARE(window.minimumSize(), QSize(1200, 780));
        QCOMPARE(window.maximumSize(), QSize(1200, 780));
        auto *languages = window.findChild<QComboBox *>(QStringLiteral("cmbLang"));
        QVERIFY(languages);
        QVERIFY(languages->isHidden());
        QCOMPARE(languages->count(), 2);
        QCOMPARE(languages->itemText(0), QStringLiteral("English"));
        QCOMPARE(languages->itemText(1), QStringLiteral("中文"));
    }

    void styleSheetAppliedToApplication()
    {
        qApp->setStyleSheet(QString());
        QFile file(QStringLiteral(":/style.qss"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray sheet = file.readAll();
        QVERIFY(!sheet.isEmpty());

        MainWindow window;
        QCOMPARE(qApp->styleSheet(), QString::fromLatin1(sheet));
        // The sheet selects the window's buttons by class and object name.
        QVERIFY(qApp->styleSheet().contains(QStringLiteral("MainWindow #tbMacro")));
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
