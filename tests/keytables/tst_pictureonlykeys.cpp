// The key tables of the picture-only models and of the 68-key view, checked
// against expectations typed here: counts, names in key order, slots and the
// order a walk meets them, usages, matrix positions, buttons, and the fills
// that are refused.
#include "common/logcapture.h"
#include "model/keyboard.h"

#include <QSet>
#include <QToolButton>
#include <QVector>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

using Builder = void (Keyboard::*)();

// Expected values for one named key, found by name rather than by index.
struct Spot
{
    const char *name; // UTF-8
    int slot;
    int usage;
};

// Everything one picture-only table is checked against; these builders take no buttons, so key
// count is the length of keyOrder.
struct Table
{
    const char *tag;
    const char *builderName;
    // Member pointer to a fill method taking no arguments.
    Builder build;
    QStringList keyOrder;  // every key's name, in key order
    QVector<int> slotWalk; // macro slots met walking the keys from key 0
    QVector<Spot> spots;
    QStringList absent;    // names no key carries
    // When false, every key must keep usage 0; only the V71 sets this.
    bool usages;           // the table gives HID usages
};

// Inclusive on both ends: range(11, 14) is {11, 12, 13, 14}.
QVector<int> range(int from, int to)
{
    QVector<int> r;
    for (int i = from; i <= to; ++i)
        r.append(i);
    return r;
}

const QStringList v35Order = {
    "Esc", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "Backspace", "PgUp",
    "INS",
    "Tab", "Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P", "[", "]", "\\", "PgDn", "DEL",
    "Caps Lock", "A", "S", "D", "F", "G", "H", "J", "K", "L", ";", "'", "Enter",
    "LShift", "Z", "X", "C", "V", "B", "N", "M", ",", ".", "/", "RShift", "↑",
    "LCtrl", "Win", "LAlt", "Space", "RAlt", "Menu", "Fn", "RCtrl", "←", "↓", "→",
};

const QStringList v71Order = {
    "Esc", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "Del", "M1", "M2",
    "M3", "M4",
    "`", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "-", "=", "Backspace", "Num", "Num /", "Num *",
    "Num -",
    "Tab", "Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P", "[", "]", "\\", "Num 7", "Num 8", "Num 9",
    "Num +",
    "Caps Lock", "A", "S", "D", "F", "G", "H", "J", "K", "L", ";", "'", "Enter", "Num 4", "Num 5", "Num 6",
    "LShift", "Z", "X", "C", "V", "B", "N", "M", ",", ".", "/", "RShift", "↑", "Num 1", "Num 2", "Num 3",
    "Num Enter",
    "LCtrl", "Win", "LAlt", "Space", "RAlt", "Fn", "RCtrl", "←", "↓", "→", "Num 0", "Num .",
};

const QStringList order108 = {
    "Esc", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "Psc", "Slk", "Pau",
    "M1", "M2", "M3", "M4",
    "`", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "-", "=", "Backspace", "Ins", "Hm", "PU", "Num",
    "Num /", "Num *", "Num -",
    "Tab", "Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P", "[", "]", "\\", "Del", "End", "PD", "Num 7",
    "Num 8", "Num 9", "Num +",
    "Caps Lock", "A", "S", "D", "F", "G", "H", "J", "K", "L", ";", "'", "Enter", "Num 4", "Num 5", "Num 6",
    "LShift", "Z", "X", "C", "V", "B", "N", "M", ",", ".", "/", "RShift", "↑", "Num 1", "Num 2", "Num 3",
    "Num Enter",
    "LCtrl", "Win", "LAlt", "Space", "RAlt", "Menu", "Fn", "RCtrl", "←", "↓", "→", "Num 0", "Num .",
};

// Shared by the small tables that hold only Q to P, which take slots 1 to 10 in order.
const QStringList qToP = {"Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P"};

