#include "VtTabRows.h"

#include "FlowLayout.h"

#include <QButtonGroup>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

VtTabRows::VtTabRows(QTabWidget *tabs, QWidget *parent)
    : QWidget(parent), m_tabs(tabs), m_group(new QButtonGroup(this)),
      m_layout(new FlowLayout(this, 0, 2, 2))
{
    setObjectName(QStringLiteral("widget_tabRows"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    m_group->setExclusive(true);
    connect(m_group, &QButtonGroup::idClicked, m_tabs, &QTabWidget::setCurrentIndex);
    connect(m_tabs, &QTabWidget::currentChanged, this, &VtTabRows::showCurrent);
    m_tabs->tabBar()->hide();
    rebuild();
}

void VtTabRows::rebuild()
{
    for (QAbstractButton *b : m_group->buttons())
    {
        m_group->removeButton(b);
        delete b;
    }
    for (int i = 0; i < m_tabs->count(); ++i)
    {
        auto *button = new QToolButton(this);
        button->setObjectName(QStringLiteral("tabRowButton_") + m_tabs->widget(i)->objectName());
        button->setText(m_tabs->tabText(i));
        button->setToolTip(m_tabs->tabToolTip(i));
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);
        m_group->addButton(button, i);
        m_layout->addWidget(button);
    }
    showCurrent(m_tabs->currentIndex());
}

QList<QAbstractButton *> VtTabRows::buttons() const
{
    return m_group->buttons();
}

// The width the rows get: their own once laid out, before that the window's.
int VtTabRows::layoutWidth() const
{
    return qMax(1, testAttribute(Qt::WA_Resized) || isVisible() ? width() : window()->width());
}

QSize VtTabRows::sizeHint() const
{
    return QSize(m_layout->sizeHint().width(), m_layout->heightForWidth(layoutWidth()));
}

QSize VtTabRows::minimumSizeHint() const
{
    return QSize(0, m_layout->heightForWidth(layoutWidth()));
}

void VtTabRows::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A new width may need another number of rows.
    if (m_layout->heightForWidth(width()) != height())
        updateGeometry();
}

void VtTabRows::showCurrent(int index)
{
    if (QAbstractButton *b = m_group->button(index))
        b->setChecked(true);
}
