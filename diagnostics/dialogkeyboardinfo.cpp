/*
 * Fills a fixed eleven-row table about the attached keyboard from one information block and one
 * firmware version text, both read while the dialog is built. The constructor first gives the
 * table its look in setTableFormat. loadKeyboardInfo then reads both values under one
 * DeviceOperation and writes value cells by the Row and Offset enums. Helper functions build the
 * picture cells for the battery and operating-system settings and the white value items. A failed
 * information read leaves only the label cells from the form.
 */
#include "dialogkeyboardinfo.h"
#include "ui_dialogkeyboardinfo.h"

#include "device/qzusb.h"
#include "model/helperutils.h"
#include "model/vidpid.h"
#include "support/globals.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcKeyboardInfo, "orvane.diagnostics.keyboardinfo")

// Rows of the table.
enum Row {
    RowConnected = 0,
    RowBattery = 1,
    RowFunctionKeys = 2,
    RowLastConnection = 3,
    RowProfileHeader = 4,
    RowRf = 5,
    RowBt1 = 6,
    RowBt2 = 7,
    RowBt3 = 8,
    RowUsb = 9,
    RowLog = 10,
};
// Must stay one past RowLog, because setTableFormat walks rows 0 to RowCount - 1 to shade the
// labels.
constexpr int RowCount = 11;

// Offsets in the 30-byte information block.
enum Offset {
    OffsetOsSettings = 0,   // 5 bytes: RF, BT1, BT2, BT3, USB
    OffsetLastConnection = 5,
    OffsetFunctionKeys = 6,
    OffsetRfAddress = 7,
    // The three addresses start at 11, 17 and 23 and end at 28, just before the battery byte.
    OffsetBtAddresses = 11,   // three 6-byte addresses
    OffsetBattery = 29,
};
constexpr int RfAddressBytes = 4;
constexpr int BtAddressBytes = 6;
constexpr int OsProfiles = 5;

const QColor LabelBackground(217, 217, 217);

// The table's fonts are sized for its fixed cells: at 15 (13 for the log
// line) points of 1/72 inch, as the cells' geometry assumes, which is that
// many pixels whatever the screen's resolution. Sized in points on a 96 dpi
// screen the versions and the log line would not fit their cells.
QFont tableFont(int size)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(size);
    return font;
}

QString batteryPicture(uint8_t level)
{
    // Levels 1 to 4 map to pictures and any other value gives an empty sheet; loadKeyboardInfo
    // calls this only for 1 to 4.
    switch (level) {
    case 1: return QStringLiteral("image: url(:/images/icons/33_percent.png);");
    case 2: return QStringLiteral("image: url(:/images/icons/66_percent.png);");
    case 3: return QStringLiteral("image: url(:/images/icons/99_percent.png);");
    case 4: return QStringLiteral("image: url(:/images/icons/fully_charged.png);");
    default: return QString();
    }
}

QString osPicture(uint8_t setting)
{
    // Any nonzero setting shows the mac_logo picture and zero shows win_logo.
    return setting ? QStringLiteral("image: url(:/images/icons/mac_logo.png);")
                   : QStringLiteral("image: url(:/images/icons/win_logo.png);");
}

// A cell widget: a container laid out left to right holding one picture
// label of `size`.
QWidget *pictureCell(const QString &containerSheet, const QSize &size, const QString &pictureSheet)
{
    auto *container = new QWidget;
    container->setStyleSheet(containerSheet);
    auto *layout = new QHBoxLayout(container);
    // Zero margins and left alignment keep the fixed-size picture at the cell's left edge.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setAlignment(Qt::AlignLeft);
    auto *picture = new QLabel(container);
    picture->setFixedSize(size);
    picture->setStyleSheet(pictureSheet);
    layout->addWidget(picture);
    return container;
}

QTableWidgetItem *valueItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setBackground(Qt::white);
    return item;
}

} // namespace

DialogKeyboardInfo::DialogKeyboardInfo(QWidget *parent) : QDialog(parent), ui(new Ui::DialogKeyboardInfo)
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);
    setTableFormat();
    loadKeyboardInfo();
}

DialogKeyboardInfo::~DialogKeyboardInfo()
{
    delete ui;
}

void DialogKeyboardInfo::setTableFormat()
{
    QTableWidget *table = ui->tableWidget_2;
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();

    table->setColumnWidth(0, 200);
    table->setColumnWidth(1, 250);
    table->setColumnWidth(2, 250);
    table->verticalHeader()->setDefaultSectionSize(50);
    // The first row is taller than the default 50 so that up to three version lines fit in it.
    table->setRowHeight(RowConnected, 70);

    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // These rows hold one value spread across both value columns.
    for (int row : {RowBattery, RowFunctionKeys, RowLastConnection, RowLog})
        table->setSpan(row, 1, 1, 2);

    table->setFont(tableFont(15));
    table->setStyleSheet(QStringLiteral("QTableWidget::item{color: black;}"));

    for (int row = 0; row < RowCount; ++row) {
        // Label items come from the form and may be absent, hence the null check.
        if (QTableWidgetItem *label = table->item(row, 0))
            label->setBackground(LabelBackground);
    }
    for (int column : {1, 2}) {
        if (QTableWidgetItem *label = table->item(RowProfileHeader, column))
            label->setBackground(LabelBackground);
    }
    // The USB row has no address, so it gets an empty white item to match the other value cells.
    table->setItem(RowUsb, 1, valueItem(QString()));
}

