// The key tables of the interactive models, checked against expectations
// typed here independently of the tables: counts, names, HID usages, macro
// slots and their order, button binding, and the refused fills.
#include "common/logcapture.h"
#include "model/keyboard.h"

#include <QHash>
#include <QSet>
#include <QToolButton>
#include <QVector>
#include <QtTest>

#include <memory>

namespace {

using Builder = void (Keyboard::*)(QList<QToolButton *>);

// One expected row of a table, typed from the layout: the key at position index in the registry
// must carry exactly this name, usage and slot.
struct Spot
{
    int index;
    const char *name; // UTF-8
    // Expected HID usage on the keyboard page; 0 for keys that send none, such as Fn and the macro
    // keys on most models.
    int usage;
    // Expected macro slot, 1-based; 0 means the key is not macro-capable, so isMacroKey must then
    // be false.
    int slot;
};

// Everything one interactive model is checked against; the test runs the builder on keyCount fresh
// buttons and compares the resulting registry with each field below.
struct Model
{
    const char *tag;
    // Prefix every refusal log line of this builder must start with, so a message from another
    // builder is not mistaken for this one's.
    const char *builderName;
    // Member pointer to the Keyboard fill method; called as (keyboard.*build)(buttons).
    Builder build;
    // Both the number of buttons handed to the builder and the number of keys it must create.
    int keyCount;
    QVector<int> slotWalk;            // macro slots met walking the keys from key 0
    QVector<Spot> spots;              // rows read off the layout, one by one
    QHash<QString, int> departures;   // names whose usage is not the common rule's
    QStringList absent;               // names no key of the model carries
    QStringList keyOrder;             // every key's name, in key order
    QStringList slotOrder;            // the macro-capable keys' names, slot 1 first
};

QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

// Inclusive on both ends: range(1, 3) is {1, 2, 3}; from greater than to gives an empty vector.
QVector<int> range(int from, int to)
{
    QVector<int> r;
    for (int i = from; i <= to; ++i)
        r.append(i);
    return r;
}

// The common HID usage rule: key name -> usage on the keyboard page.
const QHash<QString, int> &usageRule()
{
    // Built once on first use and shared by every model; a name missing here must appear in the
    // model's departures or the usage check fails.
    static const QHash<QString, int> rule = [] {
        QHash<QString, int> r;
        // Letters run from usage 4 upward, so "A" is 4 and "Q", at offset 16, is 20.
        for (int i = 0; i < 26; ++i)
            r.insert(QString(QChar('A' + i)), 4 + i);
        // Digits 1 to 9 map to 30 to 38; "0" follows at 39 rather than sitting before "1".
        for (int i = 1; i <= 9; ++i)
            r.insert(QString::number(i), 29 + i);
        // The empty-seeming gap at 50 is left out on purpose of the table; no name maps to it.
        r.insert(QStringLiteral("0"), 39);
        const QList<QPair<const char *, int>> named = {
            {"Enter", 40}, {"Esc", 41}, {"Backspace", 42}, {"Tab", 43}, {"Space", 44},
            {"-", 45}, {"=", 46}, {"[", 47}, {"]", 48}, {"\\", 49},
            {";", 51}, {"'", 52}, {"`", 53}, {",", 54}, {".", 55}, {"/", 56},
            {"Caps Lock", 57},
            {"Prtsc", 70}, {"Psc", 70}, {"Slk", 71}, {"Pau", 72},
            {"Ins", 73}, {"Home", 74}, {"Hm", 74}, {"PgUp", 75}, {"PU", 75}, {"Pu", 75},
            {"Delete", 76}, {"Del", 76}, {"End", 77}, {"PgDn", 78}, {"PD", 78}, {"Pd", 78},
            {"→", 79}, {"←", 80}, {"↓", 81}, {"↑", 82},
            {"Num", 83}, {"Num /", 84}, {"Num *", 85}, {"Num -", 86}, {"Num +", 87}, {"Num Enter", 88},
            {"Num 0", 98}, {"Num .", 99},
            {"Menu", 118},
            {"LCtrl", 224}, {"LShift", 225}, {"LAlt", 226}, {"Win", 227},
            {"RCtrl", 228}, {"RShift", 229}, {"RAlt", 230},
            {"Fn", 0}, {"MR", 0}, {"M0", 0},
        };
        // Several spellings share one usage (Prtsc and Psc are both 70, PgUp, PU and Pu are all
        // 75), so differently labelled models can use the one rule.
        for (const auto &n : named)
            r.insert(utf8(n.first), n.second);
        // F1 is 58 and F12 is 69.
        for (int i = 1; i <= 12; ++i)
            r.insert(QStringLiteral("F%1").arg(i), 57 + i);
        // Num 1 is 89 and Num 9 is 97, which sits between Num Enter (88) and Num 0 (98).
        for (int i = 1; i <= 9; ++i)
            r.insert(QStringLiteral("Num %1").arg(i), 88 + i);
        // Macro keys M1 to M8 send no usage by this rule; models whose M keys do carry one list
        // them under departures.
        for (int i = 1; i <= 8; ++i)
            r.insert(QStringLiteral("M%1").arg(i), 0);
        return r;
    }();
    return rule;
}

// Every key of each table in key order, one keyboard row per block, and the
// macro-capable keys in slot order. Together with the usage rule and the
// departures above they fix every row of every table.
const QStringList prx742Order = {
    // keys 0 to 17
    "Esc", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "Delete", "M1",
    "M2", "M3", "MR",
    // keys 18 to 35
    "`", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "-", "=", "Backspace", "Num", "Num /",
    "Num *", "Num -",
    // keys 36 to 53
    "Tab", "Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P", "[", "]", "\\", "Num 7", "Num 8", "Num 9",
    "Num +",
    // keys 54 to 69
    "Caps Lock", "A", "S", "D", "F", "G", "H", "J", "K", "L", ";", "'", "Enter", "Num 4", "Num 5",
    "Num 6",
    // keys 70 to 86
    "LShift", "Z", "X", "C", "V", "B", "N", "M", ",", ".", "/", "RShift", "↑", "Num 1", "Num 2",
    "Num 3", "Num Enter",
    // keys 87 to 98
    "LCtrl", "Win", "LAlt", "Space", "RAlt", "Fn", "RCtrl", "←", "↓", "→", "Num 0", "Num .",
};
// Position in this list plus one is the slot, so Q gets slot 1 and P slot 10; every other key gets
// slot 0.
const QStringList prx742Slots = {"Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P"};

const QStringList gn59yOrder = {
    // keys 0 to 13
    "Esc", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "Delete",
    // keys 14 to 28
    "`", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "-", "=", "Backspace", "Ins",
    // keys 29 to 43
    "Tab", "Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P", "[", "]", "\\", "M1",
    // keys 44 to 57
    "Caps Lock", "A", "S", "D", "F", "G", "H", "J", "K", "L", ";", "'", "Enter", "M2",
    // keys 58 to 71
    "LShift", "Z", "X", "C", "V", "B", "N", "M", ",", ".", "/", "RShift", "↑", "M3",
    // keys 72 to 81
    "LCtrl", "Win", "LAlt", "Space", "RAlt", "Fn", "RCtrl", "←", "↓", "→",
};
// The three M keys take slots 1 to 3 and Q to P take 4 to 13, though the walk meets Q to P first,
// hence the slot walk 4..13 then 1..3.
const QStringList gn59ySlots = {"M1", "M2", "M3", "Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P"};

const QStringList gn374uOrder = {
    // keys 0 to 14
    "F1", "F2", "F3", "F4", "F5", "F6", "Prtsc", "PgUp", "M1", "M2", "M3", "M4", "M18", "M19", "M20",
    // keys 15 to 30
    "Esc", "F7", "F8", "F9", "F10", "F11", "F12", "Num", "PgDn", "M5", "M6", "M7", "M8", "M15", "M16",
    "M17",
    // keys 31 to 47
    "`", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "-", "=", "Backspace", "M12", "M13", "M14",
    // keys 48 to 64
    "Tab", "Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P", "[", "]", "Enter", "M9", "M10", "M11",
    // keys 65 to 77
    "Caps Lock", "A", "S", "D", "F", "G", "H", "J", "K", "L", ";", "'", "\\",
    // keys 78 to 90
    "LShift", "Z", "X", "C", "V", "B", "N", "M", ",", ".", "/", "RShift", "↑",
    // keys 91 to 101
    "LCtrl", "Win", "LAlt", "Space", "RAlt", "Menu", "FN", "RCtrl", "←", "↓", "→",
};
// Slots follow the M number, while the key order scatters them, giving the slot walk 1..4, 18..20,
// 5..8, 15..17, 12..14, 9..11.
const QStringList gn374uSlots = {
    "M1", "M2", "M3", "M4", "M5", "M6", "M7", "M8", "M9", "M10", "M11", "M12", "M13", "M14", "M15",
    "M16", "M17", "M18", "M19", "M20",
};

const QStringList gn59uOrder = {
    // keys 0 to 15
    "Esc", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "Delete", "M0",
    "M4",
    // keys 16 to 30
    "`", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "-", "=", "Backspace", "M5",
    // keys 31 to 45
    "Tab", "Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P", "[", "]", "\\", "M6",
    // keys 46 to 59
    "Caps Lock", "A", "S", "D", "F", "G", "H", "J", "K", "L", ";", "'", "Enter", "M7",
    // keys 60 to 73
    "LShift", "Z", "X", "C", "V", "B", "N", "M", ",", ".", "/", "RShift", "↑", "M8",
    // keys 74 to 86
    "Fn", "LCtrl", "Win", "LAlt", "Space", "RAlt", "RCtrl", "←", "↓", "→", "M1", "M2", "M3",
};
// M0 is not listed, so it stays unslotted at slot 0 while M1 to M8 take 11 to 18.
const QStringList gn59uSlots = {
    "Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P", "M1", "M2", "M3", "M4", "M5", "M6", "M7", "M8",
};

const QStringList t325Order = {
    // keys 0 to 19
    "Esc", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "Psc", "Slk",
    "Pau", "M1", "M2", "M3", "M4",
    // keys 20 to 40
    "`", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "-", "=", "Backspace", "Ins", "Hm", "PU",
    "Num", "Num /", "Num *", "Num -",
    // keys 41 to 61
    "Tab", "Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P", "[", "]", "\\", "Del", "End", "PD",
    "Num 7", "Num 8", "Num 9", "Num +",
    // keys 62 to 77
    "Caps Lock", "A", "S", "D", "F", "G", "H", "J", "K", "L", ";", "'", "Enter", "Num 4", "Num 5",
    "Num 6",
    // keys 78 to 94
    "LShift", "Z", "X", "C", "V", "B", "N", "M", ",", ".", "/", "RShift", "↑", "Num 1", "Num 2",
    "Num 3", "Num Enter",
    // keys 95 to 107
    "LCtrl", "Win", "LAlt", "Space", "RAlt", "Menu", "Fn", "RCtrl", "←", "↓", "→", "Num 0", "Num .",
};
// Twenty-eight slots: for example Num 0 is at index 17 and so slot 18, and Num 7 at index 25 is
// slot 26.
const QStringList t325Slots = {
    "Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P", "M1", "M2", "M3", "M4", "[", "]", "\\", "Num 0",
    "Num .", "Num 1", "Num 2", "Num 3", "Num 4", "Num 5", "Num 6", "Num 7", "Num 8", "Num 9",
};

// The emoji pro model has the RGB model's key order; only page up and page
// down are spelled differently.
const QStringList t325EmojiProOrder = [] {
    QStringList order = t325Order;
    // Index 36 holds "PU" and index 57 holds "PD" in the RGB order; they become "Pu" and "Pd".
    order[36] = QStringLiteral("Pu");
    order[57] = QStringLiteral("Pd");
    return order;
}();
const QStringList t325EmojiProSlots = {
    "Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P", "M1", "M2", "M3", "M4", "Psc", "Slk", "Pau",
    "Ins", "Hm", "Pu", "Del", "End", "Pd", "↑", "←", "↓", "→",
};

// One entry per interactive model; the data-driven tests use the index into this vector as their
// row value, so the order here fixes the row indices.
const QVector<Model> &models()
{
    static const QVector<Model> all = {
        {"99 keys", "CreatePRX742Keys", &Keyboard::CreatePRX742Keys, 99,
         range(1, 10),
         {{0, "Esc", 41, 0}, {12, "F12", 69, 0}, {13, "Delete", 76, 0}, {14, "M1", 0, 0},
          {17, "MR", 0, 0}, {18, "`", 53, 0}, {31, "Backspace", 42, 0}, {35, "Num -", 86, 0},
          {36, "Tab", 43, 0}, {37, "Q", 20, 1}, {46, "P", 19, 10}, {49, "\\", 49, 0},
          {53, "Num +", 87, 0}, {54, "Caps Lock", 57, 0}, {66, "Enter", 40, 0}, {82, "↑", 82, 0},
          {86, "Num Enter", 88, 0}, {92, "Fn", 0, 0}, {94, "←", 80, 0}, {98, "Num .", 99, 0}},
         {},
         {"M4", "Home"},
         prx742Order, prx742Slots},
        {"82 keys", "CreateGN59yKeys", &Keyboard::CreateGN59yKeys, 82,
         range(4, 13) + range(1, 3),
         {{0, "Esc", 41, 0}, {13, "Delete", 76, 0}, {14, "`", 53, 0}, {27, "Backspace", 42, 0},
          {28, "Ins", 73, 0}, {30, "Q", 20, 4}, {39, "P", 19, 13}, {42, "\\", 49, 0},
          {43, "M1", 0, 1}, {57, "M2", 0, 2}, {71, "M3", 0, 3}, {72, "LCtrl", 224, 0},
          {77, "Fn", 0, 0}, {81, "→", 79, 0}},
         {},
         {"Num", "Num 1", "Home", "End", "PgUp", "PgDn"},
         gn59yOrder, gn59ySlots},
        {"102 keys", "CreateGN374uKeys", &Keyboard::CreateGN374uKeys, 102,
         QVector<int>{1, 2, 3, 4, 18, 19, 20, 5, 6, 7, 8, 15, 16, 17, 12, 13, 14, 9, 10, 11},
         {{0, "F1", 58, 0}, {5, "F6", 63, 0}, {6, "Prtsc", 70, 0}, {7, "PgUp", 75, 0},
          {8, "M1", 73, 1}, {11, "M4", 87, 4}, {12, "M18", 95, 18}, {14, "M20", 97, 20},
          {15, "Esc", 41, 0}, {16, "F7", 64, 0}, {22, "Num", 83, 0}, {23, "PgDn", 78, 0},
          {24, "M5", 76, 5}, {30, "M17", 94, 17}, {44, "Backspace", 42, 0}, {45, "M12", 89, 12},
          {49, "Q", 20, 0}, {61, "Enter", 40, 0}, {62, "M9", 98, 9}, {64, "M11", 0, 11},
          {77, "\\", 49, 0}, {90, "↑", 82, 0}, {96, "Menu", 118, 0}, {97, "FN", 1, 0},
          {101, "→", 79, 0}},
         {{"M1", 73}, {"M2", 74}, {"M3", 85}, {"M4", 87}, {"M5", 76}, {"M6", 77}, {"M7", 84},
          {"M8", 86}, {"M9", 98}, {"M10", 99}, {"M11", 0}, {"M12", 89}, {"M13", 90}, {"M14", 91},
          {"M15", 92}, {"M16", 93}, {"M17", 94}, {"M18", 95}, {"M19", 96}, {"M20", 97}, {"FN", 1}},
         {"Fn", "Ins", "Home", "End", "Delete", "Del", "Num 0", "Num 1"},
         gn374uOrder, gn374uSlots},
        {"87 keys", "CreateGN59uKeys", &Keyboard::CreateGN59uKeys, 87,
         QVector<int>{14, 15} + range(1, 10) + QVector<int>{16, 17, 18, 11, 12, 13},
         {{0, "Esc", 41, 0}, {13, "Delete", 76, 0}, {14, "M0", 0, 0}, {15, "M4", 0, 14},
          {16, "`", 53, 0}, {29, "Backspace", 42, 0}, {30, "M5", 0, 15}, {32, "Q", 20, 1},
          {41, "P", 19, 10}, {45, "M6", 0, 16}, {59, "M7", 0, 17}, {73, "M8", 0, 18},
          {74, "Fn", 0, 0}, {75, "LCtrl", 224, 0}, {83, "→", 79, 0}, {84, "M1", 0, 11},
          {86, "M3", 0, 13}},
         {},
         {"Num", "Ins", "Home"},
         gn59uOrder, gn59uSlots},
        {"108 keys RGB", "CreateT325ARGBKeys", &Keyboard::CreateT325ARGBKeys, 108,
         range(11, 14) + range(1, 10) + range(15, 17) + range(26, 28) + range(23, 25)
             + range(20, 22) + QVector<int>{18, 19},
         {{0, "Esc", 41, 0}, {13, "Psc", 70, 0}, {15, "Pau", 72, 0}, {16, "M1", 0, 11},
          {19, "M4", 0, 14}, {20, "`", 53, 0}, {33, "Backspace", 42, 0}, {34, "Ins", 73, 0},
          {35, "Hm", 74, 0}, {36, "PU", 75, 0}, {37, "Num", 83, 0}, {42, "Q", 20, 1},
          {51, "P", 19, 10}, {52, "[", 47, 15}, {54, "\\", 49, 17}, {55, "Del", 76, 0},
          {57, "PD", 78, 0}, {58, "Num 7", 95, 26}, {61, "Num +", 87, 0}, {62, "Caps Lock", 57, 0},
          {75, "Num 4", 92, 23}, {90, "↑", 82, 0}, {91, "Num 1", 89, 20}, {94, "Num Enter", 88, 0},
          {100, "Menu", 118, 0}, {101, "Fn", 0, 0}, {106, "Num 0", 98, 18}, {107, "Num .", 99, 19}},
         {},
         {"Pu", "Pd", "PgUp", "Home"},
         t325Order, t325Slots},
        {"108 keys emoji", "CreateT325Emoji", &Keyboard::CreateT325Emoji, 108,
         range(11, 14) + range(1, 10) + range(15, 17) + range(26, 28) + range(23, 25)
             + range(20, 22) + QVector<int>{18, 19},
         {{36, "PU", 75, 0}, {42, "Q", 20, 1}, {54, "\\", 49, 17}, {57, "PD", 78, 0},
          {101, "Fn", 0, 0}, {106, "Num 0", 98, 18}},
         {},
         {"Pu", "Pd"},
         t325Order, t325Slots},
        {"108 keys emoji pro", "CreateT325EmojiPro", &Keyboard::CreateT325EmojiPro, 108,
         range(15, 17) + range(11, 14) + range(18, 20) + range(1, 10) + range(21, 23)
             + QVector<int>{24} + range(25, 27),
         {{0, "Esc", 41, 0}, {13, "Psc", 70, 15}, {14, "Slk", 71, 16}, {15, "Pau", 72, 17},
          {16, "M1", 0, 11}, {19, "M4", 0, 14}, {33, "Backspace", 42, 0}, {34, "Ins", 73, 18},
          {35, "Hm", 74, 19}, {36, "Pu", 75, 20}, {42, "Q", 20, 1}, {52, "[", 47, 0},
          {54, "\\", 49, 0}, {55, "Del", 76, 21}, {56, "End", 77, 22}, {57, "Pd", 78, 23},
          {58, "Num 7", 95, 0}, {90, "↑", 82, 24}, {91, "Num 1", 89, 0}, {100, "Menu", 118, 0},
          {101, "Fn", 0, 0}, {103, "←", 80, 25}, {105, "→", 79, 27}, {106, "Num 0", 98, 0}},
         {},
         {"PU", "PD"},
         t325EmojiProOrder, t325EmojiProSlots},
    };
    return all;
}

// A registry with the buttons of one view. The keys are not owned by the
// registry; the fixture deletes them, and with them their buttons. Buttons
// that no key took are deleted with their parent.
struct Fixture
{
    // Creates buttonCount buttons, all children of parent, so buttons no key took are still freed
    // when parent goes.
    explicit Fixture(int buttonCount)
    {
        for (int i = 0; i < buttonCount; ++i) {
            auto *b = new QToolButton(parent.get());
            b->setObjectName(QStringLiteral("btn%1").arg(i));
            buttons.append(b);
        }
    }
    // Keyboard does not free its keys, so they are deleted here before the members are destroyed.
    ~Fixture() { qDeleteAll(keyboard.keys); }

