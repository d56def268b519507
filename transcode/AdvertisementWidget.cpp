/*
 * Shows one advert as the widget's background and turns user input into requests to the loader.
 * Arrow and dot clicks meet in selectIndex, which only sends the wanted index to the
 * AdvertisingThread; the picture changes when showAdvertisement gets a new path. loadPicture then
 * has a worker decode it, the result lands in m_decoded on the GUI thread, and updateBackground
 * paints from there, also after a resize.
 */
#include "AdvertisementWidget.h"
#include "ui_AdvertisementWidget.h"

#include "AdvertisingThread.h"
#include "DecodeOperator.h"
#include "PictureReader.h"
#include "VtExternalOpen.h"

#include <QEvent>
#include <QFutureWatcher>
#include <QPalette>
#include <QPixmap>
#include <QUrl>
#include <QtConcurrent>

namespace {
AdvertisingThread *loader()
{
    return DecodeOperator::instance()->advertisingThread();
}

QString arrowStyle(const QString &name)
{
    // arg fills both %1 marks: arrowLeft gives arrowLeft.png at rest and arrowLeft_ax.png while
    // pressed.
    return QStringLiteral("QPushButton{background-color:transparent; "
                          "border-image:url(:/src/Icons/decodeProgressDialogIcons/%1.png);}"
                          "QPushButton:pressed{background-color:transparent; "
                          "border-image:url(:/src/Icons/decodeProgressDialogIcons/%1_ax.png);}")
        .arg(name);
}
} // namespace

AdvertisementWidget::AdvertisementWidget(QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::AdvertisementWidget>())
{
    ui->setupUi(this);
    if (AdvertisingThread *adverts = loader())
    {
        const AdvertisingConfig config = adverts->config();
        if (m_positionIndex < config.positions.size())
        {
            ui->widget_list->setButtonCount(config.positions.at(m_positionIndex).items.size());
            connect(ui->widget_list, &DotPushButtonListWidget::clickedIndex, this,
                    &AdvertisementWidget::onDotPushButtonListWidgetClickedIndexChanged);
        }
    }
    ui->pushButton_arrowLeft->setStyleSheet(arrowStyle(QStringLiteral("arrowLeft")));
    ui->pushButton_arrowRight->setStyleSheet(arrowStyle(QStringLiteral("arrowRight")));
    // updateBackground works through the palette's Window brush, which Qt fills in for a child
    // widget only with this switched on.
    setAutoFillBackground(true);
    ui->pushButton_arrowLeft->installEventFilter(this);
    ui->pushButton_arrowRight->installEventFilter(this);
}

// Defaulted here because unique_ptr needs the complete Ui type to delete it, and the header only
// forward-declares that type.
AdvertisementWidget::~AdvertisementWidget() = default;

void AdvertisementWidget::updateBackground()
{
    // Starting from a fresh palette drops the previous picture when m_decoded is null. Scaling
    // begins at the full decoded image each time, so repeated resizes don't add up blur.
    QPalette palette;
    if (!m_decoded.isNull())
        palette.setBrush(QPalette::Window,
                         QPixmap::fromImage(m_decoded.scaled(width(), height(),
                                                             Qt::IgnoreAspectRatio,
                                                             Qt::SmoothTransformation)));
    setPalette(palette);
}

void AdvertisementWidget::loadPicture()
{
    // The picture comes from the advert server: its size is checked before it is
    // decoded, and decoding runs off the GUI thread. A newer advert wins.
    const quint64 serial = ++m_loadSerial;
    const QString path = m_picturePath;
    // Clears the old picture at once. The serial has already moved on, so even an empty path makes
    // a decode still running lose its claim.
    m_decoded = QImage();
    updateBackground();
    if (path.isEmpty())
        return;
    auto *watcher = new QFutureWatcher<QImage>(this);
    // Connected before setFuture so that the finish can't be missed. If A loads with serial 4 and
    // B with 5, and A ends last, 4 != 5 and its image is dropped. The watcher is a child of the
    // widget and goes with it; the worker holds just a copy of the path.
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, serial] {
        if (serial == m_loadSerial)
        {
            m_decoded = watcher->result();
            updateBackground();
        }
        watcher->deleteLater();
    });
    watcher->setFuture(QtConcurrent::run([path] { return PictureReader::read(path); }));
}

void AdvertisementWidget::showAdvertisement(const QString &strFilePath, const QString &strUrl)
{
    // The path identifies the picture: repeating it starts no new decode, while the link below is
    // still updated on its own.
    if (strFilePath != m_picturePath)
    {
        m_picturePath = strFilePath;
        loadPicture();
        if (AdvertisingThread *adverts = loader())
        {
            const AdvertisingConfig config = adverts->config();
            if (m_positionIndex < config.positions.size())
                ui->widget_list->setCurrentIndex(config.positions.at(m_positionIndex).currentIndex);
        }
    }
    if (strUrl != m_link)
        m_link = strUrl;
}

void AdvertisementWidget::selectIndex(int index, bool relative)
{
    AdvertisingThread *adverts = loader();
    if (!adverts)
        return;
    const AdvertisingConfig config = adverts->config();
    if (config.positions.isEmpty())
        return;
    // A local copy: the step reaches the loader only through selectAdvertisement. The sum is not
    // clamped here, so the left arrow at currentIndex 0 sends -1.
    AdvertisingPosition position = config.positions.first();
    position.currentIndex = relative ? position.currentIndex + index : index;
    adverts->selectAdvertisement(position);
}

void AdvertisementWidget::on_pushButton_arrowLeft_clicked()
{
    selectIndex(-1, true);
}

void AdvertisementWidget::on_pushButton_arrowRight_clicked()
{
    selectIndex(1, true);
}

void AdvertisementWidget::onDotPushButtonListWidgetClickedIndexChanged(int index)
{
    selectIndex(index, false);
}

bool AdvertisementWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->pushButton_arrowLeft || watched == ui->pushButton_arrowRight)
    {
        if (event->type() == QEvent::Enter)
            setCursor(Qt::ArrowCursor);
        else if (event->type() == QEvent::Leave)
            setCursor(Qt::PointingHandCursor);
    }
    return QWidget::eventFilter(watched, event);
}

void AdvertisementWidget::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    // Only http and https links are opened; with an empty link or another scheme, such as file,
    // the press does nothing more.
    const QUrl url(m_link, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!m_link.isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
        VtExternalOpen::openUrl(this, tr("广告链接"), m_link);
}

void AdvertisementWidget::enterEvent(QEvent *event)
{
    QWidget::enterEvent(event);
    setCursor(Qt::PointingHandCursor);
}

void AdvertisementWidget::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    setCursor(Qt::ArrowCursor);
}

void AdvertisementWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateBackground();
}
