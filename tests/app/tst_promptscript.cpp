// Answering prompts from a script file (ORVANE_PROMPTS): which line answers
// which prompt, how a box's button is found, and the trace line of each
// prompt on standard error. And the real box behind the seam: its text shown
// as it stands.
#include "support/prompts.h"
#include "support/promptscript.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <unistd.h>

// The two enum types are declared as metatypes so that QTest::addColumn and QFETCH can carry them
// as data columns.
Q_DECLARE_METATYPE(QMessageBox::StandardButton)
Q_DECLARE_METATYPE(QMessageBox::StandardButtons)

namespace {
using Prompts::FileDialogKind;

// The default Truncate replaces the whole script, and Append adds lines to a script that is
// already being read. A failed open or a short write stops the run, so no test ever runs against a
// half-written script.
void writeScript(const QString &path, const QByteArray &text, QIODevice::OpenMode mode = QIODevice::Truncate)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | mode) || file.write(text) != text.size())
        qFatal("cannot write the script %s", qPrintable(path));
}

// Only the icon, title, text and buttons are set here. The default button and the box's own
// buttons keep the request's own defaults, and boxAnswers sets them afterwards.
Prompts::MessageRequest box(QMessageBox::Icon icon, const QString &title, const QString &text,
                            QMessageBox::StandardButtons buttons = QMessageBox::Ok)
{
    Prompts::MessageRequest request;
    request.icon = icon;
    request.title = title;
    request.text = text;
    request.buttons = buttons;
    return request;
}

// The directory and filter are fixed. Only the kind and the caption vary, and these two appear in
// a file prompt's trace line.
Prompts::FileRequest dialog(FileDialogKind kind, const QString &caption)
{
    return {kind, caption, QStringLiteral("/home/user"), QStringLiteral("Setting File(*.dk);;All Files(*.*)")};
}

// Redirects file descriptor 2 into a file while it lives.
class StandardErrorCapture
{
public:
    // Flushing first sends anything still buffered to the old standard error. fopen with "w"
    // empties the capture file. The FILE can be closed right after dup2, because descriptor 2
    // keeps its own reference to the opened file.
    explicit StandardErrorCapture(const QString &path)
    {
        std::fflush(stderr);
        m_saved = dup(2);
        FILE *file = std::fopen(QFile::encodeName(path).constData(), "w");
        dup2(fileno(file), 2);
        std::fclose(file);
    }
    // The flush pushes stdio's buffered output into the capture file before descriptor 2 is
    // pointed back at the saved duplicate. Closing the duplicate afterwards leaves only descriptor
    // 2 on the original target.
    ~StandardErrorCapture()
    {
        std::fflush(stderr);
        dup2(m_saved, 2);
        close(m_saved);
    }

private:
    // Holds the duplicate of the original standard error; it is -1 only before the constructor has
    // run.
    int m_saved = -1;
};
} // namespace

class TestPromptScript : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The script's path in the temporary folder; init empties the file before every test function
    // and data row.
    QString m_script;
    // Collects the trace lines the script hands to its sink, instead of letting them reach
    // standard error.
    QStringList m_trace;

    // The trace is cleared on each call, so every test compares only the lines of the script it
    // made. Each line reaches the sink as bytes and is decoded as UTF-8, which lets the "not
    // ASCII" row compare.
    PromptScript makeScript()
    {
        m_trace.clear();
        return PromptScript(m_script, [this](const QByteArray &line) { m_trace << QString::fromUtf8(line); });
    }

