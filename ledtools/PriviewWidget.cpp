/*
 * Renders the shared test chart on every paint, shows it scaled and centred, and writes the same
 * image to a file on request. Painting leaves behind the full-size pixmap and the chart's problem
 * text, and saving works from those two. So a save before the first paint is refused, and a later
 * one stores the chart as it was last painted.
 */
#include "PriviewWidget.h"

#include "SavedFile.h"
#include "VtMessageBox.h"
#include "drawTestChart.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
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
    m_problem = chart->renderProblem;
    if (m_pixmap.isNull())
    {
        // A chart too large to draw says so where it would be shown.
        if (!m_problem.isEmpty())
        {
            painter.setPen(QColor(60, 60, 60));
            painter.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap,
                             m_problem);
        }
        return;
    }

    const double w = m_pixmap.width();
    const double h = m_pixmap.height();
    // The smaller ratio lets the whole chart fit: 1920 x 1080 in a 960 x 600 widget gives min(0.5,
    // 0.55) = 0.5, so it is drawn 960 x 540 with 30 pixels left free above and below.
    const double s = std::min(width() / w, height() / h);
    painter.translate(int((width() - w * s) * 0.5), int((height() - h * s) * 0.5));
    painter.drawPixmap(
        0, 0, m_pixmap.scaled(width(), int(h * s), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void PriviewWidget::save(const QString &path)
{
    // Lower-cased so that "PNG" passes the list below; the suffix also names the encoder.
    const QString suffix = QFileInfo(path).suffix().toLower();
    static const QStringList formats = {QStringLiteral("png"), QStringLiteral("bmp"),
                                        QStringLiteral("jpg"), QStringLiteral("jpeg")};
    auto fail = [this](const QString &reason) {
        VtMessageBox::warning(this, tr("提示"), tr("保存失败：%1").arg(reason));
    };
    if (m_pixmap.isNull())
        return fail(m_problem.isEmpty() ? tr("还没有测试图") : m_problem);
    if (!formats.contains(suffix))
        return fail(tr("不支持的文件格式"));

    // Encoded in memory first, then written beside the target and renamed over it
    // only when complete, so a failed save leaves any old chart whole.
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    // A buffer has no file name to take a format from, so it is passed explicitly.
    QImageWriter writer(&buffer, suffix.toLatin1());
    if (!writer.write(m_pixmap.toImage()))
        return fail(writer.errorString());
    QString reason;
    if (!SavedFile::write(path, encoded, &reason))
        return fail(reason);
    VtMessageBox::information(this, tr("保存！"), tr("保存成功！"));
}
