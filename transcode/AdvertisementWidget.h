#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <memory>

namespace Ui {
class AdvertisementWidget;
}

// The advert banner: the current advert's picture over the whole widget, arrows
// and dots to step through the adverts, a click opens the advert's link.
class AdvertisementWidget : public QWidget
{
    Q_OBJECT

public:
    explicit AdvertisementWidget(QWidget *parent = nullptr);
    ~AdvertisementWidget() override;

    void showAdvertisement(const QString &strFilePath, const QString &strUrl);

    QString picturePath() const { return m_picturePath; }
    QString link() const { return m_link; }
    Ui::AdvertisementWidget *form() const { return ui.get(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void on_pushButton_arrowLeft_clicked();
    void on_pushButton_arrowRight_clicked();
    void onDotPushButtonListWidgetClickedIndexChanged(int index);

private:
    // Scales the decoded picture to the widget; never decodes.
    void updateBackground();
    // Decodes the current picture on a worker thread; updateBackground follows.
    void loadPicture();
    // Asks the loader for the advert at index of the first position.
    void selectIndex(int index, bool relative);

    std::unique_ptr<Ui::AdvertisementWidget> ui;
    QString m_picturePath;
    QImage m_decoded; // the current picture, decoded once
    quint64 m_loadSerial = 0;
    QString m_link;
    int m_positionIndex = 0;
};
