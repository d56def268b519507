/*
 * Records the SQL that SQLite runs on one connection, through SQLite's statement trace. The
 * constructor registers onTrace() with this object as context, and the destructor takes it off
 * again. Each traced statement is stored with its placeholders as "?" and its bound values as
 * strings, and the query methods read from that list, leaving out transaction control.
 */
#include "SqlRecorder.h"

#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

SqlRecorder::SqlRecorder(const QSqlDatabase &db)
{
    if (!db.isValid() || !db.isOpen())
        return;
    const QVariant v = db.driver()->handle();
    // The handle comes as a QVariant whose type depends on the driver; only one holding a sqlite3*
    // may be cast. Otherwise m_handle is not assigned and nothing is traced.
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return;
    m_handle = *static_cast<sqlite3 *const *>(v.constData());
    if (m_handle)
        sqlite3_trace_v2(m_handle, SQLITE_TRACE_STMT, &SqlRecorder::onTrace, this);
}

SqlRecorder::~SqlRecorder()
{
    // Ends the trace, since SQLite would otherwise go on calling back with a pointer to a
    // destroyed recorder.
    if (m_handle)
        sqlite3_trace_v2(m_handle, 0, nullptr, nullptr);
}

int SqlRecorder::onTrace(unsigned type, void *self, void *p, void *x)
{
    if (type != SQLITE_TRACE_STMT)
        return 0;
    auto *recorder = static_cast<SqlRecorder *>(self);
    auto *stmt = static_cast<sqlite3_stmt *>(p);
    const char *text = sqlite3_sql(stmt);
    if (!text)
        text = static_cast<const char *>(x);
    Statement s;
    const QString raw = QString::fromUtf8(text);
    s.text = positionalText(raw);
    if (sqlite3_bind_parameter_count(stmt) > 0)
    {
        char *expanded = sqlite3_expanded_sql(stmt);
        s.values = boundValues(raw, QString::fromUtf8(expanded));
        // The expanded text is allocated by SQLite and has to be released with its own function.
        sqlite3_free(expanded);
    }
    recorder->m_statements << s;
    return 0;
}

// Walks both texts in step, i in the statement and j in its expansion, and cuts out what stands in
// place of each parameter. "a=:a AND b=:bb" against "a='it''s' AND b=5" gives "it's" and "5".
QStringList SqlRecorder::boundValues(const QString &text, const QString &expanded)
{
    QStringList values;
    int i = 0;
    int j = 0;
    while (i < text.size() && j < expanded.size())
    {
        const QChar c = text[i];
        if (c == QLatin1Char('\''))
        {
            // A literal of the statement itself: identical in both.
            int k = i + 1;
            while (k < text.size())
            {
                if (text[k] == QLatin1Char('\''))
                {
                    // A doubled quote is an escaped one inside the literal, so it is skipped as a
                    // pair.
                    if (k + 1 < text.size() && text[k + 1] == QLatin1Char('\''))
                        k += 2;
                    else
                        break;
                }
                else
                {
                    ++k;
                }
            }
            const int len = k - i + 1;
            i += len;
            j += len;
            continue;
        }
        // Qt hands positional parameters to SQLite under generated names (":a", ":bb").
        const bool named = c == QLatin1Char(':') && i + 1 < text.size() && text[i + 1].isLower();
        if (c != QLatin1Char('?') && !named)
        {
            ++i;
            ++j;
            continue;
        }
        ++i;
        while (named && i < text.size() && text[i].isLower())
            ++i;
        QString value;
        if (expanded[j] == QLatin1Char('\''))
        {
            ++j;
            while (j < expanded.size())
            {
                if (expanded[j] == QLatin1Char('\''))
                {
                    if (j + 1 < expanded.size() && expanded[j + 1] == QLatin1Char('\''))
                    {
                        value += QLatin1Char('\'');
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                value += expanded[j++];
            }
        }
        else
        {
            // Unquoted values are numbers, NULL and blobs. The sign characters admit -1.5 and
            // 1e+20, the quote admits x'0a' whole. A null thus reads the same as the text "NULL".
            while (j < expanded.size() &&
                   (expanded[j].isLetterOrNumber() || expanded[j] == QLatin1Char('.') ||
                    expanded[j] == QLatin1Char('-') || expanded[j] == QLatin1Char('+') ||
                    expanded[j] == QLatin1Char('\'')))
                value += expanded[j++];
        }
        values << value;
    }
    return values;
}

// Turns "a=:a AND b=:bb" into "a=? AND b=?", so texts do not depend on the generated names. Quoted
// text is copied unchanged; a doubled quote flips the flag twice and leaves it as it was.
QString SqlRecorder::positionalText(const QString &raw)
{
    QString out;
    bool quoted = false;
    for (int i = 0; i < raw.size(); ++i)
    {
        const QChar c = raw[i];
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char(':') && i + 1 < raw.size() && raw[i + 1].isLower())
        {
            out += QLatin1Char('?');
            while (i + 1 < raw.size() && raw[i + 1].isLower())
                ++i;
            continue;
        }
        out += c;
    }
    return out;
}

QList<SqlRecorder::Statement> SqlRecorder::statements() const
{
    QList<Statement> out;
    for (const Statement &s : m_statements)
    {
        // The first word decides, in any letter case, so "begin immediate" is left out too.
        const QString head = s.text.trimmed().section(QLatin1Char(' '), 0, 0).toUpper();
        if (head == QLatin1String("BEGIN") || head == QLatin1String("COMMIT") ||
            head == QLatin1String("ROLLBACK") || head == QLatin1String("END"))
            continue;
        out << s;
    }
    return out;
}

QStringList SqlRecorder::texts() const
{
    QStringList out;
    for (const Statement &s : statements())
        out << s.text;
    return out;
}

// The match is case-sensitive and runs on the positional text, so a fragment has to write
// parameters as "?".
QList<SqlRecorder::Statement> SqlRecorder::matching(const QString &fragment) const
{
    QList<Statement> out;
    for (const Statement &s : statements())
    {
        if (s.text.contains(fragment))
            out << s;
    }
    return out;
}
