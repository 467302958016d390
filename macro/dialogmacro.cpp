/*
 * MacroAssignDialog holds the behaviour, and each form builds its ui and then passes its widgets
 * to init. The six mode buttons are indexed by the mode constants and all lead to navMacroLabel.
 * That slot, or loadMacroNav when a key is sent, chooses m_currentMode and shows the matching
 * page. A page joins the stack only when first shown, and it is filled once from the key's current
 * values. OK validates the chosen mode and writes it into the key found by name in
 * SharedState::keyboard. Cancel and Escape are refused while the macro page is recording.
 */
#include "macro/dialogmacro.h"
#include "ui_dialogmacro.h"
#include "ui_dialogmacroemoji.h"

#include "macro/formmacroemoji.h"
#include "macro/formmacromacro.h"
#include "macro/formmacropickers.h"
#include "macro/macrorecords.h"
#include "model/keyboard.h"
#include "state/sharedstate.h"
#include "support/prompts.h"

#include <QApplication>

namespace {
// The title's source text; it is translated only when m_translateTitle is set.
const char *const TitleSource = "Macro Assignment";

// text() translates in the context of the class on show; the messages stand
// here under both classes' contexts, where lupdate finds them.
[[maybe_unused]] const char *const Messages[][2] = {
    {QT_TRANSLATE_NOOP("DialogMacro", "No key named %1 on this keyboard."),
     QT_TRANSLATE_NOOP("DialogMacroEmoji", "No key named %1 on this keyboard.")},
    {QT_TRANSLATE_NOOP("DialogMacro", "Please stop recording first."),
     QT_TRANSLATE_NOOP("DialogMacroEmoji", "Please stop recording first.")},
    {QT_TRANSLATE_NOOP("DialogMacro", "Please entry macro key first."),
     QT_TRANSLATE_NOOP("DialogMacroEmoji", "Please entry macro key first.")},
    {QT_TRANSLATE_NOOP("DialogMacro", "The macro is too long (%1 bytes, at most 63)."),
     QT_TRANSLATE_NOOP("DialogMacroEmoji", "The macro is too long (%1 bytes, at most 63).")},
    {QT_TRANSLATE_NOOP("DialogMacro", "This macro has %1 steps. The keyboard keeps all of them, but a settings file "
                                      "keeps only the first %2."),
     QT_TRANSLATE_NOOP("DialogMacroEmoji", "This macro has %1 steps. The keyboard keeps all of them, but a settings "
                                           "file keeps only the first %2.")},
    {QT_TRANSLATE_NOOP("DialogMacro", "Please select a multimedia key first."),
     QT_TRANSLATE_NOOP("DialogMacroEmoji", "Please select a multimedia key first.")},
    {QT_TRANSLATE_NOOP("DialogMacro", "Please select a shortcut key first."),
     QT_TRANSLATE_NOOP("DialogMacroEmoji", "Please select a shortcut key first.")},
    {QT_TRANSLATE_NOOP("DialogMacro", "Please select a emoji first."),
     QT_TRANSLATE_NOOP("DialogMacroEmoji", "Please select a emoji first.")},
    {QT_TRANSLATE_NOOP("DialogMacroEmoji", "Macro Assignment"), nullptr},
};
} // namespace

MacroAssignDialog::MacroAssignDialog(QWidget *parent, bool translateTitle)
    : QDialog(parent), m_translateTitle(translateTitle)
{
}

void MacroAssignDialog::init(const Widgets &widgets)
{
    m_lbKey = widgets.lbKey;
    m_stack = widgets.stwMacro;
    m_modeButtons = widgets.modeButtons;
    // With no close or help button, the dialog closes only through OK, Cancel or Escape.
    setWindowFlags(windowFlags() & ~(Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint));

    // Made without parent: a page joins the stack when it is first shown.
    m_macroForm = new FormMacroMacro;
    m_multimediaForm = new FormMacroMultimedia;
    m_shortcutForm = new FormMacroShortcut;
    m_emojiForm = new FormMacroEmoji;

    // All six buttons share one slot; navMacroLabel finds the mode from sender().
    for (QToolButton *button : m_modeButtons)
        connect(button, SIGNAL(clicked()), this, SLOT(navMacroLabel()));
}

MacroAssignDialog::~MacroAssignDialog()
{
    // The pages in the stack go with it; the others are still ours.
    for (QWidget *page : {static_cast<QWidget *>(m_macroForm), static_cast<QWidget *>(m_multimediaForm),
                          static_cast<QWidget *>(m_shortcutForm), static_cast<QWidget *>(m_emojiForm)}) {
        // A page added to the stack is reparented to it and deleted with the dialog; a page never
        // shown has no parent.
        if (page && !page->parentWidget())
            delete page;
    }
}

QString MacroAssignDialog::text(const char *source) const
{
    // className() is the derived class, so the same source is looked up under DialogMacro or
    // DialogMacroEmoji.
    return QCoreApplication::translate(metaObject()->className(), source);
}