// One entry per picture-only builder; index 4 is the Q53A table, used by the refusal rows as the
// shorter table filled first.
const QVector<Table> &tables()
{
    // V35's walk {11, 12, 1..10, 13, 14} follows its order: PgUp and INS before Q, PgDn and DEL
    // after P.
    static const QVector<Table> all = {
        {"V35", "CreateV35Keys", &Keyboard::CreateV35Keys, v35Order,
         QVector<int>{11, 12} + range(1, 10) + QVector<int>{13, 14},
         {{"Esc", 0, 0}, {"INS", 12, 0}, {"DEL", 14, 0}, {"Q", 1, 0}, {"P", 10, 0}, {"PgUp", 11, 0},
          {"PgDn", 13, 0}, {"Fn", 0, 0}},
         {"Ins", "Del", "1", "-", "="}, false},
        {"V71", "CreateV71Keys", &Keyboard::CreateV71Keys, v71Order, range(11, 14) + range(1, 10),
         {{"M1", 11, 0}, {"M4", 14, 0}, {"Q", 1, 20}, {"P", 10, 19}, {"Del", 0, 76}, {"Win", 0, 227},
          {"Num", 0, 83}, {"Fn", 0, 0}, {"Esc", 0, 41}, {"Num .", 0, 99}},
         {"DEL", "INS", "Ins"}, true},
        {"V325", "CreateV325Keys", &Keyboard::CreateV325Keys, order108, range(11, 14) + range(1, 10),
         {{"M1", 11, 0}, {"M4", 14, 0}, {"Q", 1, 0}, {"P", 10, 0}, {"M", 0, 0}, {"Num", 0, 0}, {"Ins", 0, 0},
          {"Del", 0, 0}},
         {"INS", "DEL", "PgUp"}, false},
        {"Q325", "CreateQ325Keys", &Keyboard::CreateQ325Keys, order108, range(1, 4),
         {{"M1", 1, 0}, {"M4", 4, 0}, {"Q", 0, 0}, {"P", 0, 0}, {"Esc", 0, 0}},
         {"INS", "DEL"}, false},
        {"Q53A", "CreateQ53AKeys", &Keyboard::CreateQ53AKeys, {"Q", "W", "E", "R"}, range(1, 4),
         {{"Q", 1, 0}, {"R", 4, 0}}, {"T", "M1"}, false},
        {"Q53J", "CreateQ53JKeys", &Keyboard::CreateQ53JKeys, {"Q", "W", "E", "R"}, range(1, 4),
         {{"Q", 1, 0}, {"R", 4, 0}}, {"T", "M1"}, false},
        {"T325A", "CreateT325AKeys", &Keyboard::CreateT325AKeys, qToP, range(1, 10),
         {{"Y", 6, 0}, {"P", 10, 0}}, {"M1"}, false},
        {"T325", "CreateT325Keys", &Keyboard::CreateT325Keys, qToP, range(1, 10),
         {{"Y", 6, 0}, {"P", 10, 0}}, {"M1"}, false},
        {"T35", "CreateT35Keys", &Keyboard::CreateT35Keys, qToP, range(1, 10),
         {{"Y", 6, 0}, {"P", 10, 0}}, {"M1"}, false},
        {"T71", "CreateT71Keys", &Keyboard::CreateT71Keys, qToP, range(1, 10),
         {{"Y", 6, 0}, {"P", 10, 0}}, {"M1"}, false},
        {"Q31", "CreateQ31Keys", &Keyboard::CreateQ31Keys, qToP, range(1, 10),
         {{"Y", 6, 0}, {"P", 10, 0}}, {"M1"}, false},
        {"T325U", "CreateT325uKes", &Keyboard::CreateT325uKes, qToP + QStringList{"M1", "M2", "M3", "M4"},
         range(1, 14), {{"Q", 1, 0}, {"P", 10, 0}, {"M1", 11, 0}, {"M4", 14, 0}}, {"M5"}, false},
    };
    return all;
}

// The 68-key table, typed from the layout: name, usage, column, row.
struct Key68
{
    const char *name;
    int usage;
    int column;
    int row;
};

