/*
 * Checks the macro lexer by loading text into a real QScintilla editor and reading back the style
 * number of each byte, where 0 is default and 1 is comment. The lexer's debug output is part of
 * what is tested, so a message handler collects it in gDebug for the length of each test. init()
 * installs that handler and cleanup() restores the former one, which keeps the messages of one
 * test out of the next.
 */
#include "QSciLexerMAMacro.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QTest>

namespace {
QStringList gDebug;
// The handler that was active before init(). Messages other than debug ones are passed on to it,
// so warnings still reach the test log.
QtMessageHandler gPrevious = nullptr;

void collect(QtMsgType type, const QMessageLogContext &context, const QString &msg)
{
    if (type == QtDebugMsg)
        gDebug.append(msg);
    else if (gPrevious)
        gPrevious(type, context, msg);
}

// Styles of every byte of the editor's text.
QList<int> styles(QsciScintilla &editor)
{
    const int length = int(editor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    // Styles the text from 0 to its end (-1) at once. Without this the style bytes could still be
    // unset, since the editor otherwise styles when it needs to paint.
    editor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, long(-1));
    QList<int> result;
    for (int i = 0; i < length; ++i)
        result.append(int(editor.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, i)));
    return result;
}

// Expected styles are built from runs of this, one entry for each byte and not for each character.
QList<int> repeat(int style, int count)
{
    QList<int> result;
    for (int i = 0; i < count; ++i)
        result.append(style);
    return result;
}
} // namespace

class TestQSciLexerMAMacro : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        gDebug.clear();
        gPrevious = qInstallMessageHandler(collect);
    }

    void cleanup() { qInstallMessageHandler(gPrevious); }

    void names()
    {
        QSciLexerMAMacro lexer;
        QCOMPARE(QString::fromLatin1(lexer.language()), QStringLiteral("MA Macro"));
        QVERIFY(!lexer.caseSensitive());
        QCOMPARE(lexer.description(0), QStringLiteral("Default"));
        QCOMPARE(lexer.description(1), QStringLiteral("Comment"));
        QVERIFY(lexer.description(2).isEmpty());
        QCOMPARE(lexer.styleFor(1).style(), 1);
        QCOMPARE(lexer.styleFor(1).description(), QStringLiteral("Comment"));
        QCOMPARE(lexer.styleFor(5).style(), 5);
    }

    void commentLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("expected");
        // Six comment bytes, then the line end, which already has the default style, then the ten
        // bytes of the command.
        QTest::newRow("comment then command")
            << "//note\nGo macro 1" << repeat(1, 6) + repeat(0, 1) + repeat(0, 10);
        // Slashes count as a comment when they are the first characters of the line, so the two
        // blanks make all five bytes default.
        QTest::newRow("blank before slashes") << "  //x" << repeat(0, 5);
        QTest::newRow("single slash") << "/x\n//" << repeat(0, 3) + repeat(1, 2);
        // Three UTF-8 bytes for each of the two characters.
        QTest::newRow("multi-byte comment")
            << QString::fromUtf8("//注释\nGo") << repeat(1, 8) + repeat(0, 3);
    }

    void commentLines()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, expected);
        QsciScintilla editor;
        // Must come before setText, because it makes the editor hold the text as UTF-8. "//注释"
        // then takes 2 + 2 * 3 = 8 bytes.
        editor.SendScintilla(QsciScintillaBase::SCI_SETCODEPAGE, 65001);
        auto *lexer = new QSciLexerMAMacro(&editor);
        editor.setLexer(lexer);
        editor.setText(text);
        QCOMPARE(styles(editor), expected);
        // The logged end is the length in bytes, so it equals the number of expected styles.
        // styles() has to run first, as its colouring request calls the lexer.
        QVERIFY(gDebug.contains(QStringLiteral("QSciLexerMAMacro::styleText start = 0  end = %1")
                                    .arg(expected.size())));
    }

    void emptyRange()
    {
        QsciScintilla editor;
        auto *lexer = new QSciLexerMAMacro(&editor);
        editor.setLexer(lexer);
        editor.setText(QStringLiteral("//abc"));
        styles(editor);
        // Drops the messages of the full styling above, so the exact comparison below sees just
        // the direct call.
        gDebug.clear();
        lexer->styleText(2, 2);
        QCOMPARE(gDebug,
                 (QStringList{"QSciLexerMAMacro::styleText start = 2  end = 2", "source = \"\"",
                              "line = \"\"", "Styling  0 bytes  \"Default\""}));
        // One position at the start got style 0.
        QCOMPARE(int(editor.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, 2)), 0);
        // The next byte keeps its comment style, so the empty range did not spill over further.
        QCOMPARE(int(editor.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, 3)), 1);
    }

    void withoutEditor()
    {
        QSciLexerMAMacro lexer;
        // With no editor attached there is no text to fetch. The call must return after a single
        // debug message.
        lexer.styleText(0, 10);
        QCOMPARE(gDebug.size(), 1);
    }
};

QTEST_MAIN(TestQSciLexerMAMacro)
#include "test_QSciLexerMAMacro.moc"
