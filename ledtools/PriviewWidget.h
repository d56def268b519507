#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

// Shows the test chart scaled into the widget and saves it at full size.
class PriviewWidget : public QWidget
{
    Q_OBJECT

public:
    explicit PriviewWidget(QWidget *parent = nullptr);

    void save(const QString &path);
    QPixmap lastPixmap() const { return m_pixmap; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_pixmap;
    QString m_problem; // why the last paint has no chart
};