    std::unique_ptr<QWidget> parent = std::make_unique<QWidget>();
    QList<QToolButton *> buttons;
    Keyboard keyboard;
};

// One-line summary of the written fields, used both in failure messages and to snapshot rows
// before a refused fill for later comparison.
QString describe(const SingleKey *key)
{
    return QStringLiteral("\"%1\" usage %2 slot %3").arg(key->name).arg(key->scanCode).arg(key->macroIndex);
}

} // namespace

// Qt Test class; each private slot is run as a test, and each _data slot supplies the rows of the
// slot with the same name without the suffix.
class TestKeyTables : public QObject
{
    Q_OBJECT

private slots:
    void fillsTheModelsKeys_data();
    void fillsTheModelsKeys();
    void refusesAnUnsoundFill_data();
    void refusesAnUnsoundFill();
    void rgbAndEmojiTablesAreEqual();
    void emojiProDiffersOnlyInNamesAndSlots();

private:
    void addModelRows();
};

// Shared row set: one row per model, named by its tag, carrying the model's index into models().
void TestKeyTables::addModelRows()
{
    QTest::addColumn<int>("model");
    for (int m = 0; m < models().size(); ++m)
        QTest::newRow(models().at(m).tag) << m;
}

void TestKeyTables::fillsTheModelsKeys_data()
{
    addModelRows();
}

