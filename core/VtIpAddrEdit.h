#pragma once

#include <QWidget>

class VtIpPartLineEdit;

// An editor for an IPv4 address (mode 0, four parts) or a MAC address (mode 1,
// six parts), one small line edit per part with fixed separators.
class VtIpAddrEdit : public QWidget
{
    Q_OBJECT

public:
    enum Mode
    {
        IPv4 = 0,
        MAC = 1
    };

    explicit VtIpAddrEdit(QWidget *parent = nullptr, int mode = IPv4);
    ~VtIpAddrEdit() override;

    // For an editor built with a mode that made no parts; call it once.
    void setMode(int mode);
    int mode() const { return m_mode; }

    QString text() const;
    void setText(const QString &text);

    // The parts of the current mode, in order.
    QList<VtIpPartLineEdit *> parts() const;

signals:
    void textChanged(QString text);
    void textEdited(QString text);

protected slots:
    void textChangedSlot(const QString &text);
    void textEditedSlot(const QString &text);

private:
    void buildParts();
    QString joinedIpText() const;

    VtIpPartLineEdit *m_ip[4] = {};
    VtIpPartLineEdit *m_mac[6] = {};
    int m_mode;
};