const QVector<Key68> &table68()
{
    // The arrows have empty names and are matched by index; Esc at column 0, row 0 gives position
    // 0, Pn at column 14, row 0 gives 70.
    static const QVector<Key68> all = {
        {"Esc", 41, 0, 0}, {"1", 30, 1, 0}, {"2", 31, 2, 0}, {"3", 32, 3, 0}, {"4", 33, 4, 0},
        {"5", 34, 5, 0}, {"6", 35, 6, 0}, {"7", 36, 7, 0}, {"8", 37, 8, 0}, {"9", 38, 9, 0},
        {"0", 39, 10, 0}, {"-", 45, 11, 0}, {"=", 46, 12, 0}, {"Backspace", 42, 13, 0}, {"Pn", 232, 14, 0},
        {"Tab", 43, 0, 1}, {"Q", 20, 1, 1}, {"W", 26, 2, 1}, {"E", 8, 3, 1}, {"R", 21, 4, 1},
        {"T", 23, 5, 1}, {"Y", 28, 6, 1}, {"U", 24, 7, 1}, {"I", 12, 8, 1}, {"O", 18, 9, 1},
        {"P", 19, 10, 1}, {"[", 47, 11, 1}, {"]", 48, 12, 1}, {"\\", 49, 13, 1}, {"Toggle", 234, 14, 1},
        {"CapsLock", 57, 0, 2}, {"A", 4, 1, 2}, {"S", 22, 2, 2}, {"D", 7, 3, 2}, {"F", 9, 4, 2},
        {"G", 10, 5, 2}, {"H", 11, 6, 2}, {"J", 13, 7, 2}, {"K", 14, 8, 2}, {"L", 15, 9, 2},
        {";", 51, 10, 2}, {"'", 52, 11, 2}, {"Enter", 40, 13, 2}, {"PgUp", 75, 14, 2},
        {"LShift", 225, 0, 3}, {"Z", 29, 2, 3}, {"X", 27, 3, 3}, {"C", 6, 4, 3}, {"V", 25, 5, 3},
        {"B", 5, 6, 3}, {"N", 17, 7, 3}, {"M", 16, 8, 3}, {",", 54, 9, 3}, {".", 55, 10, 3},
        {"/", 56, 11, 3}, {"RShift", 229, 12, 3}, {"", 82, 13, 3}, {"PgDn", 78, 14, 3},
        {"LCtrl", 224, 0, 4}, {"Win", 227, 1, 4}, {"LAlt", 226, 2, 4}, {"Space", 44, 6, 4},
        {"RAlt", 230, 9, 4}, {"Fn", 240, 10, 4}, {"RCtrl", 228, 11, 4}, {"", 80, 12, 4},
        {"", 81, 13, 4}, {"", 79, 14, 4},
    };
    return all;
}

// A registry and some buttons; the keys are not owned by the registry, so
// the fixture deletes them (and with them the buttons they hold).
struct Fixture
{
    // With the default of 0 there are no buttons, matching the builders that take none.
    explicit Fixture(int buttonCount = 0)
    {
        for (int i = 0; i < buttonCount; ++i)
            buttons.append(new QToolButton(parent.get()));
    }
    // Keyboard does not free its keys, so the fixture deletes them before its members go.
    ~Fixture() { qDeleteAll(keyboard.keys); }

    std::unique_ptr<QWidget> parent = std::make_unique<QWidget>();
    QList<QToolButton *> buttons;
    Keyboard keyboard;
};

// Adds the programmable flag and the matrix position to the summary, since the 68-key view writes
// positions.
QString describe(const SingleKey *key)
{
    return QStringLiteral("\"%1\" usage %2 slot %3 macro %4 position %5")
        .arg(key->name)
        .arg(key->scanCode)
        .arg(key->macroIndex)
        .arg(key->isMacroKey)
        .arg(key->position);
}

} // namespace

class TestPictureOnlyKeys : public QObject
{
    Q_OBJECT

private slots:
    void fillsTheModelsKeys_data();
    void fillsTheModelsKeys();
    void refusesAFilledRegistry_data();
    void refusesAFilledRegistry();
    void labelsOf108KeyTablesFollowTheRgbTable();
    void v71UsagesFollowTheRgbTable();
    void keys68();
    void refusesAnUnsound68KeyFill_data();
    void refusesAnUnsound68KeyFill();
};

// One row per table, carrying its index into tables().
void TestPictureOnlyKeys::fillsTheModelsKeys_data()
{
    QTest::addColumn<int>("table");
    for (int t = 0; t < tables().size(); ++t)
        QTest::newRow(tables().at(t).tag) << t;
}

