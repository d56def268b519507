/*
 * Turns a label into a line edit for the length of one edit. A mouse event selected by the trigger
 * calls StartEdit, the event filter then watches the editor for its end, and commit moves the text
 * back into the label.
 */
#include "EditLabel.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

EditLabel::EditLabel(QWidget *parent) : QLabel(parent)
{}

EditLabel::EditLabel(const QString &text, QWidget *parent, Qt::WindowFlags f)
    : QLabel(text, parent, f)
{}

void EditLabel::setMaxLength(int length)
{
    if (length == mMaxLength)
        return;
    mMaxLength = length;
    adjustSize();
}

void EditLabel::StartEdit()
{
    // A second call during an edit only raises the open editor, so text typed so far is kept.
    if (!mEditor)
    {
        mEditor = new QLineEdit(this);
        mEditor->setObjectName(mEditorObjectName);
        mEditor->setFocus(Qt::OtherFocusReason);
        mEditor->setFocusPolicy(Qt::ClickFocus);
        mEditor->setGeometry(0, 0, width(), height());
        mEditor->setMaxLength(mMaxLength);
        mEditor->setText(text());
        mEditor->installEventFilter(this);
    }
    mEditor->show();
    mEditor->raise();
}

bool EditLabel::eventFilter(QObject *watched, QEvent *event)
{
    if (mEditor && watched == mEditor)
    {
        // Losing the focus counts as accepting the text, just like releasing Return or Enter.
        bool commits = event->type() == QEvent::FocusOut;
        if (event->type() == QEvent::KeyRelease)
        {
            const int key = static_cast<QKeyEvent *>(event)->key();
            commits = key == Qt::Key_Return || key == Qt::Key_Enter;
        }
        if (commits)
            commit();
    }
    return QObject::eventFilter(watched, event);
}

void EditLabel::commit()
{
    QLineEdit *editor = mEditor;
    // Clearing the member first keeps later events of the old editor from committing twice.
    mEditor = nullptr;
    editor->removeEventFilter(this);
    // Deletion is deferred because this runs inside the editor's own event delivery; the text can
    // therefore still be read below.
    editor->deleteLater();
    const QString newText = editor->text();
    if (newText == text())
        return;
    setText(newText);
    Q_EMIT customTextChanged(newText);
}

void EditLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (mEditTrigger == 0)
    {
        StartEdit();
        return;
    }
    QLabel::mouseReleaseEvent(event);
    event->ignore();
}

void EditLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (mEditTrigger == 1)
    {
        StartEdit();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}