private slots:
    // Leaving the script empty means that any row or test that writes nothing meets a script with
    // no answers.
    void init()
    {
        m_script = m_dir.filePath(QStringLiteral("script.txt"));
        writeScript(m_script, QByteArray());
    }

    void boxAnswers_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QMessageBox::StandardButtons>("buttons");
        QTest::addColumn<QMessageBox::StandardButton>("defaultButton");
        QTest::addColumn<QStringList>("custom");
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        // -1 means that no own button was chosen.
        QTest::addColumn<int>("customAnswer");

        const auto yesNo = QMessageBox::StandardButtons(QMessageBox::Yes | QMessageBox::No);
        const auto none = QMessageBox::StandardButtons();
        // With no line, the box takes its default; without a default it takes its first standard
        // button (Yes ahead of No). A box with only its own buttons takes own button 0 and reports
        // NoButton.
        QTest::newRow("no line, default set") << QByteArray() << yesNo << QMessageBox::No << QStringList()
                                              << QMessageBox::No << -1;
        QTest::newRow("no line, first standard") << QByteArray() << yesNo << QMessageBox::NoButton << QStringList()
                                                 << QMessageBox::Yes << -1;
        QTest::newRow("no line, own buttons only") << QByteArray() << none << QMessageBox::NoButton
                                                   << QStringList{"Later"} << QMessageBox::NoButton << 0;
        QTest::newRow("standard by name") << QByteArray("button:No\n") << yesNo << QMessageBox::Yes << QStringList()
                                          << QMessageBox::No << -1;
        // Leading and trailing blanks, letter case, the & mnemonic and the closing CR are all
        // disregarded, so this line matches YesToAll.
        QTest::newRow("case, blanks and mnemonic")
            << QByteArray("  button:  &yes TO all \r\n")
            << QMessageBox::StandardButtons(QMessageBox::YesToAll | QMessageBox::No) << QMessageBox::No
            << QStringList() << QMessageBox::YesToAll << -1;
        QTest::newRow("OK") << QByteArray("button:ok\n") << QMessageBox::StandardButtons(QMessageBox::Ok)
                            << QMessageBox::NoButton << QStringList() << QMessageBox::Ok << -1;
        // "Keep Both" matches "Keep &Both" once the mnemonic is set aside. That gives own index 1
        // and NoButton, even though Cancel is the default.
        QTest::newRow("own button") << QByteArray("button:Keep Both\n")
                                    << QMessageBox::StandardButtons(QMessageBox::Cancel) << QMessageBox::Cancel
                                    << QStringList{"&Replace", "Keep &Both"} << QMessageBox::NoButton << 1;
        QTest::newRow("a button the box lacks") << QByteArray("button:Cancel\n") << yesNo << QMessageBox::No
                                                << QStringList() << QMessageBox::No << -1;
        // A file line is not taken by a box. The box therefore falls back to Yes, because no
        // default is set.
        QTest::newRow("file lines are not for boxes") << QByteArray("file:No\n") << yesNo << QMessageBox::NoButton
                                                      << QStringList() << QMessageBox::Yes << -1;
    }

    void boxAnswers()
    {
        QFETCH(QByteArray, script);
        QFETCH(QMessageBox::StandardButtons, buttons);
        QFETCH(QMessageBox::StandardButton, defaultButton);
        QFETCH(QStringList, custom);
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(int, customAnswer);
        writeScript(m_script, script);
        PromptScript prompts = makeScript();

        Prompts::MessageRequest request = box(QMessageBox::Question, QStringLiteral("Title"), QStringLiteral("Text"),
                                              buttons);
        request.defaultButton = defaultButton;
        request.customButtons = custom;
        // Only this row expects the warning, and Qt Test fails the row if the warning is not
        // emitted.
        if (QByteArray(QTest::currentDataTag()) == "a button the box lacks")
            QTest::ignoreMessage(QtWarningMsg, "the box \"Title\" has no button \"Cancel\"; it takes its default");
        const Prompts::MessageAnswer got = prompts.answerMessage(request);
        QCOMPARE(got.button, answer);
        QCOMPARE(got.customIndex, customAnswer);
    }

    void linesAreTakenInOrderPerKind()
    {
        // Button lines and file lines are taken as two separate queues. The "#" line and the blank
        // line are passed over, and a bare "file:" answers with an empty path.
        writeScript(m_script, "# a run\nbutton:No\nfile:/tmp/one.dk\n\nbutton:Yes\nfile:\nfile:/tmp/two.dk\n");
        PromptScript prompts = makeScript();
        const auto yesNo = QMessageBox::StandardButtons(QMessageBox::Yes | QMessageBox::No);

        // The first file prompt takes the first file line, although a button line comes before it
        // in the script.
        QCOMPARE(prompts.answerFile(dialog(FileDialogKind::Open, QStringLiteral("open a file"))),
                 QStringLiteral("/tmp/one.dk"));
        QCOMPARE(prompts.answerMessage(box(QMessageBox::Question, "Q1", "first?", yesNo)).button, QMessageBox::No);
        QCOMPARE(prompts.answerFile(dialog(FileDialogKind::Save, QStringLiteral("save"))), QString());   // "file:"
        QCOMPARE(prompts.answerMessage(box(QMessageBox::Question, "Q2", "second?", yesNo)).button, QMessageBox::Yes);
        QCOMPARE(prompts.answerFile(dialog(FileDialogKind::Save, QStringLiteral("save"))),
                 QStringLiteral("/tmp/two.dk"));
        // Used up: Cancel and the default.
        QCOMPARE(prompts.answerFile(dialog(FileDialogKind::Open, QStringLiteral("open a file"))), QString());
        // With no button lines left and no default set, Q3 gets its first standard button.
        QCOMPARE(prompts.answerMessage(box(QMessageBox::Question, "Q3", "third?", yesNo)).button, QMessageBox::Yes);

        // Lines added while running are taken by the next prompts.
        writeScript(m_script, "button:No\nfile:/tmp/three.dk\n", QIODevice::Append);
        // The script is read again after the append, so the new lines serve the next prompts and
        // the lines already used stay used.
        QCOMPARE(prompts.answerMessage(box(QMessageBox::Question, "Q4", "fourth?", yesNo)).button, QMessageBox::No);
        QCOMPARE(prompts.answerFile(dialog(FileDialogKind::Open, QStringLiteral("open a file"))),
                 QStringLiteral("/tmp/three.dk"));

        // Each line is "prompt: kind | title or caption | text": a box shows its text, and a file
        // prompt shows the path it was answered with, empty on Cancel.
        QCOMPARE(m_trace, (QStringList{
                              "prompt: open | open a file | /tmp/one.dk",
                              "prompt: question | Q1 | first?",
                              "prompt: save | save | ",
                              "prompt: question | Q2 | second?",
                              "prompt: save | save | /tmp/two.dk",
                              "prompt: open | open a file | ",
                              "prompt: question | Q3 | third?",
                              "prompt: question | Q4 | fourth?",
                              "prompt: open | open a file | /tmp/three.dk",
                          }));
    }

    void traceLines_data()
    {
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line");
        // The icon is carried as an int, since QMessageBox::Icon has no metatype declaration here;
        // traceLines casts it back.
        QTest::newRow("critical") << int(QMessageBox::Critical) << "File Open failed!"
                                  << "prompt: critical | file save | File Open failed!";
        QTest::newRow("information") << int(QMessageBox::Information) << "Done"
                                     << "prompt: information | file save | Done";
        QTest::newRow("warning") << int(QMessageBox::Warning) << "Careful" << "prompt: warning | file save | Careful";
        QTest::newRow("question") << int(QMessageBox::Question) << "Sure?" << "prompt: question | file save | Sure?";
        // A box without an icon is traced as information.
        QTest::newRow("no icon") << int(QMessageBox::NoIcon) << "Plain" << "prompt: information | file save | Plain";
        // Both \n and \r\n become a literal backslash-n, which keeps each prompt to one trace
        // line.
        QTest::newRow("line breaks") << int(QMessageBox::Warning) << "one\ntwo\r\nthree"
                                     << "prompt: warning | file save | one\\ntwo\\nthree";
        QTest::newRow("not ASCII") << int(QMessageBox::Critical) << "键盘未连接" << "prompt: critical | file save | 键盘未连接";
    }

    void traceLines()
    {
        QFETCH(int, icon);
        QFETCH(QString, text);
        QFETCH(QString, line);
        PromptScript prompts = makeScript();
        prompts.answerMessage(box(QMessageBox::Icon(icon), QStringLiteral("file save"), text));
        QCOMPARE(m_trace, QStringList{line});
    }

    // The directory kind is traced by the word "directory", with the chosen folder as its answer.
    void directoryDialogTrace()
    {
        writeScript(m_script, "file:/tmp/downloads\n");
        PromptScript prompts = makeScript();
        QCOMPARE(prompts.answerFile(dialog(FileDialogKind::Directory, QStringLiteral("Choose"))),
                 QStringLiteral("/tmp/downloads"));
        QCOMPARE(m_trace, QStringList{"prompt: directory | Choose | /tmp/downloads"});
    }

    // Colour dialogs take their own lines; anything that names no colour is
    // Cancel.
    void colourAnswers()
    {
        // The button line between the colour lines is left for the message box at the end. The
        // empty colour line and the line naming no colour both answer with nothing, as does the
        // fourth call, which finds no line left.
        writeScript(m_script, "color:#00ff00\nbutton:No\ncolor:\ncolor:not a colour\n");
        PromptScript prompts = makeScript();
        const Prompts::ColorRequest request{QColor(Qt::red)};
        const std::optional<QColor> green = prompts.answerColor(request);
        QVERIFY(green);
        QCOMPARE(*green, QColor(0, 255, 0));
        QVERIFY(!prompts.answerColor(request));
        QVERIFY(!prompts.answerColor(request));
        QVERIFY(!prompts.answerColor(request));   // none left
        QCOMPARE(prompts.answerMessage(box(QMessageBox::Question, "Q", "sure?",
                                           QMessageBox::StandardButtons(QMessageBox::Yes | QMessageBox::No)))
                     .button,
                 QMessageBox::No);
        // Each colour line shows the request's starting colour as upper-case #RRGGBB, then the
        // answer, which is empty when nothing was chosen.
        QCOMPARE(m_trace, (QStringList{"prompt: color | #FF0000 | #00FF00", "prompt: color | #FF0000 | ",
                                       "prompt: color | #FF0000 | ", "prompt: color | #FF0000 | ",
                                       "prompt: question | Q | sure?"}));
    }

    void environmentInstallsOnStandardError()
    {
        Prompts::Responder *before = Prompts::responder();
        qunsetenv("ORVANE_PROMPTS");
        // With the variable unset, nothing is installed and the current responder stays in place.
        QVERIFY(!PromptScript::installFromEnvironment());
        QCOMPARE(Prompts::responder(), before);

        writeScript(m_script, "button:No\nfile:/tmp/chosen.dk\n");
        qputenv("ORVANE_PROMPTS", m_script.toUtf8());
        const QString errors = m_dir.filePath(QStringLiteral("stderr.txt"));
        QMessageBox::StandardButton answer = QMessageBox::NoButton;
        QString chosen;
        {
            // Whatever the logging rules: even with every category off.
            QLoggingCategory::setFilterRules(QStringLiteral("*=false"));
            // The capture is made after every logging category has been turned off, which shows
            // that trace lines reach standard error regardless of the logging rules. Its
            // destructor at the end of the block restores descriptor 2 before the file is read.
            StandardErrorCapture capture(errors);
            QVERIFY(PromptScript::installFromEnvironment());
            answer = Prompts::question(nullptr, QStringLiteral("Quit"), QStringLiteral("Leave now?"));
            chosen = Prompts::getSaveFileName(nullptr, QStringLiteral("save"), QStringLiteral("/home"),
                                              QStringLiteral("*.dk"));
            QLoggingCategory::setFilterRules(QString());
        }
        // Restoring the earlier responder and unsetting the variable keep the installed script
        // away from the tests that follow.
        Prompts::setResponder(before);
        qunsetenv("ORVANE_PROMPTS");

        QCOMPARE(answer, QMessageBox::No);
        QCOMPARE(chosen, QStringLiteral("/tmp/chosen.dk"));
        QFile file(errors);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // SkipEmptyParts drops the empty piece after the final newline.
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines, (QStringList{"prompt: question | Quit | Leave now?", "prompt: save | save | /tmp/chosen.dk"}));
    }

    // Without a responder the seam shows a real box: a text that carries
    // markup from outside is shown literally (its label in plain text, so
    // nothing is rendered or loaded); only a box that asks for rich text
    // gets it.
    void realBoxTextFormat_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("askRich");
        QTest::addColumn<Qt::TextFormat>("format");
        // Markup in these texts must stay plain text unless the request asks for rich text.
        QTest::newRow("picture") << "The update service failed: <img src=\"/dev/zero\">" << false << Qt::PlainText;
        QTest::newRow("headline and link")
            << "<h1>Your keyboard is fine</h1><a href=\"http://example.invalid/\">more</a>" << false << Qt::PlainText;
        QTest::newRow("own rich text") << "<b>bold</b>" << true << Qt::RichText;
    }
    void realBoxTextFormat()
    {
        QFETCH(QString, text);
        QFETCH(bool, askRich);
        QFETCH(Qt::TextFormat, format);
        Prompts::Responder *before = Prompts::responder();
        // Without a responder, Prompts::message shows a real QMessageBox and blocks until that box
        // is closed.
        Prompts::setResponder(nullptr);
        Prompts::MessageRequest request = box(QMessageBox::Critical, QStringLiteral("Firmware Update"), text);
        if (askRich)
            request.textFormat = Qt::RichText;

        QMessageBox *shown = nullptr;
        Qt::TextFormat boxFormat = Qt::AutoText;
        QString boxText;
        QList<Qt::TextFormat> labelFormats;
        // Looks until the box is up, so that it is always answered.
        QTimer answer;
        // The timer fires inside the box's own event loop. It checks the top-level widgets until a
        // visible QMessageBox turns up, records the box's format and text and the formats of the
        // labels that show the text, then accepts the box to end the wait.
        QObject::connect(&answer, &QTimer::timeout, [&] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *open = qobject_cast<QMessageBox *>(widget);
                if (!open || !open->isVisible())
                    continue;
                answer.stop();
                shown = open;
                boxFormat = open->textFormat();
                boxText = open->text();
                for (QLabel *label : open->findChildren<QLabel *>())
                    if (label->text() == text)
                        labelFormats << label->textFormat();
                open->accept();
                return;
            }
        });
        // The interval of 0 keeps the timer polling on every pass of the event loop. It must start
        // before message, because message does not return until the box is closed.
        answer.start(0);
        Prompts::message(nullptr, request);
        Prompts::setResponder(before);

        QVERIFY(shown);
        QCOMPARE(boxText, text);
        QCOMPARE(boxFormat, format);
        // Exactly one label carries the text, and its format matches the format of the box.
        QCOMPARE(labelFormats, QList<Qt::TextFormat>{format});
    }
};

// QTEST_MAIN creates the application object that the widgets need, then runs every private slot in
// turn.
QTEST_MAIN(TestPromptScript)
#include "tst_promptscript.moc"
