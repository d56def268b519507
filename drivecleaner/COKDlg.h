#pragma once

#include <QDialog>

namespace Ui {
class COKDlg;
}

// The result dialog that ends every scan. Its initialisation composes the
// result text from the scan counters, offers the companion scanner and runs
// the post-scan repairs before the dialog is shown. Ends with 1 (OK) or 2.
class COKDlg : public QDialog
{
    Q_OBJECT

public:
    explicit COKDlg(QWidget *parent = nullptr);
    ~COKDlg() override;

    // The result text for a stop request and the counters.
    static QString ResultText(bool stopped, int killed, int repaired);

    void OnOK();
    void reject() override;

private:
    void OnInitDialog();

    Ui::COKDlg *ui;
};
