#pragma once

#include <QStringList>
#include <QTextEdit>

class QCompleter;

// A text editor with a pop-up word completer (Ctrl+E opens it on demand).
class VtCompleterTextEdit : public QTextEdit
{
    Q_OBJECT

public:
    explicit VtCompleterTextEdit(const QStringList &words, QWidget *parent = nullptr);

    QCompleter *completer() const { return mCompleter; }

private slots:
    void insertCompletion(const QString &completion);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    QString textUnderCursor() const;

    QCompleter *mCompleter;
};
