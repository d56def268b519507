#include "PriviewWidget.h"

#include "VtMessageBox.h"
#include "drawTestChart.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <algorithm>

PriviewWidget::PriviewWidget(QWidget *parent) : QWidget(parent)
{}

void PriviewWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(215, 215, 215));
    painter.drawRect(rect());

    drawTestChart *chart = drawTestChart::instance();
    chart->render();
    m_pixmap = QPixmap::fromImage(chart->image());
    if (m_pixmap.isNull())
        return;

    const double w = m_pixmap.width();
    const double h = m_pixmap.height();
    const double s = std::min(width() / w, height() / h);
    painter.translate(int((width() - w * s) * 0.5), int((height() - h * s) * 0.5));
    painter.drawPixmap(
        0, 0, m_pixmap.scaled(width(), int(h * s), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void PriviewWidget::save(const QString &path)
{
    if (m_pixmap.isNull())
        return;
    const QString suffix = QFileInfo(path).suffix().toLower();
    static const QStringList formats = {QStringLiteral("png"), QStringLiteral("bmp"),
                                        QStringLiteral("jpg"), QStringLiteral("jpeg")};
    if (!formats.contains(suffix))
        return;
    if (!m_pixmap.save(path, suffix.toLatin1().constData()))
        return;
    VtMessageBox::information(this, tr("保存！"), tr("保存成功！"));
}