void MacroAssignDialog::fail(const QString &message)
{
    const QString title = m_translateTitle ? text(TitleSource) : QString::fromLatin1(TitleSource);
    Prompts::critical(this, title, message);
}

SingleKey *MacroAssignDialog::key() const
{
    // Looked up again on each call; null when no keyboard is set or no key has that name.
    return SharedState::keyboard ? SharedState::keyboard->keyByName(m_keyName) : nullptr;
}

void MacroAssignDialog::clearHighlight()
{
    for (QToolButton *button : m_modeButtons) {
        button->setProperty("itemSelected", QStringLiteral("false"));
        button->setStyle(QApplication::style());
    }
}

void MacroAssignDialog::highlight(int mode)
{
    // Ignores modes outside 0..5.
    if (mode < 0 || mode >= int(m_modeButtons.size()))
        return;
    m_modeButtons[size_t(mode)]->setProperty("itemSelected", QStringLiteral("true"));
    m_modeButtons[size_t(mode)]->setStyle(QApplication::style());
}

QWidget *MacroAssignDialog::pageOf(int mode) const
{
    switch (mode) {
    case Constants::MODE_MACRO:
        return m_macroForm;
    case Constants::MODE_MULTIMEDIA:
        return m_multimediaForm;
    case Constants::MODE_SHORTCUT:
        return m_shortcutForm;
    case Constants::MODE_EMOJI:
        return m_emojiForm;
    // Default and Disabled have no page, so showModePage does nothing for them.
    default:
        return nullptr;
    }
}

void MacroAssignDialog::showModePage(int mode)
{
    QWidget *page = pageOf(mode);
    if (!page)
        return;
    // m_preloaded lets the key fill a page only on its first show, so later shows keep what the
    // user chose. The Emoji page is never filled from the key.
    if (m_stack->indexOf(page) < 0) {
        m_stack->addWidget(page);
        if (!m_preloaded[mode]) {
            m_preloaded[mode] = true;
            // Without a key the page keeps its defaults, but it is still marked as filled.
            if (const SingleKey *k = key()) {
                if (mode == Constants::MODE_MACRO)
                    m_macroForm->setKeyCodeList(k->keyCodes);
                else if (mode == Constants::MODE_MULTIMEDIA)
                    m_multimediaForm->setSelectedIndex(k->modeValue(Constants::MODE_MULTIMEDIA));
                else if (mode == Constants::MODE_SHORTCUT)
                    m_shortcutForm->setSelectedIndex(k->modeValue(Constants::MODE_SHORTCUT));
            }
        }
    }
    m_stack->setCurrentWidget(page);
}

void MacroAssignDialog::sendData(QString keyName)
{
    // Must run before exec: loadMacroNav and OK both find the key through m_keyName.
    m_keyName = keyName;
    m_lbKey->setText(keyName);
    loadMacroNav();
}

void MacroAssignDialog::loadMacroNav()
{
    clearHighlight();
    const SingleKey *k = key();
    // With no key, nothing is lit and m_currentMode keeps its value.
    if (!k)
        return;
    switch (k->mode) {
    case Constants::MODE_DEFAULT:
    case Constants::MODE_NONE:
        m_currentMode = k->mode;
        // Default and Disabled need no page, so the stack is hidden.
        m_stack->hide();
        break;
    case Constants::MODE_MACRO:
    case Constants::MODE_MULTIMEDIA:
    case Constants::MODE_SHORTCUT:
    case Constants::MODE_EMOJI:
        m_currentMode = k->mode;
        showModePage(k->mode);
        break;
    default:
        // An unknown mode: Default is lit, but no mode is chosen.
        m_currentMode = -1;
        highlight(Constants::MODE_DEFAULT);
        return;
    }
    highlight(m_currentMode);
}

void MacroAssignDialog::navMacroLabel()
{
    clearHighlight();
    // The clicked button is matched by pointer; its index is its mode.
    const auto it = std::find(m_modeButtons.cbegin(), m_modeButtons.cend(), sender());
    if (it == m_modeButtons.cend())
        return;
    const int mode = int(it - m_modeButtons.cbegin());
    highlight(mode);
    // Shown first so that a stack hidden earlier comes back for modes that have a page.
    m_stack->show();
    if (mode == Constants::MODE_DEFAULT || mode == Constants::MODE_NONE)
        m_stack->hide();
    else
        showModePage(mode);
    // Set for Default and Disabled too, so OK applies them.
    m_currentMode = mode;
}

bool MacroAssignDialog::recorderBusy() const
{
    // True only while the macro page is the current page and is recording.
    return m_stack->currentWidget() == m_macroForm && m_macroForm->recordStatus();
}