// Runs one model's builder on exactly keyCount buttons and checks the registry against every
// expectation of the Model entry, from counts down to single rows.
void TestKeyTables::fillsTheModelsKeys()
{
    QFETCH(int, model);
    const Model &m = models().at(model);
    Fixture f(m.keyCount);

    {
        // Scoped so only the build's output is captured; a sound fill must log nothing in the
        // key-table category.
        LogCapture log(QStringLiteral("orvane.keytables"));
        (f.keyboard.*m.build)(f.buttons);
        // On failure the captured lines are printed as the message, showing why the builder
        // refused.
        QVERIFY2(log.lines().isEmpty(), qPrintable(log.lines().join('\n')));
    }
    const QList<SingleKey *> &keys = f.keyboard.keys;
    QCOMPARE(keys.size(), m.keyCount);
    // countMacroKey must agree with the number of slots walked, e.g. 13 for the 82-key model.
    QCOMPARE(f.keyboard.countMacroKey(), m.slotWalk.size());

    // Key i is bound to button i; the keys are distinct records with the
    // fields no table writes still at their defaults.
    QSet<const SingleKey *> records;
    for (int i = 0; i < keys.size(); ++i) {
        const SingleKey *key = keys.at(i);
        QVERIFY(key);
        QVERIFY(!records.contains(key));
        records.insert(key);
        // Binding is positional: button i of the list passed in, not any button found by name.
        QVERIFY2(key->button == f.buttons.at(i), qPrintable(QStringLiteral("key %1").arg(i)));
        QCOMPARE(key->position, quint8(0));
        QCOMPARE(key->mode, Constants::MODE_DEFAULT);
        for (int mode = 0; mode < Constants::MODE_TOTAL; ++mode)
            QCOMPARE(key->modeValue(mode), SingleKey::NoModeValue);
        QVERIFY(key->keyCodes.isEmpty());
        // Lookup by button must return this very key, so the registry's reverse map agrees with
        // the list.
        QCOMPARE(f.keyboard.keyByButton(f.buttons.at(i)), key);
    }

    // Names: non-empty and distinct, so a lookup by name finds at most one key.
    QSet<QString> names;
    for (const SingleKey *key : keys) {
        // Empty names are not allowed here, unlike the 68-key view whose arrows are unnamed.
        QVERIFY(!key->name.isEmpty());
        QVERIFY2(!names.contains(key->name), qPrintable(key->name));
        names.insert(key->name);
    }
    // Guards against labels from another model, e.g. the 82-key model carries no numeric keypad.
    for (const QString &name : m.absent)
        QVERIFY2(!names.contains(name), qPrintable(name));

    // Usages: every name is covered by the common rule or by the model's
    // departures, and carries that usage; non-zero usages are distinct.
    QSet<int> usages;
    for (const SingleKey *key : keys) {
        // Departures are looked up first and take precedence: on the 102-key model "M1" is 0 by
        // the rule but 73 by departure, so 73 is expected.
        const auto departure = m.departures.constFind(key->name);
        const auto ruled = usageRule().constFind(key->name);
        QVERIFY2(departure != m.departures.cend() || ruled != usageRule().cend(), qPrintable(describe(key)));
        const int expected = departure != m.departures.cend() ? *departure : *ruled;
        QVERIFY2(key->scanCode == expected,
                 qPrintable(QStringLiteral("%1, expected usage %2").arg(describe(key)).arg(expected)));
        // Only non-zero usages must be unique; several keys such as Fn and the M keys may all send
        // 0.
        if (key->scanCode != 0) {
            QVERIFY2(!usages.contains(key->scanCode), qPrintable(describe(key)));
            usages.insert(key->scanCode);
        }
    }

    // Macro slots: macro-capable exactly when slotted; slots 1..M each once,
    // met in the model's order when walking the keys.
    QVector<int> walk;
    for (const SingleKey *key : keys) {
        // The flag and the slot are kept together: a key is programmable exactly when its slot is
        // non-zero.
        QVERIFY2(key->isMacroKey == (key->macroIndex != 0), qPrintable(describe(key)));
        if (key->macroIndex != 0)
            walk.append(key->macroIndex);
    }
    // Order matters here, not only the set: for the 87-key model the walk is 14, 15, 1..10, 16,
    // 17, 18, 11, 12, 13.
    QCOMPARE(walk, m.slotWalk);
    QVector<int> sorted = walk;
    std::sort(sorted.begin(), sorted.end());
    // Sorting must give 1..M, so slots are dense, start at 1 and none is used twice; the 87-key
    // walk sorts to 1..18.
    QCOMPARE(sorted, range(1, m.slotWalk.size()));
    // Every slot from 1 to M must be reachable through the registry's slot lookup.
    for (int slot = 1; slot <= m.slotWalk.size(); ++slot)
        QVERIFY(f.keyboard.keyByMacroIndex(slot));

    // Every row: the names in key order, and each key's slot given by the
    // place of its name in the slot order.
    QStringList order;
    for (const SingleKey *key : keys)
        order.append(key->name);
    // Compares the full key order, which together with the rule and departures pins down every
    // row.
    QCOMPARE(order, m.keyOrder);
    // The slot order must list exactly as many keys as the walk met, otherwise the indexOf check
    // below could pass with stray entries.
    QCOMPARE(m.slotOrder.size(), m.slotWalk.size());
    // indexOf returns -1 for an unslotted name, so the expected slot is -1 + 1 = 0; for prx742 "Q"
    // at index 0 the slot is 1.
    for (const SingleKey *key : keys)
        QVERIFY2(key->macroIndex == m.slotOrder.indexOf(key->name) + 1, qPrintable(describe(key)));

    // Rows read off the layout.
    for (const Spot &s : m.spots) {
        // Spot indexes are positions in the registry list, so a spot past keyCount would be caught
        // by the size check above first.
        const SingleKey *key = keys.at(s.index);
        const QString where = QStringLiteral("key %1: %2").arg(s.index).arg(describe(key));
        QVERIFY2(key->name == utf8(s.name), qPrintable(where));
        QVERIFY2(key->scanCode == s.usage, qPrintable(where));
        QVERIFY2(key->macroIndex == s.slot, qPrintable(where));
        QVERIFY2(key->isMacroKey == (s.slot != 0), qPrintable(where));
        QCOMPARE(f.keyboard.keyByName(utf8(s.name)), key);
        // The button is read through data(), the raw pointer, and must be the one at the same
        // index as the key.
        QCOMPARE(key->button.data(), f.buttons.at(s.index));
    }
}

