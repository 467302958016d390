// The main window of a run: created by the start window's Open for the
// chosen model and never deleted. It holds the one key registry, the macro,
// backlight and coding pages, the keyboard view of the chosen model, the
// menus and the status bar with the keyboard's firmware version.
#pragma once

#include "device/qzusb.h"
#include "firmware/firmwareupdateflow.h"

#include <QChar>
#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

class Keyboard;
class QCloseEvent;
class QLabel;
class QTimer;

class FormBacklit;
class FormCoding;
class FormMacro;

// The keyboard views. A pointer member stands ready for each; only the view
// of the chosen model is ever created.
class FormKeyboard96;
class FormKeyboardV35;
class FormKeyboardV71;
class FormKeyboardV325;
class FormKeyboardQ325;
class FormKeyboardQ325A;
class FormKeyboardK42;
class FormKeyboardK71;
class FormKeyboardQ53A;
class FormKeyboardT325A;
class FormKeyboardT325;
class FormKeyboardT35;
class FormKeyboardT71;
class FormKeyboardQ31;
class FormKeyboardQ53J;
class FormKeyboardGN59u;
class FormKeyboardGN374u;
class FormKeyboardGN71Y;
class FormKeyboardGN59Y;
class FormKeyboardT325u;
class FormKeyboardT71A;
class FormT325RGB;
class FormT325Emoji;
class FormT325EmojiA;

namespace Ui {
class MainWindow;
}

// The firmware actions (update, factory reset) are FirmwareUpdateFlow's; the
// window serves it its version poll and the read-back after an update.
class MainWindow : public QMainWindow, private FirmwareUpdateFlow::Host
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    // Stops the version poll and deletes the pages, the labels, the view,
    // then the key registry with its keys; sg_keyboard is null afterwards.
    ~MainWindow() override;

    // Applies ":/style.qss" to the whole application; without the resource
    // the application style sheet becomes empty.
    static void setQss();

    // The one key registry of the run: created empty by the constructor,
    // deleted and nulled by the destructor.
    static Keyboard *&sg_keyboard;
    // The page on show: 0 until the first page switch, then 1 macro,
    // 2 backlight, 3 coding.
    static int &sg_selectedMode;

    // ---- Model-to-view dispatch ----

    // What the window offers for a model:
    //   Interactive          lighting buttons and actions, a wired view
    //   InteractiveMenuOff   the same, but the lighting actions stay off
    //   Picture              no lighting buttons or actions; a picture view
    //   Restricted           nothing of the Keyboard menu, no tool button; the
    //                        view is shown without becoming current
    enum class ViewKind { Interactive, InteractiveMenuOff, Picture, Restricted };

    // One static of a view class that a page switch calls (clearCodeMask,
    // clearBacklitColor).
    using ViewStatic = void (*)();

    // What the switch to the macro page does to the view of a model: nothing
    // (inactive), or these statics in order, the key buttons' background
    // fill turned on when `fillOn`, and the backlight preview stopped.
    struct MacroSwitch
    {
        bool active = false;
        QVector<ViewStatic> clears;
        bool fillOn = false;
    };

    // One row of the dispatch: the exact model names it takes, what it
    // offers, how it makes its view (parent: the window; the factory also
    // keeps the view in its member) and its macro-page switch.
    struct ViewRow
    {
        QStringList names;
        ViewKind kind = ViewKind::Interactive;
        std::function<QWidget *(MainWindow &)> create;
        MacroSwitch macroSwitch;
    };

    // The dispatch table in comparison order; the first row naming g_mode
    // (case-sensitive) wins. Each view class adds its row there
    // (app/viewrows.cpp, with the statics below).
    static QVector<ViewRow> &viewRows();
    // A row of the picture-only kind (or restricted) for the view that the
    // member `Member` keeps.
    template<auto Member>
    static ViewRow picture(const QStringList &names, ViewKind kind = ViewKind::Picture);
    // The statics the backlight and coding switches call, in order, whatever
    // the model.
    static QVector<ViewStatic> &lightingSwitchClears();

    // Turns the background fill of every key button of the registry on or
    // off, in key order; keys without a button are passed over.
    static void isDisplayMacroFlag(bool flag);

    // ---- Firmware-version poll ----

    // Empties the firmware label and (re)starts the one poll timer, which
    // reads the version every second while the label is empty. With
    // `showError` a failed read is told in a box (one at a time).
    void getVersion(bool showError) override;
    // While paused (by the firmware work) the poll reads nothing.
    void setVersionPollPaused(bool paused) override;

    // ---- Firmware update ----

    // True from the start of a firmware update (manual: the file chosen;
    // online: the version check sent) until it has ended and its thread,
    // worker, dialog and downloaded files are gone. Meanwhile the window
    // does not close, the poll reads nothing, and every other way to a
    // device (downloads, read-back, diagnostics, factory reset, another
    // update) is refused through UpdateGuard.
    bool isFirmwareBusy() const;

    // ---- Settings file ----

    // Writes the registry to a settings file / reads one into it (boxes on
    // failure, parented to the window); after a successful open both
    // lighting pages show the file's lists. The name is used as given.
    void saveSettingFile(QString &fileName);
    void openSettingFile(QString &fileName);

    // ---- Downloads ----

    // "Download All" by page, once a keyboard of the chosen model is known to
    // be attached: the macro records, every non-empty backlight slot, every
    // non-empty coding slot. Each ends with one message box.
    void updateMacro();
    void updateLed();
    void updateCoding();

public slots:
    // Reads the macro slots back into the key registry; with `showSuccess`
    // a successful read ends with a box. Without an argument: no box.
    void onRetrieveKeyboard(bool showSuccess);
    void onRetrieveKeyboard();

