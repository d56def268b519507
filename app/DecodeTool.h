#pragma once

#include <QDialog>

namespace Ui {
class DecodeToolClass;
}
class FramelessHelper;
class QToolButton;
class VtTabRows;

// The one top-level window of the program: the tool pages in one tab widget,
// an own title bar for the skinned style, the bottom bar and the transcode area.
class DecodeTool : public QDialog
{
    Q_OBJECT

public:
    explicit DecodeTool(QWidget *parent = nullptr);
    ~DecodeTool() override;

    bool eventFilter(QObject *obj, QEvent *event) override;
    QSize sizeHint() const override;

    void applySkin(const QString &strQssFilePath);
    // The title for a login state (the display name, the version, the user).
    static QString windowTitleFor(bool login);

    // Where the window goes on a screen: `wanted` where it fits with its frame,
    // otherwise the largest size whose frame fits the available area, centred;
    // an empty rectangle when even that is below `least` (then it is maximized).
    static QRect fittedGeometry(const QRect &available, const QMargins &frame, const QSize &wanted,
                                const QSize &least);
    // Fits the window, frame included, into its screen's available area.
    void fitToScreen();

    Ui::DecodeToolClass *form() const { return ui; }
    QToolButton *minButton() const { return toolButton_min; }
    QToolButton *closeButton() const { return toolButton_close; }
    FramelessHelper *framelessHelper() const { return m_framelessHelper; }
    VtTabRows *tabRows() const { return m_tabRows; }
    bool askOnClose() const { return m_askOnClose; }

public slots:
    void onDecodeBegin();
    void onDecodeEnd();
    void onDecodeEndAndOpenDir();
    void onOpenDir();
    void ontoolButton_close_clicked();
    void ontoolButton_min_clicked();
    void onSetting();
    void onSkinChanged(QString strQssFilePath);
    void onShowEDIDImage();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildPages();
    void showTranscodePage(bool jobPage);
    // Stops every transcode and returns once no worker runs any more.
    void stopTranscodesAndWait();
    QString outputFolder() const;

    Ui::DecodeToolClass *ui;
    QToolButton *toolButton_min = nullptr;
    QToolButton *toolButton_close = nullptr;
    QWidget *m_jobPage = nullptr;
    QWidget *m_progressPanel = nullptr;
    FramelessHelper *m_framelessHelper = nullptr;
    VtTabRows *m_tabRows = nullptr;
    bool m_askOnClose = false;
    // The frame the last fit allowed for; the window manager tells the real
    // one only after the window is shown.
    QMargins m_fittedFrame;
};
