#include "VtSwitchButton.h"

#include <QHBoxLayout>
#include <QSpacerItem>
#include <QStyle>
#include <QToolButton>
#include <QVariant>

VtSwitchButton::VtSwitchButton(const QStringList &texts, QWidget *parent) : QFrame(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(1);
    layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    for (int i = 0; i < texts.size(); ++i)
    {
        auto *button = new QToolButton(this);
        button->setText(texts.at(i));
        QString position = QStringLiteral("1");
        if (i == 0)
            position = QStringLiteral("0");
        else if (i == texts.size() - 1)
            position = QStringLiteral("2");
        button->setProperty("PositionState", position);
        button->setProperty("State", false);
        mButtons.append(button);
        layout->addWidget(button);
        connect(button, &QToolButton::clicked, this, &VtSwitchButton::onButtonClicked);
    }
    layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    if (!mButtons.isEmpty())
        setCurrentIndex(0);
}

void VtSwitchButton::setCurrentIndex(int index)
{
    if (index == mCurrentIndex)
        return;
    mCurrentIndex = index;
    for (int i = 0; i < mButtons.size(); ++i)
    {
        QToolButton *button = mButtons.at(i);
        button->setProperty("State", i == index);
        button->style()->unpolish(button);
        button->style()->polish(button);
        button->update();
    }
    emit switchStateChanged(index);
}

void VtSwitchButton::onButtonClicked()
{
    const int index = mButtons.indexOf(qobject_cast<QToolButton *>(sender()));
    if (index >= 0)
        setCurrentIndex(index);
}