void DialogKeyboardInfo::loadKeyboardInfo()
{
    char info[KeyboardInfoCapacity] = {};
    char version[FirmwareVersionCapacity] = {};
    int infoResult = 0;
    {
        // Both readings come from one keyboard.
        DeviceOperation operation;
        infoResult = Vell_GetKeyboardInfo(info, sizeof info);
        getFirmwareVersion(version, sizeof version);
    }
    // On failure the method returns before writing any value cell. The labels from the form and
    // setTableFormat stay as they are.
    if (infoResult != 0) {
        qCDebug(lcKeyboardInfo) << "keyboard information read failed:" << infoResult;
        return;
    }
    const auto *block = reinterpret_cast<const uint8_t *>(info);

    char rfAddress[RfAddressBytes];
    // Each address is copied as a fixed byte count from the block: 4 bytes at offset 7, then 6
    // bytes at 11 + 6 * i.
    HelperUtils::strncpy_w(rfAddress, info + OffsetRfAddress, RfAddressBytes);
    char btAddresses[3][BtAddressBytes];
    for (int i = 0; i < 3; ++i)
        HelperUtils::strncpy_w(btAddresses[i], info + OffsetBtAddresses + i * BtAddressBytes, BtAddressBytes);

    QTableWidget *table = ui->tableWidget_2;
    table->setItem(RowConnected, 1, valueItem(g_mode));

    // Keyboard, wireless and RGB backlight firmware, '/'-separated; empty
    // parts keep their place.
    const QStringList parts = decodeVersionText(version, sizeof version).split(QLatin1Char('/'));
    QString versions = QStringLiteral("Keyboard: ") + parts.value(0);
    if (parts.size() > 1)
        versions += QStringLiteral("\nWireless: ") + parts.at(1);
    if (parts.size() > 2)
        versions += QStringLiteral("\nRGB Backlit: ") + parts.at(2);
    table->setItem(RowConnected, 2, valueItem(versions));

    const uint8_t battery = block[OffsetBattery];
    // Levels 1 to 4 show a picture. 0xFF shows the not-supported text, and any other value, 0
    // included, shows Disconnected.
    if (battery >= 1 && battery <= 4) {
        table->setCellWidget(RowBattery, 1, pictureCell(QStringLiteral("background-color:white;"), QSize(40, 23),
                                                        batteryPicture(battery)));
    } else {
        table->setItem(RowBattery, 1,
                       valueItem(battery == 0xFF ? tr("Charging not supported") : tr("Disconnected")));
    }

    if (g_mode == VidPid::GN374u) {
        // One setting for every profile: byte 0's picture over rows 5 to 9.
        table->setSpan(RowRf, 2, OsProfiles, 1);
        table->setCellWidget(RowRf, 2, pictureCell(QString(), QSize(130, 60), osPicture(block[OffsetOsSettings])));
    } else {
        // Other models get one picture per profile row: byte i of the settings goes to row RowRf +
        // i.
        for (int profile = 0; profile < OsProfiles; ++profile) {
            table->setCellWidget(RowRf + profile, 2,
                                 pictureCell(QStringLiteral("background-color:white"), QSize(69, 30),
                                             osPicture(block[OffsetOsSettings + profile])));
        }
    }

    QString lastConnection;
    // The byte is read as signed. 1 to 3 name a Bluetooth profile; any other value, negatives
    // included, falls to the RF text.
    switch (int8_t(block[OffsetLastConnection])) {
    case 1: lastConnection = tr("Bluetooth BT1"); break;
    case 2: lastConnection = tr("Bluetooth BT2"); break;
    case 3: lastConnection = tr("Bluetooth BT3"); break;
    default: lastConnection = tr("RF2.4GHz"); break;
    }
    table->setItem(RowLastConnection, 1, valueItem(lastConnection));

    // Any nonzero byte shows the Fx text and zero shows Hot keys.
    table->setItem(RowFunctionKeys, 1,
                   valueItem(block[OffsetFunctionKeys] ? tr("Fx (F1, F2, ... F12)") : tr("Hot keys")));

    // Hexadecimal pairs joined by "-"; an unset byte (0xFF) anywhere means
    // the factory default address.
    const auto addressText = [this](const char *address, int length) {
        QString text;
        for (int i = 0; i < length; ++i) {
            const auto byte = uint8_t(address[i]);
            if (byte == 0xFF) {
                text = tr("Factory Default");
                break;
            }
            // Each byte becomes two hex digits, upper-cased below. Bytes 0A 1B 03 C4 give
            // 0A-1B-03-C4 once the trailing dash is chopped. A 0xFF byte replaces whatever was
            // built so far.
            text += QStringLiteral("%1-").arg(byte, 2, 16, QLatin1Char('0'));
        }
        text = text.toUpper();
        if (text.endsWith(QLatin1Char('-')))
            text.chop(1);
        return text;
    };
    table->setItem(RowRf, 1, valueItem(addressText(rfAddress, RfAddressBytes)));
    for (int i = 0; i < 3; ++i) {
        // An unpaired profile (first byte 0) shows nothing.
        const bool paired = btAddresses[i][0] != 0;
        table->setItem(RowBt1 + i, 1, valueItem(paired ? addressText(btAddresses[i], BtAddressBytes) : QString()));
    }

    // The log row shows the whole raw block as upper-case hex, two digits per byte, in the smaller
    // 13-pixel font.
    QTableWidgetItem *log = valueItem(QString::fromLatin1(QByteArray(info, sizeof info).toHex().toUpper()));
    log->setFont(tableFont(13));
    table->setItem(RowLog, 1, log);
}
