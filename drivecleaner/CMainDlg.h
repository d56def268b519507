#pragma once

#include "ScanDialogView.h"

#include <QDialog>
#include <QIcon>
#include <QPixmap>
#include <QTimer>

#include <mutex>

namespace Ui {
class CMainDlg;
}
class COKDlg;

// Trakwash's main dialog. Controls: btnStartStop (1008), linkTopic (1009),
// linkHome (1011), linkForum (1012), editFolder (1014, the folder text),
// btnChooseFolder (1015), labelPath (1016, the path line), labelStatus (1017,
// the status line), labelPrompt. The scan thread's texts are handed over to
// the dialog thread; the folder text is read under a lock.
class CMainDlg : public QDialog, public ScanDialogView
{
    Q_OBJECT

public:
    explicit CMainDlg(QWidget *parent = nullptr);
    ~CMainDlg() override;

    // ScanDialogView, called from the scan thread.
    QString folderText() const override;
    void setStatusText(const QString &text) override;
    void setPathText(const QString &path) override;

    void OnCommand(int id);
    void OnStartStop();
    void OnChooseFolder();
    void OnScanTimer();

    // The folder text that a scan reads (also the control's text).
    void setFolderText(const QString &text);
    // The last path the engine wrote (the line shows it shortened).
    QString pathText() const;
    bool isScanning() const { return m_scanning; }

    void accept() override;
    void reject() override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void OnInitDialog();
    void PaintBackground();
    void flushScanTexts();
    void showResultDialog();
    void resetControls();
    void queueScanText(QString *pending, bool *has, const QString &text);

    Ui::CMainDlg *ui;
    QIcon m_icon;
    QPixmap m_largeIcon;
    QPixmap m_logo;
    QTimer m_timer;
    bool m_scanning = false;

    mutable std::mutex m_textMutex;
    QString m_folder;
    QString m_pendingStatus;
    QString m_pendingPath;
    QString m_path;
    bool m_hasStatus = false;
    bool m_hasPath = false;
    bool m_flushQueued = false;
};
