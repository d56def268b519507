#pragma once

#include <QDialog>

struct ScanState;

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

    // The result text for the stop request, the counters and what the scan
    // could not clean or check.
    static QString ResultText(const ScanState &state);

    void OnOK();
    void reject() override;

private:
    void OnInitDialog();

    Ui::COKDlg *ui;
};
