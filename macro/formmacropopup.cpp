#include "macro/formmacropopup.h"
#include "ui_formmacropopup.h"

#include "macro/macrofonts.h"
#include "macro/macrorecords.h"
#include "model/codetables.h"
#include "model/keyboard.h"
#include "state/sharedstate.h"
#include "support/globals.h"

#include <QBitmap>
#include <QFontMetrics>
#include <QLoggingCategory>
#include <QPainter>
#include <QStyleOption>

namespace {
Q_LOGGING_CATEGORY(lcPopup, "orvane.macropage")

// The name in row `row` of the multimedia or shortcut list in the language
// of the interface; empty when the list has no such row.
QString listName(const char *group, qint32 row)
{
    const QString name = QString::fromLatin1(group) + (curLang == QLatin1String("CN") ? "_cn" : "_en");
    for (const CodeTables::Row &r : CodeTables::group(CodeTables::MacroTable, name)) {
        bool ok = false;
        if (r.key.toInt(&ok, 10) == row && ok)
            return r.value;
    }
    return QString();
}
} // namespace

FormMacroPopup::FormMacroPopup(QWidget *parent) : QWidget(parent), ui(new Ui::FormMacroPopup)
{
    ui->setupUi(this);
    // A window of its own that never takes the focus from the page.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_QuitOnClose, false);
    setFocusPolicy(Qt::NoFocus);
    ui->lwContent->setFocusPolicy(Qt::NoFocus);
}

FormMacroPopup::~FormMacroPopup()
{
    delete ui;
}

void FormMacroPopup::setKeyName(QString keyName)
{
    ui->lbKeyName->setText(keyName);
    ui->lwContent->clear();
    ui->lwContent->setWordWrap(false);
    ui->lwContent->setGeometry(10, 77, 211, 211);
    ui->lwContent->hide();
    ui->lbEmoji->setGeometry(95, 100, 50, 50);
    ui->lbEmoji->hide();

    const SingleKey *key = SharedState::keyboard ? SharedState::keyboard->keyByName(keyName) : nullptr;
    if (!key)
        return;

    switch (key->mode) {
    case Constants::MODE_MACRO:
        ui->lbFunName->setText(tr("Macro"));
        ui->lwContent->show();
        for (const KeyCode &step : key->keyCodes) {
            if (step.type == KeyCode::Release) {
                ui->lwContent->addItem(new QListWidgetItem(QIcon(QStringLiteral(":/images/icons/up.png")), step.name));
            } else if (step.type == KeyCode::Press) {
                // Left-aligned, and centred on the row as the arrow is (left
                // alone, the text would sit at the row's top).
                auto *item = new QListWidgetItem(QIcon(QStringLiteral(":/images/icons/down.png")), step.name);
                item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
                ui->lwContent->addItem(item);
            }
        }
        break;
    case Constants::MODE_MULTIMEDIA: {
        ui->lbFunName->setText(tr("Multimedia"));
        ui->lwContent->show();
        const QString name = listName("multimedia", key->modeValue(Constants::MODE_MULTIMEDIA));
        if (!name.isEmpty())
            addWrapped(name, ui->lwContent->font());
        break;
    }
    case Constants::MODE_SHORTCUT: {
        ui->lbFunName->setText(tr("Shortcut"));
        ui->lwContent->show();
        const qint32 row = key->modeValue(Constants::MODE_SHORTCUT);
        const QString name = listName("shortcut", row);
        qCDebug(lcPopup).noquote() << "shortcut=" << name << ",k=" << row;
        // The longest names take two lines of the list.
        if (!name.isEmpty())
            addWrapped(name, ui->lwContent->font());
        break;
    }
    case Constants::MODE_NONE:
        ui->lbFunName->setText(tr("Disabled"));
        break;
    case Constants::MODE_EMOJI:
        ui->lbFunName->setText(tr("Emoji"));
        if (MacroRecords::emojiUnclear(*key)) {
            ui->lwContent->show();
            const QList<quint32> codes = MacroRecords::emojiCandidates(*key);
            if (codes.isEmpty()) {
                // Its number is not in the emoji table.
                addWrapped(tr("Not clear which emoji: it is not in the emoji table."), ui->lwContent->font());
            } else {
                // A settings file kept only part of the code: the emoji
                // that share it are offered as what it may have been.
                QStringList candidates;
                for (quint32 code : codes)
                    candidates << CodeTables::unpackEmoji(code);
                QFont emojiFont = MacroFonts::emojiFont();
                emojiFont.setPointSize(24);
                addWrapped(tr("Not clear which emoji: the settings file kept only part of it. It is one of these:"),
                           ui->lwContent->font());
                addWrapped(candidates.join(QStringLiteral("  ")), emojiFont)->setTextAlignment(Qt::AlignCenter);
            }
            addWrapped(tr("Choose it again."), ui->lwContent->font());
            break;
        }
        ui->lbEmoji->setFont(MacroFonts::emojiFont());
        ui->lbEmoji->setAlignment(Qt::AlignCenter);
        ui->lbEmoji->setText(CodeTables::unpackEmoji(key->emojiCode()));
        ui->lbEmoji->show();
        break;
    default:
        ui->lbFunName->setText(tr("Default"));
        break;
    }
}

QListWidgetItem *FormMacroPopup::addWrapped(const QString &text, const QFont &font)
{
    // Wrapped items get their height here: the list would give each the
    // height of one line.
    ui->lwContent->setWordWrap(true);
    const int width = ui->lwContent->width() - WrapMargin;
    const QFontMetrics metrics(font);
    // Lines break between words only: a text too long for one line may also
    // break before a parenthesis, as "ActivateMeetingWindow(TencentMeeting)"
    // has to.
    QString shown = text;
    if (metrics.horizontalAdvance(text) > width)
        shown.replace(QLatin1Char('('), QStringLiteral("\u200B("));
    auto *item = new QListWidgetItem(shown);
    item->setFont(font);
    const QRect bounds = metrics.boundingRect(QRect(0, 0, width, 1000), Qt::TextWordWrap, shown);
    item->setSizeHint(QSize(width, bounds.height() + 6));
    ui->lwContent->addItem(item);
    return item;
}

void FormMacroPopup::paintEvent(QPaintEvent *)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    painter.end();

    QBitmap mask(size());
    mask.fill(Qt::white);
    QPainter maskPainter(&mask);
    maskPainter.setRenderHint(QPainter::Antialiasing);
    maskPainter.setPen(Qt::NoPen);
    maskPainter.setBrush(Qt::black);
    maskPainter.drawRoundedRect(rect(), 12, 12);
    maskPainter.end();
    setMask(mask);
}
