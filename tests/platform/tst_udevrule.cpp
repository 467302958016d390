// The udev rule the build writes: which hidraw nodes it gives the user at
// the seat, judged by udev's own glob rules against the kernel names of the
// HID devices above the nodes.
#include "platform/linkconfig.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {
// The value of `key=="value"` in the rule's line, or a null string.
QString matchValue(const QString &line, const QString &key)
{
    const QRegularExpression re(QRegularExpression::escape(key) + QStringLiteral("==\"([^\"]*)\""));
    const QRegularExpressionMatch match = re.match(line);
    return match.hasMatch() ? match.captured(1) : QString();
}

QString ruleLine()
{
    QFile file(QStringLiteral(ORVANE_UDEV_RULE));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (!line.startsWith(QLatin1Char('#')) && !line.trimmed().isEmpty())
            return line;
    }
    return QString();
}
} // namespace

class TestUdevRule : public QObject
{
    Q_OBJECT
private slots:
    void grantsTheFamilyOnEveryBus_data()
    {
        QTest::addColumn<QString>("hidDevice");   // kernel name of the HID device above the node
        QTest::addColumn<bool>("granted");
        const QString vendor = QString::asprintf("%04X", unsigned(LinkConfig::FamilyVendorId));
        QTest::newRow("USB") << QStringLiteral("0003:%1:0966.0005").arg(vendor) << true;
        QTest::newRow("Bluetooth") << QStringLiteral("0005:%1:0966.0007").arg(vendor) << true;
        QTest::newRow("receiver") << QStringLiteral("0003:%1:0012.0002").arg(vendor) << true;
        QTest::newRow("another vendor") << QStringLiteral("0003:046D:C52B.0001") << false;
        QTest::newRow("vendor as a product ID")
            << QStringLiteral("0003:046D:%1.0001").arg(vendor) << false;
    }
    void grantsTheFamilyOnEveryBus()
    {
        QFETCH(QString, hidDevice);
        QFETCH(bool, granted);
        const QString line = ruleLine();
        QVERIFY2(!line.isEmpty(), ORVANE_UDEV_RULE);
        QCOMPARE(matchValue(line, QStringLiteral("SUBSYSTEM")), QStringLiteral("hidraw"));
        QVERIFY(line.contains(QStringLiteral("TAG+=\"uaccess\"")));
        QVERIFY(!line.contains(QStringLiteral("ATTRS{")));   // USB parents only: Bluetooth would get nothing
        const QString pattern = matchValue(line, QStringLiteral("KERNELS"));
        QVERIFY(!pattern.isEmpty());
        const QRegularExpression glob(QRegularExpression::wildcardToRegularExpression(pattern));
        QCOMPARE(glob.match(hidDevice).hasMatch(), granted);
    }
};

QTEST_APPLESS_MAIN(TestUdevRule)
#include "tst_udevrule.moc"
