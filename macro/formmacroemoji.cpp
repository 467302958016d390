/*
 * Shows a fixed table of emoji code points as a wrapping list of clickable 50 by 50 label cells.
 * The constructor packs each code point into m_emojiTable and adds one cell per entry, so row i
 * holds entry i. Changing the current row stores its index, and emojiCode turns that index back
 * into the packed code. Clicking a cell only records its code in m_emoji.
 */
#include "macro/formmacroemoji.h"
#include "ui_formmacroemoji.h"

#include "macro/macrofonts.h"
#include "model/codetables.h"
#include "support/mylabel.h"

#include <QApplication>
#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcEmoji, "orvane.macropage")

// The packed code of a code point: the code point itself inside the Basic
// Multilingual Plane, else (high surrogate << 16) | low surrogate.
constexpr quint32 packed(quint32 codePoint)
{
    // Example: 0x1F600 - 0x10000 = 0xF600; the high half is 0xD800 + (0xF600 >> 10) = 0xD83D and
    // the low half is 0xDC00 + (0xF600 & 0x3FF) = 0xDE00, giving 0xD83DDE00.
    return codePoint < 0x10000 ? codePoint
                               : ((0xD800 + ((codePoint - 0x10000) >> 10)) << 16) | (0xDC00 + ((codePoint - 0x10000) & 0x3FF));
}

// The emoji in display order, as code points. Some appear twice; each copy
// is a cell of its own.
constexpr quint32 EmojiCodePoints[] = {
    0x1F600, 0x1F601, 0x1F602, 0x1F604, 0x1F605, 0x1F606, 0x1F607, 0x1F608,
    0x1F609, 0x1F60A, 0x1F60B, 0x1F60C, 0x1F60D, 0x1F60E, 0x1F60F, 0x1F610,
    0x1F611, 0x1F612, 0x1F613, 0x1F614, 0x1F615, 0x1F616, 0x1F61F, 0x1F618,
    0x1F61A, 0x1F61B, 0x1F61C, 0x1F61D, 0x1F61E, 0x1F61F, 0x1F620, 0x1F621,
    0x1F622, 0x1F623, 0x1F624, 0x1F625, 0x1F626, 0x1F970, 0x1F628, 0x1F629,
    0x1F62A, 0x1F62B, 0x1F62C, 0x1F62D, 0x1F62E, 0x1F62F, 0x1F630, 0x1F631,
    0x1F632, 0x1F633, 0x1F634, 0x1F635, 0x1F92D, 0x1F637, 0x1F641, 0x1F642,
    0x1F644, 0x1F497, 0x1F4B0, 0x1F3AE, 0x1F37A, 0x1F3E0, 0x1F4BC, 0x1F91D,
    0x1F48B, 0x1F4AA, 0x1F446, 0x1F447, 0x1F448, 0x1F449, 0x1F44D, 0x1F44B,
    0x1F44C, 0x1F44F, 0x1F64C, 0x1F64F, 0x1F389, 0x1F525, 0x1F382, 0x1F942,
    0x1F38A, 0x1F440, 0x1F64C, 0x1F971, 0x1F970, 0x1F92D, 0x1F91E, 0x1F4DE,
    0x26A1, 0x1F339,
};
// These checks fail the build if the table length stops matching EmojiCount or the packing
// changes.
static_assert(sizeof(EmojiCodePoints) / sizeof(EmojiCodePoints[0]) == FormMacroEmoji::EmojiCount,
              "one code point per cell");
static_assert(packed(0x1F600) == 0xD83DDE00 && packed(0x26A1) == 0x26A1, "packing");
} // namespace

FormMacroEmoji::FormMacroEmoji(QWidget *parent) : QWidget(parent), ui(new Ui::FormMacroEmoji)
{
    ui->setupUi(this);
    m_selectIndex = -1;
    for (int i = 0; i < EmojiCount; ++i)
        m_emojiTable[size_t(i)] = packed(EmojiCodePoints[i]);
    ui->listWidget->setWrapping(true);
    ui->listWidget->setFlow(QListView::LeftToRight);
    // Duplicate code points each get a cell of their own, so the row index, not the code,
    // identifies the choice.
    for (quint32 code : m_emojiTable)
        addEmoji(code);
    ui->widgetQRCode->setStyleSheet(QStringLiteral("border-image:url(:/images/quorvex_mac.png)"));
    ui->widgetQRCode->setStyle(QApplication::style());
    ui->lbHint->setText(tr("Please scan left side QR code for more details."));
}

FormMacroEmoji::~FormMacroEmoji()
{
    delete ui;
}

void FormMacroEmoji::addEmoji(unsigned int code)
{
    auto *label = new MyLabel(this);
    label->setText(CodeTables::unpackEmoji(code));
    label->setFont(MacroFonts::emojiFont());
    label->setAlignment(Qt::AlignCenter);
    // Records the clicked code in m_emoji only; m_selectIndex and emojiCode are not touched here.
    connect(label, &MyLabel::clicked, this, [this, code] {
        m_emoji = code;
        qCDebug(lcEmoji) << "m_emoj:" << code;
    });
    auto *item = new QListWidgetItem(ui->listWidget);
    item->setSizeHint(QSize(50, 50));
    ui->listWidget->setItemWidget(item, label);
}

quint32 FormMacroEmoji::emojiCode() const
{
    // A negative or out-of-range index, such as -1 before any choice, gives 0.
    return m_selectIndex >= 0 && m_selectIndex < EmojiCount ? m_emojiTable[size_t(m_selectIndex)] : 0;
}

void FormMacroEmoji::on_listWidget_currentRowChanged(int currentRow)
{
    m_selectIndex = currentRow;
}
