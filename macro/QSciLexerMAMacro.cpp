/*
 * Styles macro text for a QScintilla editor, line by line, as comment or default. The editor calls
 * styleText with a byte range; the text is fetched, split at line feeds and styled in order, each
 * setStyling call continuing where the last one ended. The lengths must therefore add up to the
 * bytes covered.
 */
#include "QSciLexerMAMacro.h"

#include <Qsci/qsciscintilla.h>

#include <QByteArray>
#include <QDebug>

QSciLexerMAMacro::QSciLexerMAMacro(QObject *parent) : QsciLexerCustom(parent)
{}

QSciLexerMAMacro::~QSciLexerMAMacro() = default;

const char *QSciLexerMAMacro::language() const
{
    return "MA Macro";
}

const char *QSciLexerMAMacro::lexer() const
{
    // "MA Macro" is no built-in lexer; reporting it would switch the comment styling off.
    return nullptr;
}

bool QSciLexerMAMacro::caseSensitive() const
{
    return false;
}

QString QSciLexerMAMacro::description(int style) const
{
    switch (style)
    {
    case Default:
        return QStringLiteral("Default");
    case Comment:
        return QStringLiteral("Comment");
    default:
        // An empty description tells QScintilla that the style number is not in use.
        return QString();
    }
}

QsciStyle QSciLexerMAMacro::styleFor(int style) const
{
    if (style > Comment)
        return QsciStyle(style);
    return QsciStyle(style, description(style), defaultColor(style), defaultPaper(style),
                     defaultFont(style), false);
}

void QSciLexerMAMacro::styleText(int start, int end)
{
    qDebug() << "QSciLexerMAMacro::styleText"
             << "start =" << start << " end =" << end;
    // A lexer not attached to an editor has no text to style.
    QsciScintilla *sci = editor();
    if (!sci)
        return;

    // Byte positions: one character per byte.
    QByteArray bytes(qMax(0, end - start) + 1, '\0');
    // The message writes a terminating zero after the text, hence the extra byte in the buffer.
    if (end > start)
        sci->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, long(start), long(end),
                           bytes.data());
    // Latin-1 keeps one character per byte, so line.length() is a byte count: a two-byte UTF-8
    // letter counts as 2.
    const QString source = QString::fromLatin1(bytes.constData(), qMax(0, end - start));
    qDebug() << "source =" << source;

    // Styling past the end of the document is refused by the editor.
    const int length = int(sci->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    int pos = start;
    startStyling(start);
    const QStringList lines = source.split(QLatin1Char('\n'));
    for (const QString &line : lines)
    {
        qDebug() << "line =" << line;
        // The slashes must be the first two characters; an indented "//" gets the default style.
        const int style = line.startsWith(QStringLiteral("//")) ? Comment : Default;
        qDebug() << "Styling " << line.length() << "bytes " << description(style);
        setStyling(line.length(), styleFor(style));
        pos += line.length();
        // In "//a\nb", 5 bytes long, pos is 3 after the first line, so the line feed is styled;
        // after "b" it is 5 and nothing follows.
        if (pos < length)
        {
            setStyling(1, styleFor(Default)); // the line feed
            ++pos;
        }
    }
}
