#pragma once

#include <QDialog>
#include <QPixmap>

namespace Ui {
class DecodeShowEDIDImage;
}

// Shows one picture of the EDID guide stretched over the whole dialog.
class DecodeShowEDIDImage : public QDialog
{
    Q_OBJECT

public:
    explicit DecodeShowEDIDImage(QWidget *parent = nullptr);
    ~DecodeShowEDIDImage() override;

    void setImage(const QPixmap &image);
    QPixmap image() const { return m_image; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void paintBackground();

    Ui::DecodeShowEDIDImage *ui;
    QPixmap m_image;
};
