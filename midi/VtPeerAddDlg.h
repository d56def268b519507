#pragma once

#include <QDialog>

namespace Ui {
class VtPeerAddDlg;
}

// Asks for a remote RTP-MIDI peer: name, IP address and port.
class VtPeerAddDlg : public QDialog
{
    Q_OBJECT

public:
    explicit VtPeerAddDlg(QWidget *parent = nullptr);
    ~VtPeerAddDlg() override;

    QString name() const;
    QString ip() const;
    int port() const;
    void setName(const QString &name);
    void setIP(const QString &ip);
    void setPort(int port);

protected slots:
    void onOK();

private:
    Ui::VtPeerAddDlg *ui;
};
