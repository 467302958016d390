// The "Emoji" page of the key assignment dialog: 90 emoji in a wrapping list
// of clickable cells. The emoji of the current row is the one the dialog
// assigns, whether the row was chosen with the mouse or the keyboard.
#pragma once

#include <QWidget>

#include <array>

namespace Ui {
class FormMacroEmoji;
}

class FormMacroEmoji : public QWidget
{
    Q_OBJECT

public:
    static constexpr int EmojiCount = 90;

    explicit FormMacroEmoji(QWidget *parent = nullptr);
    ~FormMacroEmoji() override;

    void addEmoji(unsigned int code);
    // The current row, -1 while none.
    int selectIndex() const { return m_selectIndex; }
    // The packed code of the current row's emoji; 0 while no row is current.
    quint32 emojiCode() const;

public slots:
    void on_listWidget_currentRowChanged(int currentRow);

private:
    Ui::FormMacroEmoji *ui;
    std::array<quint32, EmojiCount> m_emojiTable{};
    int m_selectIndex = -1;
    quint32 m_emoji = 0;   // the last cell clicked
};