// Runs one picture-only builder on an empty registry and checks counts, order, slots, the
// unwritten fields, the spot values and the absent names.
void TestPictureOnlyKeys::fillsTheModelsKeys()
{
    QFETCH(int, table);
    const Table &t = tables().at(table);
    Fixture f;
    {
        LogCapture log(QStringLiteral("orvane.keytables"));
        (f.keyboard.*t.build)();
        QVERIFY2(log.lines().isEmpty(), qPrintable(log.lines().join('\n')));
    }
    const QList<SingleKey *> &keys = f.keyboard.keys;
    // The expected count is the length of the typed order, e.g. 4 for Q53A.
    QCOMPARE(keys.size(), t.keyOrder.size());
    QCOMPARE(f.keyboard.countMacroKey(), t.slotWalk.size());

    QStringList order;
    QVector<int> walk;
    QSet<const SingleKey *> records;
    for (const SingleKey *key : keys) {
        QVERIFY(key);
        QVERIFY(!records.contains(key));
        records.insert(key);
        order.append(key->name);
        // Only name, slot, programmable flag (and the V71's usages) are written.
        QVERIFY2(key->isMacroKey == (key->macroIndex != 0), qPrintable(describe(key)));
        if (key->macroIndex != 0)
            walk.append(key->macroIndex);
        // Picture-only keys must hold no button at all.
        QVERIFY2(!key->button, qPrintable(describe(key)));
        if (!t.usages)
            QVERIFY2(key->scanCode == 0, qPrintable(describe(key)));
        QCOMPARE(key->position, quint8(0));
        QCOMPARE(key->mode, Constants::MODE_DEFAULT);
        for (int mode = 0; mode < Constants::MODE_TOTAL; ++mode)
            QCOMPARE(key->modeValue(mode), SingleKey::NoModeValue);
        QVERIFY(key->keyCodes.isEmpty());
    }
    QCOMPARE(order, t.keyOrder);
    QCOMPARE(walk, t.slotWalk);
    // Building a set from the names and comparing sizes proves no name occurs twice.
    QCOMPARE(QSet<QString>(order.cbegin(), order.cend()).size(), order.size());
    for (int slot = 1; slot <= t.slotWalk.size(); ++slot)
        QVERIFY(f.keyboard.keyByMacroIndex(slot));

    for (const Spot &s : t.spots) {
        // Found by name, so this also checks that keyByName reaches the key.
        const SingleKey *key = f.keyboard.keyByName(QString::fromUtf8(s.name));
        QVERIFY2(key, s.name);
        // Slot and usage are checked together; usage is 0 in every spot of a table without usages.
        QVERIFY2(key->macroIndex == s.slot && key->scanCode == s.usage, qPrintable(describe(key)));
    }
    for (const QString &name : t.absent)
        QVERIFY2(!f.keyboard.keyByName(name), qPrintable(name));
}

void TestPictureOnlyKeys::refusesAFilledRegistry_data()
{
    QTest::addColumn<int>("table");
    QTest::addColumn<int>("before");
    // A registry already holding keys: the table's own (a second run), or a
    // shorter one's, whose keys the rows would otherwise land on.
    for (int t = 0; t < tables().size(); ++t) {
        // Data tags are built by appending to the tag bytes, e.g. "V35 twice" and "V35 after
        // Q53A".
        const QByteArray tag = tables().at(t).tag;
        QTest::newRow(tag + " twice") << t << t;
        QTest::newRow(tag + " after Q53A") << t << 4;
    }
}

// Fills with the earlier table first, snapshots its rows, then requires the second fill to be
// refused with one log line and no change.
void TestPictureOnlyKeys::refusesAFilledRegistry()
{
    QFETCH(int, table);
    QFETCH(int, before);
    const Table &t = tables().at(table);
    Fixture f;
    (f.keyboard.*tables().at(before).build)();
    const QList<SingleKey *> held = f.keyboard.keys;
    QStringList rows;
    for (const SingleKey *key : held)
        rows.append(describe(key));

    LogCapture log(QStringLiteral("orvane.keytables"));
    (f.keyboard.*t.build)();

    QCOMPARE(log.lines().size(), 1);
    QVERIFY2(log.lines().first().startsWith(QLatin1String(t.builderName)), qPrintable(log.lines().first()));
    // Compares pointers and order, so neither appended keys nor replaced records pass.
    QCOMPARE(f.keyboard.keys, held);
    for (int i = 0; i < held.size(); ++i)
        QCOMPARE(describe(held.at(i)), rows.at(i));
}

