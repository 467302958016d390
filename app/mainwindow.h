// The main window of a run: created by the start window's Open for the
// chosen model and never deleted.
#pragma once

#include <QMainWindow>

namespace Ui {
class MainWindow;
}

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Applies ":/style.qss" to the whole application; without the resource
    // the application style sheet becomes empty.
    static void setQss();

signals:
    // The catalogue has been swapped: pages re-apply their captions.
    void refreshUI();

private slots:
    // The language switch of the hidden combo `cmbLang`: installs the
    // catalogue of the chosen language ("中文": Chinese, any other text:
    // English) and writes the choice to the language setting under curPath.
    void on_cmbLang_currentTextChanged(const QString &text);

private:
    Ui::MainWindow *ui;
};
