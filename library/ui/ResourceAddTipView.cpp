#include "ResourceAddTipView.h"

#include "ResourceDropImporter.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QVBoxLayout>

ResourceAddTipView::ResourceAddTipView(QWidget *parent) : QFrame(parent)
{
    setAcceptDrops(true);
    auto *layout = new QHBoxLayout(this);
    auto *column = new QVBoxLayout;
    layout->addItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addLayout(column);
    layout->addItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("addResTipIconLabel"));
    auto *text = new QLabel(tr("拖入视频、图片、音频文件到这里"), this);
    text->setAlignment(Qt::AlignHCenter);
    column->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    column->addWidget(icon);
    column->addWidget(text);
    column->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

void ResourceAddTipView::dragEnterEvent(QDragEnterEvent *event)
{
    event->accept();
}

void ResourceAddTipView::dragMoveEvent(QDragMoveEvent *event)
{
    event->accept();
}

void ResourceAddTipView::dropEvent(QDropEvent *event)
{
    if (event->source())
        return;
    ResourceDropImporter::importUrls(event->mimeData()->urls(), this, tr("询问"),
                                     tr("存在重复添加，是否覆盖所有?"));
}
