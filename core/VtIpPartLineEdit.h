/*
 * Declares a line edit for one byte that knows its neighbours on both sides and moves focus
 * between them; whoever creates the parts links them afterwards.
 */
#pragma once

#include <QLineEdit>

// One part of a VtIpAddrEdit: an IPv4 byte (mode 0) or a MAC byte (mode 1).
class VtIpPartLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    VtIpPartLineEdit(QWidget *parent, int mode);
    ~VtIpPartLineEdit() override;

    void setPrevTabEdit(VtIpPartLineEdit *edit) { m_prevTab = edit; }
    void setNextTabEdit(VtIpPartLineEdit *edit) { m_nextTab = edit; }
    VtIpPartLineEdit *prevTabEdit() const { return m_prevTab; }
    VtIpPartLineEdit *nextTabEdit() const { return m_nextTab; }

signals:
    void sig_macInput(QString cutText);

protected slots:
    void text_edited(const QString &text);
    void slot_macEdited(QString text);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Plain links, not owned; null at an end of the row, where focus stays.
    VtIpPartLineEdit *m_prevTab = nullptr;
    VtIpPartLineEdit *m_nextTab = nullptr;
    int m_mode;
};
