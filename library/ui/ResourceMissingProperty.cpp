/*
 * Builds a 240-pixel-wide panel with one prompt label, kept in the middle by expanding spacers on
 * all four sides; the layouts and the label belong to the widget and go away with it.
 */
#include "ResourceMissingProperty.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

ResourceMissingProperty::ResourceMissingProperty(QWidget *parent) : QWidget(parent)
{
    setFixedWidth(240);
    auto *layout = new QVBoxLayout(this);
    layout->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto *row = new QHBoxLayout;
    row->addItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addWidget(new QLabel(tr("点击文件查看"), this));
    row->addItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addLayout(row);
    layout->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
}