// The V325 and Q325 tables must carry the RGB model's 108 names in the same order.
void TestPictureOnlyKeys::labelsOf108KeyTablesFollowTheRgbTable()
{
    Fixture rgb(108), v325, q325, q325a;
    rgb.keyboard.CreateT325ARGBKeys(rgb.buttons);
    v325.keyboard.CreateV325Keys();
    q325.keyboard.CreateQ325Keys();
    // Both are filled by the same builder, so their rows must describe identically.
    q325a.keyboard.CreateQ325Keys();
    QCOMPARE(rgb.keyboard.keys.size(), 108);
    for (const Fixture *f : {&v325, &q325}) {
        QCOMPARE(f->keyboard.keys.size(), 108);
        for (int i = 0; i < 108; ++i)
            QCOMPARE(f->keyboard.keys.at(i)->name, rgb.keyboard.keys.at(i)->name);
    }
    // Q325 and Q325A: one table, identical registries.
    for (int i = 0; i < 108; ++i)
        QCOMPARE(describe(q325.keyboard.keys.at(i)), describe(q325a.keyboard.keys.at(i)));
    // Places read off the layout.
    const QList<QPair<int, const char *>> places = {
        {0, "Esc"}, {16, "M1"}, {42, "Q"}, {74, "Enter"}, {85, "M"}, {37, "Num"}, {90, "↑"},
        {94, "Num Enter"}, {103, "←"}, {107, "Num ."},
    };
    // Each place is checked both by index and by name lookup, so the two agree.
    for (const auto &p : places) {
        QCOMPARE(v325.keyboard.keys.at(p.first)->name, QString::fromUtf8(p.second));
        QCOMPARE(v325.keyboard.keyByName(QString::fromUtf8(p.second)), v325.keyboard.keys.at(p.first));
    }
}

// Every V71 key whose name also appears in the RGB table must carry the same usage.
void TestPictureOnlyKeys::v71UsagesFollowTheRgbTable()
{
    Fixture rgb(108), v71;
    rgb.keyboard.CreateT325ARGBKeys(rgb.buttons);
    v71.keyboard.CreateV71Keys();
    int shared = 0;
    for (const SingleKey *key : qAsConst(v71.keyboard.keys)) {
        const SingleKey *same = rgb.keyboard.keyByName(key->name);
        // Names missing from the RGB table are skipped here, and the count below catches any.
        if (!same)
            continue;
        ++shared;
        QVERIFY2(key->scanCode == same->scanCode, qPrintable(describe(key) + " / " + describe(same)));
    }
    // Every V71 name is in the 108-key table.
    QCOMPARE(shared, 99);
}