void MacroAssignDialog::on_btnOK_clicked()
{
    // -1 means no mode was chosen (an unknown mode at load), so OK leaves the key unchanged.
    if (m_currentMode < 0) {
        accept();
        return;
    }
    SingleKey *k = key();
    if (!k) {
        fail(text("No key named %1 on this keyboard.").arg(m_keyName));
        return;
    }
    switch (m_currentMode) {
    case Constants::MODE_DEFAULT:
        // Only Default clears keyCodes; Disabled, Multimedia, Shortcut and Emoji leave them as
        // they were.
        k->keyCodes.clear();
        k->mode = Constants::MODE_DEFAULT;
        break;
    case Constants::MODE_MACRO: {
        if (m_macroForm->recordStatus()) {
            fail(text("Please stop recording first."));
            return;
        }
        if (!m_macroForm->haveData()) {
            fail(text("Please entry macro key first."));
            return;
        }
        // The slot's limit, measured as the download measures it.
        SingleKey probe;
        // A separate key, set up as macro 1, so the encoder measures the recorded codes while k
        // stays unchanged until every check passes. The refusal's detail is the byte count shown
        // in the message.
        probe.isMacroKey = true;
        probe.macroIndex = 1;
        probe.mode = Constants::MODE_MACRO;
        probe.keyCodes = m_macroForm->keyCodeList();
        const MacroRecords::Encoded encoded = MacroRecords::encode(probe);
        if (encoded.refusal == MacroRecords::Refusal::MacroTooLong) {
            fail(text("The macro is too long (%1 bytes, at most 63).").arg(encoded.detail));
            return;
        }
        // The keyboard takes it whole; a settings file keeps only the start.
        if (probe.keyCodes.size() > MacroRecords::FileMacroSteps) {
            // Only a warning: after it is closed, the assignment is still written.
            const QString title = m_translateTitle ? text(TitleSource) : QString::fromLatin1(TitleSource);
            Prompts::warning(this, title,
                             text("This macro has %1 steps. The keyboard keeps all of them, but a settings file "
                                  "keeps only the first %2.")
                                 .arg(probe.keyCodes.size())
                                 .arg(MacroRecords::FileMacroSteps));
        }
        k->mode = Constants::MODE_MACRO;
        k->keyCodes = m_macroForm->keyCodeList();
        break;
    }
    case Constants::MODE_MULTIMEDIA:
        // A negative index means nothing is selected.
        if (m_multimediaForm->selectedIndex() < 0) {
            fail(text("Please select a multimedia key first."));
            return;
        }
        k->mode = Constants::MODE_MULTIMEDIA;
        k->setModeValue(Constants::MODE_MULTIMEDIA, m_multimediaForm->selectedIndex());
        break;
    case Constants::MODE_SHORTCUT:
        if (m_shortcutForm->selectedIndex() < 0) {
            fail(text("Please select a shortcut key first."));
            return;
        }
        k->mode = Constants::MODE_SHORTCUT;
        k->setModeValue(Constants::MODE_SHORTCUT, m_shortcutForm->selectedIndex());
        break;
    case Constants::MODE_NONE:
        k->mode = Constants::MODE_NONE;
        break;
    case Constants::MODE_EMOJI:
        if (m_emojiForm->selectIndex() < 0) {
            fail(text("Please select a emoji first."));
            return;
        }
        k->mode = Constants::MODE_EMOJI;
        k->setEmojiCode(m_emojiForm->emojiCode());
        break;
    // m_currentMode is always one of the six modes or -1 here, so this only closes the dialog.
    default:
        break;
    }
    accept();
}

void MacroAssignDialog::on_btnCancel_clicked()
{
    // Escape also comes through here (see reject()), so the dialog cannot close while recording.
    if (recorderBusy()) {
        fail(text("Please stop recording first."));
        return;
    }
    // Calls the base class directly; calling this->reject() would loop back into this handler.
    QDialog::reject();
}

void MacroAssignDialog::reject()
{
    on_btnCancel_clicked();
}

DialogMacro::DialogMacro(QWidget *parent) : MacroAssignDialog(parent, false), ui(new Ui::DialogMacro)
{
    // setupUi must come before init, because init copies the widget pointers.
    ui->setupUi(this);
    init({ui->lbKey, ui->stwMacro,
          {ui->tbDefault, ui->tbMacro, ui->tbMultimedia, ui->tbShortcut, ui->tbDisabled, ui->tbEmoji}});
    // Only the button is hidden; the Emoji page is still created and cleaned up.
    ui->tbEmoji->hide();
}

DialogMacro::~DialogMacro()
{
    // The widgets belong to the dialog as children; only the ui holder is deleted here.
    delete ui;
}

DialogMacroEmoji::DialogMacroEmoji(QWidget *parent) : MacroAssignDialog(parent, true), ui(new Ui::DialogMacroEmoji)
{
    ui->setupUi(this);
    // Same button order as DialogMacro, so each index means the same mode in both forms.
    init({ui->lbKey, ui->stwMacro,
          {ui->tbDefault, ui->tbMacro, ui->tbMultimedia, ui->tbShortcut, ui->tbDisabled, ui->tbEmoji}});
}

DialogMacroEmoji::~DialogMacroEmoji()
{
    delete ui;
}
