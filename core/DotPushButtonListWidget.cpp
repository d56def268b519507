#include "DotPushButtonListWidget.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QSpacerItem>

DotPushButtonListWidget::DotPushButtonListWidget(QWidget *parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("DotPushButtonListWidget"));
    resize(717, 44);
    setWindowTitle(
        QCoreApplication::translate("DotPushButtonListWidget", "DotPushButtonListWidget"));
}

DotPushButtonListWidget::~DotPushButtonListWidget() = default;

void DotPushButtonListWidget::setButtonCount(int count)
{
    m_gridLayout = new QGridLayout(this);
    m_gridLayout->setObjectName(QStringLiteral("gridLayout"));
    m_gridLayout->setSpacing(0);
    m_gridLayout->setContentsMargins(11, 11, 11, 11);
    m_horizontalLayout = new QHBoxLayout();
    m_horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_horizontalLayout->setSpacing(17);
    m_horizontalLayout->addItem(
        new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    for (int i = 0; i < count; ++i)
    {
        auto *button = new QRadioButton(this);
        button->setObjectName(QStringLiteral("radioButton_%1").arg(i));
        m_horizontalLayout->addWidget(button);
        m_buttons.append(button);
        connect(button, &QRadioButton::clicked, this,
                &DotPushButtonListWidget::onRadioButtonClicked);
    }
    m_horizontalLayout->addItem(
        new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_gridLayout->addLayout(m_horizontalLayout, 0, 0, 1, 1);
}

void DotPushButtonListWidget::setCurrentIndex(int index)
{
    if (index < 0 || index >= m_buttons.size())
        return;
    m_buttons.at(index)->setChecked(true);
}

void DotPushButtonListWidget::onRadioButtonClicked()
{
    auto *button = qobject_cast<QRadioButton *>(sender());
    if (!button || !button->isChecked())
        return;
    emit clickedIndex(m_buttons.indexOf(button));
}

void DotPushButtonListWidget::enterEvent(QEvent *event)
{
    setCursor(Qt::ArrowCursor);
    QWidget::enterEvent(event);
}

void DotPushButtonListWidget::leaveEvent(QEvent *event)
{
    setCursor(Qt::PointingHandCursor);
    QWidget::leaveEvent(event);
}
