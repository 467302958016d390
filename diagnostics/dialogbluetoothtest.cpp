/*
 * Runs a two-step Bluetooth test in a dialog. The first step is an adapter discovery: when it ends
 * normally, step one passes and step two starts at once. Step two sends a request that makes the
 * keyboard send key presses, and a single-shot timer later judges how many presses keyPressEvent
 * counted while the dialog grabbed the keyboard. The grab taken in testBluetooth is released by
 * its failure branch, by verdict, or by abandonRun, which start, done and the destructor all call
 * first.
 */
#include "dialogbluetoothtest.h"
#include "ui_dialogbluetoothtest.h"

#include "device/qzusb.h"

#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMetaEnum>
#include <QTimer>

namespace {
Q_LOGGING_CATEGORY(lcBluetoothTest, "orvane.diagnostics.bluetoothtest")

const QString StartHint = QStringLiteral("请切换到蓝牙模式，同时按住FN键与2、3或4键，连接成功后，开始测试。");
const QString AdapterHint = QStringLiteral("请确认电脑蓝牙是否开启。");
const QString RequestFailedHint = QStringLiteral("请切换到蓝牙模式，同时按住FN键与 2、3或者4键。");
const QString CountingHint = QStringLiteral("蓝牙键盘正在检测中，请您稍等。在此期间，请不要移动鼠标与键盘！");
const QString Passed = QStringLiteral("成功");
const QString Failed = QStringLiteral("失败");
const QString AdapterFailed = QStringLiteral("failed");
const QString CountFailed = QStringLiteral("失败（发送100次/收到%1次）");

// One delay shared by every instance of the dialog. testBluetooth reads it when it starts the
// timer, so setVerdictDelay affects requests made after the call.
int g_verdictDelay = DialogBluetoothTest::DefaultVerdictDelayMs;
} // namespace

DialogBluetoothTest::DialogBluetoothTest(QWidget *parent)
    : QDialog(parent), ui(new Ui::DialogBluetoothTest), m_verdictTimer(new QTimer(this))
{
    ui->setupUi(this);
    ui->lbCheck1->clear();
    ui->lbCheck3->clear();
    ui->lbTestResult->setText(StartHint);
    m_count = 0;

    m_verdictTimer->setSingleShot(true);
    connect(m_verdictTimer, &QTimer::timeout, this, &DialogBluetoothTest::verdict);
    connect(ui->btnStart, &QPushButton::clicked, this, [this] { start(); });
}

DialogBluetoothTest::~DialogBluetoothTest()
{
    abandonRun();
    delete ui;
}

void DialogBluetoothTest::setVerdictDelay(int ms)
{
    g_verdictDelay = ms;
}

int DialogBluetoothTest::verdictDelay()
{
    return g_verdictDelay;
}

void DialogBluetoothTest::start()
{
    // Clears the previous run first, so its discovery signals or pending verdict cannot write into
    // this run's labels.
    abandonRun();
    m_count = 0;
    ui->lbCheck1->clear();
    ui->lbCheck3->clear();
    ui->lbTestResult->clear();
    inquiry();
}

void DialogBluetoothTest::inquiry()
{
    // Each run gets its own agent. The error connection uses the agent as its context, so that
    // connection goes away with the agent.
    m_discoveryAgent = AdapterDiscovery::create(this);
    connect(m_discoveryAgent, &AdapterDiscovery::error, m_discoveryAgent,
            [this](QBluetoothDeviceDiscoveryAgent::Error error) { onDiscoveryError(error); });
    connect(m_discoveryAgent, &AdapterDiscovery::finished, this, &DialogBluetoothTest::findFinisth);
    m_discoveryAgent->start(DiscoveryTimeoutMs);
}

void DialogBluetoothTest::onDiscoveryError(QBluetoothDeviceDiscoveryAgent::Error error)
{
    const char *name = QMetaEnum::fromType<QBluetoothDeviceDiscoveryAgent::Error>().valueToKey(error);
    qCDebug(lcBluetoothTest) << "error" << (name ? name : "unknown error") << int(error);
    // Whatever the error, the adapter cannot be used for the test.
    ui->lbCheck1->setText(AdapterFailed);
    ui->lbTestResult->setText(AdapterHint);
}

void DialogBluetoothTest::findFinisth()
{
    ui->lbCheck1->setText(Passed);
    testBluetooth();
}

void DialogBluetoothTest::testBluetooth()
{
    // Mode 1, 20 repeats of the usages A B C D E: 100 key presses.
    uint8_t payload[] = {0x01, 0x14, 0x04, 0x05, 0x06, 0x07, 0x08};
    uint8_t reply[BluetoothTestCapacity] = {};
    const int ret = testBluetoothState(payload, sizeof payload, reply, sizeof reply);
    // The grab is taken before the result is checked, so from here every key press goes to this
    // dialog's keyPressEvent. The failure branch gives the grab back at once.
    grabKeyboard();
    qCDebug(lcBluetoothTest).nospace() << "ret:" << ret << " sendData[1]:" << int(reply[1]);

    if (ret != 0) {
        ui->lbCheck3->setText(Failed);
        ui->lbTestResult->setText(RequestFailedHint);
        releaseGrab();
        return;
    }
    ui->lbTestResult->setText(CountingHint);
    m_verdictTimer->start(g_verdictDelay);
}

void DialogBluetoothTest::keyPressEvent(QKeyEvent *event)
{
    ++m_count;
    qCDebug(lcBluetoothTest).nospace() << "m_count:" << m_count << ",nativeScanCode:" << event->nativeScanCode();
    ui->lbCheck3->setText(QString::number(m_count));
}

void DialogBluetoothTest::done(int result)
{
    // Accept, reject and done all end up here, so closing mid-run stops the discovery and the
    // timer and gives back the grab.
    abandonRun();
    QDialog::done(result);
}

void DialogBluetoothTest::verdict()
{
    // Fewer than ExpectedPresses fails with the received count filled in; for example, 87 presses
    // show CountFailed with 87. Any count of 100 or more passes.
    const QString text = m_count < ExpectedPresses ? CountFailed.arg(m_count) : Passed;
    qCDebug(lcBluetoothTest).noquote() << "verdict:" << text;
    ui->lbCheck3->setText(text);
    ui->lbTestResult->clear();
    releaseGrab();
}

void DialogBluetoothTest::abandonRun()
{
    m_verdictTimer->stop();
    if (m_discoveryAgent) {
        // Cutting every connection first keeps a late finished or error signal from a stopped
        // agent away from the labels. deleteLater lets an agent that is in the middle of a signal
        // finish before it is destroyed.
        m_discoveryAgent->disconnect();
        m_discoveryAgent->stop();
        m_discoveryAgent->deleteLater();
        m_discoveryAgent = nullptr;
    }
    releaseGrab();
}

void DialogBluetoothTest::releaseGrab()
{
    // Releases only when this dialog is the grabber, so repeated calls, or calls while another
    // widget holds the grab, do nothing.
    if (QWidget::keyboardGrabber() == this)
        releaseKeyboard();
}
