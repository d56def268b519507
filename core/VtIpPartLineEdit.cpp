/*
 * Edits one byte of an address and passes focus to a neighbouring part when the byte is complete
 * or a key asks to leave. An IPv4 part lets the line edit insert the digit and then judges the
 * result in text_edited(). A MAC part overtypes instead: keyPressEvent() sends the digit to
 * slot_macEdited(), which replaces the one at the cursor before the base class sees the key.
 */
#include "VtIpPartLineEdit.h"

#include <QCoreApplication>
#include <QIntValidator>
#include <QKeyEvent>
#include <QRegExpValidator>

namespace {
bool isHexText(const QString &text)
{
    static const QRegExp hex(QStringLiteral("^[0-9A-Fa-f]+$"));
    return !text.isEmpty() && hex.exactMatch(text);
}
} // namespace

VtIpPartLineEdit::VtIpPartLineEdit(QWidget *parent, int mode) : QLineEdit(parent), m_mode(mode)
{
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setFrame(false);
    setAlignment(Qt::AlignCenter);
    setStyleSheet(QStringLiteral("QLineEdit{border-width:0;border-style:outset}"));
    if (m_mode == 0)
    {
        setMaxLength(3);
        setValidator(new QIntValidator(0, 255, this));
    }
    else if (m_mode == 1)
    {
        setMaxLength(2);
        setValidator(new QRegExpValidator(QRegExp(QStringLiteral("^[0-9A-Fa-f]+$")), this));
        // Overtyping needs two characters in place, so a MAC part starts full.
        setText(QCoreApplication::translate("VtIpPartLineEdit", "FF"));
    }
    connect(this, &QLineEdit::textEdited, this, &VtIpPartLineEdit::text_edited);
    connect(this, &VtIpPartLineEdit::sig_macInput, this, &VtIpPartLineEdit::slot_macEdited);
}

VtIpPartLineEdit::~VtIpPartLineEdit() = default;

void VtIpPartLineEdit::focusInEvent(QFocusEvent *event)
{
    selectAll();
    QLineEdit::focusInEvent(event);
}

void VtIpPartLineEdit::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Period)
    {
        if (m_nextTab)
        {
            m_nextTab->setFocus(Qt::OtherFocusReason);
            m_nextTab->selectAll();
        }
    }
    else if (key == Qt::Key_Backspace || key == Qt::Key_Left)
    {
        // This is the cursor position before the key acts: in "12", Left from position 1 stays in
        // the part, and the next Left moves to the previous one.
        if (m_prevTab && cursorPosition() == 0)
            m_prevTab->setFocus(Qt::OtherFocusReason);
    }
    else if (key == Qt::Key_Right)
    {
        if (m_nextTab && cursorPosition() == text().size())
            m_nextTab->setFocus(Qt::OtherFocusReason);
    }
    // The slot runs during the emit. Once it has replaced a digit, the part is still full at two
    // characters, so the base class inserts nothing more.
    if (m_mode == 1 && event->text().size() == 1 && isHexText(event->text()))
        emit sig_macInput(event->text());
    QLineEdit::keyPressEvent(event);
}

void VtIpPartLineEdit::text_edited(const QString &text)
{
    if (m_mode == 0)
    {
        QIntValidator v(0, 255, this);
        QString t = text;
        int pos = 0;
        if (v.validate(t, pos) != QValidator::Acceptable)
            return;
        // Moves on when no further digit can fit: 26 would become at least 260, while 25 waits
        // because 250 to 255 are possible.
        if (text.size() == 3 || (text.size() == 2 && text.toInt() > 25))
        {
            if (m_nextTab)
            {
                m_nextTab->setFocus(Qt::OtherFocusReason);
                m_nextTab->selectAll();
            }
        }
    }
    else if (m_mode == 1)
    {
        if (text.size() != 1 || !isHexText(text))
            return;
        // The cursor shows which digit was deleted, so the other keeps its place: "3C" without its
        // C becomes "3F", without its 3 "FC".
        const QString padded =
            cursorPosition() == 1 ? text + QLatin1Char('F') : QLatin1Char('F') + text;
        setText(padded);
        setCursorPosition(0);
    }
}

void VtIpPartLineEdit::slot_macEdited(QString digit)
{
    const QString current = text();
    const int pos = cursorPosition();
    if (current.size() != 2 || pos == current.size())
        return;
    QString changed = current;
    if (pos == 0)
    {
        // setText() puts the cursor at the end, so it is set back to the second digit. From "FF",
        // typing a then b gives "AF", then "AB".
        changed[0] = digit.toUpper().at(0);
        setText(changed);
        setCursorPosition(1);
    }
    else if (pos == 1)
    {
        changed[1] = digit.toUpper().at(0);
        setText(changed);
        if (m_nextTab)
        {
            m_nextTab->setFocus(Qt::OtherFocusReason);
            // Gaining focus selects the whole part; this drops the selection so that the next
            // digit overtypes the first position.
            m_nextTab->setCursorPosition(0);
        }
    }
}
