/*
 * Records key presses and releases while the checkable Record button is on, turning each into a
 * KeyCode step (type, HID usage, name) in m_keyCodeList. Each step has exactly one row in lwMacro,
 * in the same order. appendStep extends both together, and any other change edits the list and
 * calls rebuildRows. While recording the widget grabs the keyboard and swallows shortcut overrides
 * and Tab focus moves, so those keys reach keyPressEvent and keyReleaseEvent. Extra buttons append
 * press and release pairs for navigation keys.
 */
#include "macro/formmacromacro.h"
#include "ui_formmacromacro.h"

#include "macro/keymapper.h"
#include "model/constants.h"
#include "support/prompts.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMenu>

namespace {
Q_LOGGING_CATEGORY(lcRecorder, "orvane.macrorecorder")

const QString DownIcon = QStringLiteral(":/images/icons/down.png");
const QString UpIcon = QStringLiteral(":/images/icons/up.png");
} // namespace

FormMacroMacro::FormMacroMacro(QWidget *parent)
    : QWidget(parent), ui(new Ui::FormMacroMacro), m_hidConversion(Constants::LANG_US)
{
    ui->setupUi(this);
    // The checked state is the recording switch that recordKey and insertMissKeyData test.
    ui->tbRecord->setCheckable(true);
    ui->lwMacro->setContextMenuPolicy(Qt::CustomContextMenu);

    m_menu = new QMenu(this);
    connect(m_menu->addAction(QStringLiteral("Delete")), &QAction::triggered, this, &FormMacroMacro::actionDelete);
    connect(m_menu->addAction(QStringLiteral("Delete All")), &QAction::triggered, this,
            &FormMacroMacro::actionDeleteAll);
    connect(ui->btnDelete, &QPushButton::clicked, this, &FormMacroMacro::actionDelete);
    connect(ui->btnDeleteAll, &QPushButton::clicked, this, &FormMacroMacro::actionDeleteAll);

    // The navigation keys, by their macOS virtual key codes.
    const std::pair<QToolButton *, int> keys[] = {
        {ui->tbPrintScreen, 0x69}, {ui->tbInsert, 0x72}, {ui->tbDelete, 0x75},
        {ui->tbEnd, 0x77},         {ui->tbPause, 0x71},  {ui->tbPageUp, 0x74},
        {ui->tbPageDown, 0x79},    {ui->tbHome, 0x73},   {ui->tbScrollLock, 0x70},
    };
    // Each lambda captures its own key code by value.
    for (const auto &k : keys) {
        const int virtualKey = k.second;
        connect(k.first, &QToolButton::clicked, this, [this, virtualKey] { insertMissKeyData(virtualKey); });
    }
}

FormMacroMacro::~FormMacroMacro()
{
    if (QWidget::keyboardGrabber() == this)
        releaseKeyboard();
    delete ui;
}

void FormMacroMacro::setKeyCodeList(const QList<KeyCode> &list)
{
    // Skips copying when given its own list, but rebuilds the rows either way.
    if (&list != &m_keyCodeList)
        m_keyCodeList = list;
    rebuildRows();
}

bool FormMacroMacro::haveData() const
{
    return ui->lwMacro->count() > 0;
}

void FormMacroMacro::rebuildRows()
{
    // Rows are rebuilt one per step in list order, which lets actionDelete use the current row as
    // a list index.
    ui->lwMacro->clear();
    for (const KeyCode &step : qAsConst(m_keyCodeList)) {
        if (step.type == KeyCode::Delay)
            ui->lwMacro->addItem(QStringLiteral("%1 sec").arg(step.hidCode / 10.0));
        else
            ui->lwMacro->addItem(new QListWidgetItem(QIcon(step.type == KeyCode::Press ? DownIcon : UpIcon),
                                                     step.name));
    }
}

void FormMacroMacro::appendStep(quint8 type, int usage)
{
    KeyCode step;
    step.type = type;
    // Adds to the list and the view together without a rebuild, keeping row i equal to step i.
    step.hidCode = usage;
    step.name = m_hidConversion.getKeyName(usage);
    m_keyCodeList << step;
    ui->lwMacro->addItem(new QListWidgetItem(QIcon(type == KeyCode::Press ? DownIcon : UpIcon), step.name));
}

