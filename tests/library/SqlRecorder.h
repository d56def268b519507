#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

struct sqlite3;

// Records every statement that SQLite runs on one connection, through the
// connection's trace hook: the statement text as prepared, and the values bound
// to its parameters (text as written, numbers in decimal, NULL as "NULL").
class SqlRecorder
{
public:
    struct Statement
    {
        QString text;
        QStringList values;
    };

    explicit SqlRecorder(const QSqlDatabase &db = QSqlDatabase::database());
    ~SqlRecorder();
    SqlRecorder(const SqlRecorder &) = delete;
    SqlRecorder &operator=(const SqlRecorder &) = delete;

    bool isValid() const { return m_handle != nullptr; }
    void clear() { m_statements.clear(); }
    // Every statement, BEGIN/COMMIT/ROLLBACK left out.
    QList<Statement> statements() const;
    QStringList texts() const;
    int count() const { return statements().size(); }
    // Statements whose text contains the fragment.
    QList<Statement> matching(const QString &fragment) const;

    // Splits the expanded form of a statement into its bound values.
    static QStringList boundValues(const QString &text, const QString &expanded);
    // The statement with Qt's generated parameter names written as "?" again.
    static QString positionalText(const QString &raw);

private:
    static int onTrace(unsigned type, void *self, void *p, void *x);

    sqlite3 *m_handle = nullptr;
    QList<Statement> m_statements;
};
