/*
 * Lets a key press edit the text first, then takes the word under the cursor as the completer's
 * prefix and opens the popup at the cursor; choosing an entry replaces that prefix through
 * insertCompletion. Return and Enter are left to whoever handles the event next, so they add no
 * line break here.
 */
#include "VtCompleterTextEdit.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextCursor>

VtCompleterTextEdit::VtCompleterTextEdit(const QStringList &words, QWidget *parent)
    : QTextEdit(parent), mCompleter(new QCompleter(words, this))
{
    setLineWrapMode(QTextEdit::NoWrap);
    mCompleter->setCompletionMode(QCompleter::PopupCompletion);
    mCompleter->setCaseSensitivity(Qt::CaseInsensitive);
    mCompleter->setWidget(this);
    connect(mCompleter, QOverload<const QString &>::of(&QCompleter::activated), this,
            &VtCompleterTextEdit::insertCompletion);
}

// Deletes as many characters before the cursor as the prefix is long, then inserts the whole
// entry, so its letter case wins: for the prefix "go" and an entry "Goto", two characters go and
// four come in.
void VtCompleterTextEdit::insertCompletion(const QString &completion)
{
    if (mCompleter->widget() != this)
        return;
    QTextCursor cursor = textCursor();
    const int prefixLength = mCompleter->completionPrefix().length();
    for (int i = 0; i < prefixLength; ++i)
        cursor.deletePreviousChar();
    cursor.insertText(completion);
    setTextCursor(cursor);
}

QString VtCompleterTextEdit::textUnderCursor() const
{
    QTextCursor cursor = textCursor();
    cursor.select(QTextCursor::WordUnderCursor);
    return cursor.selectedText();
}

void VtCompleterTextEdit::focusInEvent(QFocusEvent *event)
{
    // A completer serves one widget at a time, so it is claimed again whenever this editor gets
    // the focus.
    mCompleter->setWidget(this);
    QTextEdit::focusInEvent(event);
}

void VtCompleterTextEdit::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
    {
        event->ignore();
        return;
    }
    if (mCompleter->popup()->isVisible() &&
        (key == Qt::Key_Escape || key == Qt::Key_Tab || key == Qt::Key_Backtab))
    {
        // While the popup is open the completer passes keys here first and acts on those left
        // ignored; accepting them would keep the popup open.
        event->ignore();
        return;
    }

    // Ctrl+E is kept from the base class and skips the hide test below, so it opens the popup even
    // with no word under the cursor.
    const bool isShortcut = (event->modifiers() & Qt::ControlModifier) && key == Qt::Key_E;
    if (!isShortcut)
        QTextEdit::keyPressEvent(event);

    const bool ctrlOrShift = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    // A bare Ctrl or Shift press carries no text and must leave the popup as it is.
    if (ctrlOrShift && event->text().isEmpty())
        return;

    static const QString endOfWord = QStringLiteral("~!@#$%^&*()_+{}|:\"<>?,./;'[]\\-=");
    const bool hasModifier = event->modifiers() != Qt::NoModifier && !ctrlOrShift;
    const QString prefix = textUnderCursor();
    if (!isShortcut && (hasModifier || event->text().isEmpty() || prefix.isEmpty() ||
                        endOfWord.contains(event->text().right(1))))
    {
        mCompleter->popup()->hide();
        return;
    }

    // An unchanged prefix keeps the highlighted row; only a new one moves it to the first match.
    if (prefix != mCompleter->completionPrefix())
    {
        mCompleter->setCompletionPrefix(prefix);
        mCompleter->popup()->setCurrentIndex(mCompleter->completionModel()->index(0, 0));
    }
    QRect rect = cursorRect();
    rect.setWidth(mCompleter->popup()->sizeHintForColumn(0) +
                  mCompleter->popup()->verticalScrollBar()->sizeHint().width());
    mCompleter->complete(rect);
}