// Four refused fills per model: into a registry that already holds that model's keys, and with one
// button short, one over, or none at all.
void TestKeyTables::refusesAnUnsoundFill_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<bool>("filledBefore");
    QTest::addColumn<int>("buttonDelta");
    for (int m = 0; m < models().size(); ++m) {
        const QByteArray tag = models().at(m).tag;
        QTest::newRow(tag + ", filled twice") << m << true << 0;
        QTest::newRow(tag + ", one button short") << m << false << -1;
        QTest::newRow(tag + ", one button over") << m << false << 1;
        // The delta cancels keyCount, so the Fixture is built with zero buttons.
        QTest::newRow(tag + ", no buttons") << m << false << -models().at(m).keyCount;
    }
}

void TestKeyTables::refusesAnUnsoundFill()
{
    QFETCH(int, model);
    QFETCH(bool, filledBefore);
    QFETCH(int, buttonDelta);
    const Model &m = models().at(model);
    // The fixture holds keyCount + buttonDelta buttons, e.g. 98 for the 99-key model in the
    // one-short row.
    Fixture f(m.keyCount + buttonDelta);

    // A registry that already holds keys: those of an earlier fill.
    QList<SingleKey *> before;
    QStringList rowsBefore;
    // The first fill uses the right number of buttons and must succeed; its rows are snapshotted
    // so the refused second fill can be shown to change nothing.
    if (filledBefore) {
        (f.keyboard.*m.build)(f.buttons);
        before = f.keyboard.keys;
        for (const SingleKey *key : before)
            rowsBefore.append(describe(key));
        QCOMPARE(before.size(), m.keyCount);
    }
    // A fresh, correctly sized button set, so the filled-twice row is refused only because the
    // registry already holds keys.
    Fixture other(m.keyCount);
    // For the button-count rows the fixture's own, wrongly sized list is passed instead.
    const QList<QToolButton *> &buttons = filledBefore ? other.buttons : f.buttons;

    LogCapture log(QStringLiteral("orvane.keytables"));
    (f.keyboard.*m.build)(buttons);

    // Exactly one line per refusal, naming the builder and stating that no key was written.
    QCOMPARE(log.lines().size(), 1);
    QVERIFY2(log.lines().first().startsWith(QLatin1String(m.builderName)), qPrintable(log.lines().first()));
    QVERIFY(log.lines().first().contains(QLatin1String("no key written")));

    // Nothing written: the same keys with the same rows and buttons, or none.
    QCOMPARE(f.keyboard.keys, before);
    for (int i = 0; i < before.size(); ++i) {
        QCOMPARE(describe(before.at(i)), rowsBefore.at(i));
        // The earlier keys keep their original buttons; a partial write would rebind them to
        // other's buttons.
        QCOMPARE(before.at(i)->button.data(), f.buttons.at(i));
    }
}