void FormMacroMacro::on_tbRecord_clicked(bool checked)
{
    if (checked) {
        ui->tbRecord->setText(tr("Stop"));
        // Re-setting the style makes the style sheet read the changed isRecord property again.
        ui->tbRecord->setProperty("isRecord", QStringLiteral("false"));
        ui->tbRecord->setStyle(QApplication::style());
        m_recordStatus = true;
        // Starting a new recording discards all earlier steps.
        if (ui->lwMacro->count() > 0) {
            ui->lwMacro->clear();
            m_keyCodeList.clear();
        }
        // Focus is taken before the grab so that key events come to this widget.
        setFocus();
        grabKeyboard();
    } else {
        ui->tbRecord->setText(tr("Record"));
        ui->tbRecord->setProperty("isRecord", QStringLiteral("true"));
        ui->tbRecord->setStyle(QApplication::style());
        m_recordStatus = false;
        releaseKeyboard();
    }
}

bool FormMacroMacro::event(QEvent *event)
{
    // While recording no shortcut of the dialog or the window may take a key.
    if (event->type() == QEvent::ShortcutOverride && m_recordStatus) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

bool FormMacroMacro::focusNextPrevChild(bool next)
{
    if (m_recordStatus)
        return false;
    return QWidget::focusNextPrevChild(next);
}

void FormMacroMacro::keyPressEvent(QKeyEvent *event)
{
    qCDebug(lcRecorder).noquote()
        << QStringLiteral("key: %1, keycode: %2 (0x%3), keysym: 0x%4")
               .arg(event->key())
               .arg(event->nativeScanCode())
               .arg(event->nativeScanCode(), 2, 16, QLatin1Char('0'))
               .arg(event->nativeVirtualKey(), 4, 16, QLatin1Char('0'));
    recordKey(event, KeyCode::Press);
}

void FormMacroMacro::keyReleaseEvent(QKeyEvent *event)
{
    recordKey(event, KeyCode::Release);
}

void FormMacroMacro::recordKey(QKeyEvent *event, quint8 type)
{
    // Every key event ends here, recorded or not.
    event->accept();
    if (!ui->tbRecord->isChecked())
        return;
    const int usage = KeyMapper::hidUsage(*event);
    if (usage == 0) {
        // Usage 0 would make the record read back as another kind of key.
        qCDebug(lcRecorder).noquote() << "not recorded: no keyboard usage for key" << event->key()
                                      << "keycode" << event->nativeScanCode();
        return;
    }
    appendStep(type, usage);
}

void FormMacroMacro::insertMissKeyData(int virtualKey)
{
    if (!ui->tbRecord->isChecked())
        return;
    // The pair is appended whatever usage the lookup returns; unlike recordKey, there is no check
    // for 0.
    const int usage = m_hidConversion.getHIDCode(virtualKey);
    appendStep(KeyCode::Press, usage);
    appendStep(KeyCode::Release, usage);
}

void FormMacroMacro::actionDelete()
{
    // Because rows and steps match one to one, the current row is the index of the step to remove.
    const int row = ui->lwMacro->currentRow();
    if (row < 0 || row >= m_keyCodeList.size()) {
        Prompts::critical(this, QStringLiteral("Error"), tr("Select the items that you need to delete first"));
        return;
    }
    const KeyCode step = m_keyCodeList.at(row);
    // Example: with steps [A down, B down, A up, B up], deleting row 0 removes index 2 and then
    // index 0, leaving [B down, B up].
    if (step.type == KeyCode::Press) {
        for (int i = row + 1; i < m_keyCodeList.size(); ++i) {
            const KeyCode &other = m_keyCodeList.at(i);
            if (other.type == KeyCode::Release && other.name == step.name) {
                m_keyCodeList.removeAt(i);
                break;
            }
        }
        // The later partner is removed first, so the index of row is still valid here.
        m_keyCodeList.removeAt(row);
    } else if (step.type == KeyCode::Release) {
        int partner = -1;
        for (int i = row - 1; i >= 0; --i) {
            const KeyCode &other = m_keyCodeList.at(i);
            if (other.type == KeyCode::Press && other.name == step.name) {
                partner = i;
                break;
            }
        }
        // The partner lies before row, so removing row first leaves the partner's index unchanged.
        m_keyCodeList.removeAt(row);
        if (partner >= 0)
            m_keyCodeList.removeAt(partner);
    } else {
        m_keyCodeList.removeAt(row);
    }
    rebuildRows();
}

void FormMacroMacro::actionDeleteAll()
{
    m_keyCodeList.clear();
    rebuildRows();
}

void FormMacroMacro::on_lwMacro_customContextMenuRequested(QPoint)
{
    // The menu only opens when there is at least one row to act on.
    if (ui->lwMacro->count() > 0)
        m_menu->popup(QCursor::pos());
}