// Fills the 68-key view on 68 buttons and checks each key against table68 by index: button, name,
// usage, position, no slot.
void TestPictureOnlyKeys::keys68()
{
    Fixture f(68);
    {
        LogCapture log(QStringLiteral("orvane.keytables"));
        f.keyboard.CreatePRX35hKeys(f.buttons);
        QVERIFY2(log.lines().isEmpty(), qPrintable(log.lines().join('\n')));
    }
    const QList<SingleKey *> &keys = f.keyboard.keys;
    QCOMPARE(keys.size(), 68);
    QCOMPARE(f.keyboard.countMacroKey(), 0);

    QSet<int> positions;
    for (int i = 0; i < 68; ++i) {
        const SingleKey *key = keys.at(i);
        const Key68 &k = table68().at(i);
        const QString where = QStringLiteral("key %1: %2").arg(i).arg(describe(key));
        QVERIFY2(key->button == f.buttons.at(i), qPrintable(where));
        QVERIFY2(key->name == QString::fromUtf8(k.name), qPrintable(where));
        QVERIFY2(key->scanCode == k.usage, qPrintable(where));
        // Position is column-major: "Pn" at column 14, row 0 gives 5 * 14 + 0 = 70.
        QVERIFY2(key->position == 5 * k.column + k.row, qPrintable(where));
        QVERIFY2(key->macroIndex == 0 && !key->isMacroKey, qPrintable(where));
        QCOMPARE(key->mode, Constants::MODE_DEFAULT);
        positions.insert(key->position);
    }
    // 68 distinct positions means no two keys share a cell.
    QCOMPARE(positions.size(), 68);
    // The matrix is 15 x 5; seven cells hold no key.
    QSet<int> empty;
    // 15 columns of 5 rows give cells 0 to 74.
    for (int cell = 0; cell < 75; ++cell) {
        if (!positions.contains(cell))
            empty.insert(cell);
    }
    // The gaps: 8 is column 1, row 3, between LShift and Z; 19, 24, 29, 39 and 44 are row 4 around
    // the space bar; 62 is column 12, row 2, before Enter.
    QCOMPARE(empty, (QSet<int>{8, 19, 24, 29, 39, 44, 62}));

    // The arrows are unnamed; the keyboard's own codes.
    const QList<QPair<int, int>> arrows = {{56, 82}, {65, 80}, {66, 81}, {67, 79}};
    for (const auto &a : arrows) {
        QVERIFY(keys.at(a.first)->name.isEmpty());
        QCOMPARE(int(keys.at(a.first)->scanCode), a.second);
    }
    QCOMPARE(int(f.keyboard.keyByName(QStringLiteral("Pn"))->scanCode), 232);
    QCOMPARE(int(f.keyboard.keyByName(QStringLiteral("Toggle"))->scanCode), 234);
    QCOMPARE(int(f.keyboard.keyByName(QStringLiteral("Fn"))->scanCode), 240);
    // Space is key 61, so button 61 must lead to it.
    QCOMPARE(f.keyboard.keyByButton(f.buttons.at(61))->name, QStringLiteral("Space"));
}

// The refused 68-key fills: twice, after another table, and with the wrong number of buttons.
void TestPictureOnlyKeys::refusesAnUnsound68KeyFill_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<bool>("filledBefore");
    QTest::newRow("filled twice") << 68 << true;
    QTest::newRow("after another table") << 68 << false;
    QTest::newRow("one button short") << 67 << false;
    QTest::newRow("one button over") << 69 << false;
    QTest::newRow("no buttons") << 0 << false;
}

// Prepares the registry per row, then requires a single refusal line and an unchanged registry.
void TestPictureOnlyKeys::refusesAnUnsound68KeyFill()
{
    QFETCH(int, buttons);
    QFETCH(bool, filledBefore);
    Fixture f(buttons);
    Fixture other(68);
    // The first fill uses other's buttons, leaving f's buttons free for the unbound check at the
    // end.
    if (filledBefore)
        f.keyboard.CreatePRX35hKeys(other.buttons);
    else if (QByteArray(QTest::currentDataTag()) == "after another table")
        f.keyboard.CreateT325uKes();
    const QList<SingleKey *> held = f.keyboard.keys;
    QStringList rows;
    for (const SingleKey *key : held)
        rows.append(describe(key));

    LogCapture log(QStringLiteral("orvane.keytables"));
    // f.buttons is passed even when its size is right, so in the filled rows only the registry's
    // state causes the refusal.
    f.keyboard.CreatePRX35hKeys(f.buttons);
    QCOMPARE(log.lines().size(), 1);
    QVERIFY(log.lines().first().startsWith(QLatin1String("CreatePRX35hKeys")));
    QVERIFY(log.lines().first().contains(QLatin1String("no key written")));
    QCOMPARE(f.keyboard.keys, held);
    for (int i = 0; i < held.size(); ++i)
        QCOMPARE(describe(held.at(i)), rows.at(i));
    // The refused buttons stay unbound.
    for (QToolButton *b : qAsConst(f.buttons))
        QVERIFY(!f.keyboard.keyByButton(b));
}

QTEST_MAIN(TestPictureOnlyKeys)
#include "tst_pictureonlykeys.moc"
