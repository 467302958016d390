/*
 * Fills two list pickers, multimedia and shortcut, from CodeTables groups chosen by base name and
 * current language, through the shared MacroListPicker helpers. Each page stores the current row
 * as its selected index. The shortcut page also shows a help picture while the current row is one
 * of rows 25..31, and hides it otherwise.
 */
#include "macro/formmacropickers.h"
#include "ui_formmacromultimedia.h"
#include "ui_formmacroshortcut.h"

#include "model/codetables.h"
#include "support/cuttexttooltips.h"
#include "support/globals.h"

#include <QApplication>
#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcPickers, "orvane.macropage")

constexpr int FirstHelpRow = 25;
// The help picture of rows 25..31.
const char *const HelpPictures[] = {"Search", "Dictation", "DoNotDisturb", "Calculator",
                                    "Calendar", "WebBrowser", "Siri"};
// The number of help rows, counted from FirstHelpRow.
constexpr int HelpRowCount = int(sizeof(HelpPictures) / sizeof(HelpPictures[0]));
} // namespace

namespace MacroListPicker {

void fill(QListWidget *list, const char *base)
{
    // Example: base "shortcut" with curLang "CN" reads group "shortcut_cn"; any other language
    // reads "shortcut_en".
    const QString group =
        QString::fromLatin1(base) + (curLang == QLatin1String("CN") ? QStringLiteral("_cn") : QStringLiteral("_en"));
    for (const CodeTables::Row &row : CodeTables::group(CodeTables::MacroTable, group))
        list->addItem(row.value);
    // A name too long for the list shows whole in a tooltip.
    CutTextToolTipDelegate::install(list);
}

void select(QListWidget *list, int row)
{
    // An out-of-range row clears the current row to -1, and the list reports that change through
    // currentRowChanged.
    list->setCurrentRow(row >= 0 && row < list->count() ? row : -1);
}

} // namespace MacroListPicker

FormMacroMultimedia::FormMacroMultimedia(QWidget *parent) : QWidget(parent), ui(new Ui::FormMacroMultimedia)
{
    ui->setupUi(this);
    m_selectedIndex = -1;
    MacroListPicker::fill(ui->listWidget, "multimedia");
}

FormMacroMultimedia::~FormMacroMultimedia()
{
    delete ui;
}

void FormMacroMultimedia::setSelectedIndex(int row)
{
    MacroListPicker::select(ui->listWidget, row);
}

void FormMacroMultimedia::on_listWidget_currentRowChanged(int currentRow)
{
    m_selectedIndex = currentRow;
    qCDebug(lcPickers) << "selectedIndex:" << currentRow;
}

FormMacroShortcut::FormMacroShortcut(QWidget *parent) : QWidget(parent), ui(new Ui::FormMacroShortcut)
{
    ui->setupUi(this);
    m_selectedIndex = -1;
    MacroListPicker::fill(ui->listWidget, "shortcut");
    ui->widgetHelper->hide();
    qCDebug(lcPickers) << "enumQRCode:" << FirstHelpRow;
    ui->lbHint->setText(tr("Please scan below QR code for more details."));
}

FormMacroShortcut::~FormMacroShortcut()
{
    delete ui;
}

void FormMacroShortcut::setSelectedIndex(int row)
{
    MacroListPicker::select(ui->listWidget, row);
}

void FormMacroShortcut::on_listWidget_currentRowChanged(int currentRow)
{
    qCDebug(lcPickers) << "selectedIndex:" << currentRow;
    // The picture is updated before the index is stored.
    displayQRCode(currentRow);
    m_selectedIndex = currentRow;
}

void FormMacroShortcut::displayQRCode(int row)
{
    // Example: row 27 gives help 2, the "DoNotDisturb" picture; row 24 or 32 falls outside 0..6
    // and hides the helper.
    const int help = row - FirstHelpRow;
    if (help < 0 || help >= HelpRowCount) {
        ui->widgetHelper->hide();
        return;
    }
    ui->widgetHelper->show();
    ui->lbHelper->setStyleSheet(
        QStringLiteral("border-image:url(:/images/%1.png)").arg(QLatin1String(HelpPictures[help])));
    ui->lbHelper->setStyle(QApplication::style());
}