signals:
    // The catalogue has been swapped: pages re-apply their captions.
    void refreshUI();

protected:
    // Refused while a firmware update or a download runs.
    void closeEvent(QCloseEvent *event) override;

private slots:
    // The language switch of the hidden combo `cmbLang`: installs the
    // catalogue of the chosen language ("中文": Chinese, any other text:
    // English) and writes the choice to the language setting under curPath.
    void on_cmbLang_currentTextChanged(const QString &text);

    // Page switches: the page made current, its tool button marked, the
    // page number set, the keyboard view cleared and its previews stopped.
    void on_tbMacro_clicked();
    void on_tbBacklit_clicked();
    void on_tbCoding_clicked();

    // "Download All": checks that the chosen model's keyboard is attached,
    // then writes the current page's settings.
    void on_tbDownload_clicked();

    // Ask for a settings file in curPath ("save" / "open a file", filter
    // `filter`) and save or open it; Cancel does nothing.
    void on_tbSave_clicked();
    void on_tbOpen_clicked();

    // The firmware actions, handed to the firmware flow. The online update
    // tells the keyboard from the receiver by the action that sent the
    // signal being handled.
    void on_update();
    void onUpdateFirmware();
    void onUpdateDongle();
    void onResetFirmware();

    // One tick of the firmware-version poll.
    void onVersionPollTick();

private:
    void makeConnections();
    // The Diagnostic menu: each action runs its dialog modally with the
    // window as parent and deletes it; Keyboard Information first checks
    // that the chosen model's keyboard is attached.
    void connectDiagnostics();
    template<class Dialog>
    void runDialog();
    void loadKeyboard();
    void switchPage(QWidget *page, QWidget *button, int mode);

    // What the firmware flow takes from the window.
    bool pollReadThisKeyboard() const override;
    QString firmwareVersion() const override { return m_firmwareVersion; }
    void readBackKeyboard() override;

    Ui::MainWindow *ui;
    FormBacklit *m_formBacklit = nullptr;
    FormCoding *m_formCoding = nullptr;
    FormMacro *m_formMacro = nullptr;
    QLabel *m_versionLabel = nullptr;
    QLabel *m_firmwareLabel = nullptr;

    FormKeyboard96 *m_formKeyboard96 = nullptr;
    FormKeyboardV35 *m_formKeyboardV35 = nullptr;
    FormKeyboardV71 *m_formKeyboardV71 = nullptr;
    FormKeyboardV325 *m_formKeyboardV325 = nullptr;
    FormKeyboardQ325 *m_formKeyboardQ325 = nullptr;
    FormKeyboardQ325A *m_formKeyboardQ325A = nullptr;
    FormKeyboardK42 *m_formKeyboardK42 = nullptr;
    FormKeyboardK71 *m_formKeyboardK71 = nullptr;
    FormKeyboardQ53A *m_formKeyboardQ53A = nullptr;
    FormKeyboardT325A *m_formKeyboardT325A = nullptr;
    FormKeyboardT325 *m_formKeyboardT325 = nullptr;
    FormKeyboardT35 *m_formKeyboardT35 = nullptr;
    FormKeyboardT71 *m_formKeyboardT71 = nullptr;
    FormKeyboardQ31 *m_formKeyboardQ31 = nullptr;
    FormKeyboardQ53J *m_formKeyboardQ53J = nullptr;
    FormKeyboardGN59u *m_formKeyboardGN59u = nullptr;
    FormKeyboardGN374u *m_formKeyboardGN374u = nullptr;
    FormKeyboardGN71Y *m_formKeyboardGN71Y = nullptr;
    FormKeyboardGN59Y *m_formKeyboardGN59Y = nullptr;
    FormKeyboardT325u *m_formKeyboardT325u = nullptr;
    FormKeyboardT71A *m_formKeyboardT71A = nullptr;
    FormT325RGB *m_formT325RGB = nullptr;
    FormT325Emoji *m_formT325Emoji = nullptr;
    FormT325EmojiA *m_formT325EmojiA = nullptr;

    QTimer *m_pollTimer = nullptr;
    // Copied into the header of every settings file saved.
    quint8 m_settingFlag = 1;
    // The keyboard's firmware version text as the poll last read it, and
    // the device it read it from (the keyboard role's holder and attach
    // count then; none when the read failed).
    QString m_firmwareVersion;
    struct VersionSource
    {
        HidDeviceRef device = nullptr;
        int attaches = 0;
    };
    VersionSource m_versionSource;
    // The firmware actions and their state.
    FirmwareUpdateFlow *m_firmwareFlow = nullptr;
    // Character -> keypad usage for emoji records: the macro records' table.
    QMap<QChar, int> m_charKeyMap;

    // The view the dispatch made (whichever member holds it) and what its
    // row does on the macro page.
    QPointer<QWidget> m_keyboardView;
    MacroSwitch m_macroSwitch;
    // The poll's state: the newest getVersion's showError, a pause by the
    // firmware work, its error box being open, its label placed.
    bool m_pollShowError = false;
    bool m_pollPaused = false;
    bool m_pollBoxOpen = false;
    // "Download All" is writing to the keyboard.
    bool m_downloadRunning = false;
    // The keyboard whose last poll got no reply, by its attach and reply
    // counts then: polling it waits until either has moved on.
    struct SilentKeyboard
    {
        int attaches = 0;
        int replies = 0;
    };
    std::optional<SilentKeyboard> m_silentKeyboard;
    bool m_firmwareLabelPlaced = false;
};
