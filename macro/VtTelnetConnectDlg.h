#pragma once

#include <QDialog>

class QLineEdit;
class QSpinBox;

// Asks for a host and port and connects the console link.
class VtTelnetConnectDlg : public QDialog
{
    Q_OBJECT

public:
    explicit VtTelnetConnectDlg(QWidget *parent = nullptr);

    QLineEdit *hostEdit() const { return mHostEdit; }
    QSpinBox *portBox() const { return mPortBox; }

private slots:
    void onOK();

private:
    QLineEdit *mHostEdit;
    QSpinBox *mPortBox;
};
