/*
 * Runs the RF link test in one blocking pass when the start button is clicked. The test asks the
 * receiver for its id and derives four channels from it. On each channel it switches the
 * receiver's channel test on, has the keyboard select the channel and run a packet test, then
 * switches the receiver off again. The good-packet counts are summed and judged against 500
 * reference packets, with 360 as the pass mark. A failure at any stage stops the run with that
 * stage's own hint.
 */
#include "dialogrftest.h"
#include "ui_dialogrftest.h"

#include "device/qzusb.h"
#include "support/globals.h"
#include "support/prompts.h"

#include <QLoggingCategory>
#include <QStringList>

#include <memory>

namespace {
Q_LOGGING_CATEGORY(lcRfTest, "orvane.diagnostics.rftest")

constexpr int ChannelCount = 4;
constexpr uint8_t PacketsPerChannel = 0x7D;   // 125, the first byte of the packet test
constexpr int ReferenceTotal = ChannelCount * PacketsPerChannel;   // 500
constexpr int PassTotal = 360;                                      // 72 %

const QString PairingHint = QStringLiteral("请确认键盘与无线接收器已配对成功。");
const QString Testing = QStringLiteral("无线测试中，请不要移动鼠标与键盘。");
const QString ReceiverUnsupported = QStringLiteral("无线接收器不支持此测试, 请升级接收器固件。");
const QString KeyboardUnsupported = QStringLiteral("键盘不支持此测试, 请升级键盘固件。");
const QString WiredModeHint = QStringLiteral("请按住 FN 与1键切换到无线模式。");
const QString ResultPrefix = QStringLiteral("测试结果: ");

const QString Blue = QStringLiteral("color:blue");
const QString Green = QStringLiteral("color:green");
const QString Red = QStringLiteral("color:red");

// Receiver: the channel test on ([1, channel]) or off ([0, channel]).
int receiverChannelTest(bool on, int channel)
{
    uint8_t payload[2] = {uint8_t(on ? 0x01 : 0x00), uint8_t(channel)};
    uint8_t reply[RfTestCapacity] = {};
    return testRFDongle(0xF9, payload, sizeof payload, reply, sizeof reply);
}
} // namespace

DialogRFTest::DialogRFTest(QWidget *parent) : QDialog(parent), ui(new Ui::DialogRFTest)
{
    ui->setupUi(this);
    ui->lbResult->setStyleSheet(Blue);
    ui->lbResult->setText(PairingHint);
    connect(ui->btnStart, &QPushButton::clicked, this, [this] { runRfTest(); });
}

DialogRFTest::~DialogRFTest()
{
    delete ui;
}

int *DialogRFTest::RF_BuildChannelTable(unsigned char *id)
{
    // Each sum is taken modulo 10, so each channel lands in its own decade. For id 3A 5C 01 02: l0
    // = 10, h0 = 3, l1 = 12, h1 = 5 and d = 8, giving channels 0, 13, 28 and 31.
    const unsigned l0 = id[0] & 0x0Fu, h0 = id[0] >> 4;
    const unsigned l1 = id[1] & 0x0Fu, h1 = id[1] >> 4;
    const unsigned d = (h1 + id[2] + id[3]) & 0x0Fu;
    int *channels = new int[ChannelCount];
    channels[0] = int(l0 % 10);
    channels[1] = int(10 + (l0 + h0) % 10);
    channels[2] = int(20 + (l0 + 2 * h0 + l1) % 10);
    channels[3] = int(30 + (l0 + 3 * h0 + 2 * l1 + d) % 10);
    qCDebug(lcRfTest).noquote() << QStringLiteral("%1,%2,%3,%4")
                                       .arg(channels[0])
                                       .arg(channels[1])
                                       .arg(channels[2])
                                       .arg(channels[3]);
    return channels;
}

void DialogRFTest::runRfTest()
{
    QLabel *result = ui->lbResult;
    result->clear();
    result->setStyleSheet(Blue);
    result->setText(Testing);
    // The exchanges below block the event loop: show the text first.
    result->repaint();

    // A negative g_pid stops the run before any exchange, and the testing text stays under the
    // error box.
    if (g_pid < 0) {
        Prompts::critical(this, QStringLiteral("错误"), QStringLiteral("键盘没有连接"));
        return;
    }
    // The receiver and the keyboard of the test stay those of its start.
    DeviceOperation operation;

    uint8_t reply[RfTestCapacity] = {};
    // The id request sends no payload. The first four reply bytes are the id that the channel
    // table is built from.
    const int idResult = testRFDongle(0xF6, nullptr, 0, reply, sizeof reply);
    qCDebug(lcRfTest).noquote() << "recvData:" << QByteArray(reinterpret_cast<const char *>(reply), 4).toHex(' ');
    if (idResult != 0) {
        result->setText(ReceiverUnsupported);
        return;
    }

    const std::unique_ptr<int[]> channels(RF_BuildChannelTable(reply));
    for (int i = 0; i < ChannelCount; ++i)
        qCDebug(lcRfTest) << "channel" << i << channels[i];

    int total = 0;
    for (int i = 0; i < ChannelCount; ++i) {
        const int channel = channels[i];
        // If the receiver refuses a channel, the run ends with the receiver text before the
        // keyboard is asked.
        if (receiverChannelTest(true, channel) != 0) {
            result->setText(ReceiverUnsupported);
            return;
        }

        uint8_t select = uint8_t(channel);
        uint8_t keyboardReply[RfTestCapacity] = {};
        uint8_t replyLength = 0;
        // Selecting the channel must succeed before the packet test is sent. Either failure leaves
        // rc nonzero, which ends the run after the receiver is switched off.
        int rc = testRFKeyboard(0xFD, &select, 1, keyboardReply, &replyLength, sizeof keyboardReply);
        if (rc == 0) {
            uint8_t packetTest[] = {PacketsPerChannel, 0x13, 0x14, 0x15, 0x16};
            replyLength = 0;
            rc = testRFKeyboard(0xFE, packetTest, sizeof packetTest, keyboardReply, &replyLength,
                                sizeof keyboardReply);
            // Only the first reply byte counts toward the total. A success with an empty reply
            // adds nothing.
            if (rc == 0 && replyLength > 0)
                total += keyboardReply[0];
        }

        // The receiver leaves its channel test whatever the keyboard did.
        receiverChannelTest(false, channel);
        if (rc != 0) {
            result->setText(KeyboardUnsupported);
            return;
        }
    }

    if (total == 0)
        return;   // no verdict: the testing text stays

    qCDebug(lcRfTest) << "good packets:" << total;
    const double percent = double(total) / ReferenceTotal * 100;
    // A total above 500 shows the wired-mode hint in red instead of a percentage.
    if (total > ReferenceTotal) {
        result->setStyleSheet(Red);
        result->setText(WiredModeHint);
    } else {
        // At least 360 of 500 is green. For example, 401 shows 80.2 and 360 shows 72, both in
        // green, while 359 shows 71.8 in red.
        result->setStyleSheet(total >= PassTotal ? Green : Red);
        result->setText(ResultPrefix + QString::number(percent, 'g', 6));
    }
}