// Builds both 108-key tables on separate buttons and requires every key to match in name, usage,
// slot and programmable flag.
void TestKeyTables::rgbAndEmojiTablesAreEqual()
{
    Fixture rgb(108), emoji(108);
    rgb.keyboard.CreateT325ARGBKeys(rgb.buttons);
    emoji.keyboard.CreateT325Emoji(emoji.buttons);
    QCOMPARE(rgb.keyboard.keys.size(), 108);
    QCOMPARE(emoji.keyboard.keys.size(), 108);
    for (int i = 0; i < 108; ++i) {
        const SingleKey *a = rgb.keyboard.keys.at(i);
        const SingleKey *b = emoji.keyboard.keys.at(i);
        QCOMPARE(describe(a), describe(b));
        QCOMPARE(a->isMacroKey, b->isMacroKey);
    }
}

// The emoji pro table must keep every RGB usage, and differ in names only at the two page keys.
void TestKeyTables::emojiProDiffersOnlyInNamesAndSlots()
{
    Fixture rgb(108), pro(108);
    rgb.keyboard.CreateT325ARGBKeys(rgb.buttons);
    pro.keyboard.CreateT325EmojiPro(pro.buttons);
    QCOMPARE(pro.keyboard.keys.size(), 108);
    for (int i = 0; i < 108; ++i) {
        const SingleKey *a = rgb.keyboard.keys.at(i);
        const SingleKey *b = pro.keyboard.keys.at(i);
        // Slots are not compared here, since the emoji pro model slots a different set of keys.
        QCOMPARE(a->scanCode, b->scanCode);
        // Only these two names change: "PU" becomes "P" + "u" = "Pu", and "PD" becomes "Pd".
        if (i == 36 || i == 57)
            QCOMPARE(b->name, a->name.left(1) + a->name.mid(1).toLower());
        else
            QCOMPARE(b->name, a->name);
    }
}

QTEST_MAIN(TestKeyTables)
#include "tst_keytables.moc"
