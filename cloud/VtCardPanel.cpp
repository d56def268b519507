#include "VtCardPanel.h"

#include "VtPanelContentItem.h"
#include "ui_VtPanelStarList.h"

#include <QEvent>
#include <QResizeEvent>

VtCardPanel::VtCardPanel(const QString &name, int columnWidth, const QSize &cardSize,
                         QWidget *parent)
    : QFrame(parent), ui(new Ui::VtPanelStarList), m_columnWidth(columnWidth), m_cardSize(cardSize)
{
    if (!name.isEmpty())
        setObjectName(name);
    ui->setupUi(this);
    m_columnCount = 1;
    installEventFilter(this);
}

VtCardPanel::~VtCardPanel()
{
    delete ui;
}

void VtCardPanel::appendCard(QWidget *card)
{
    if (m_cards.size() % m_columnCount == 0)
    {
        VtPanelContentItem *row = createRow();
        ui->verticalLayout->insertWidget(m_rows.size(), row);
        m_rows.append(row);
    }
    card->setFixedSize(m_cardSize);
    m_cards.append(card);
    m_rows.last()->addItem(card);
}

void VtCardPanel::clearCards()
{
    for (VtPanelContentItem *row : qAsConst(m_rows))
    {
        row->clearItems();
        ui->verticalLayout->removeWidget(row);
        row->deleteLater();
    }
    for (QWidget *card : qAsConst(m_cards))
        card->deleteLater();
    m_rows.clear();
    m_cards.clear();
}

bool VtCardPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && event->type() == QEvent::Resize)
    {
        const int n = static_cast<QResizeEvent *>(event)->size().width() / m_columnWidth;
        if (n != m_columnCount)
        {
            m_columnCount = n > 0 ? n : 1;
            relayout();
        }
    }
    return QFrame::eventFilter(watched, event);
}

void VtCardPanel::relayout()
{
    for (VtPanelContentItem *row : qAsConst(m_rows))
    {
        row->clearItems();
        ui->verticalLayout->removeWidget(row);
    }
    const int needed = (m_cards.size() + m_columnCount - 1) / m_columnCount;
    while (m_rows.size() < needed)
        m_rows.append(createRow());
    while (m_rows.size() > needed)
        m_rows.takeLast()->deleteLater();
    for (int i = 0; i < needed; ++i)
    {
        ui->verticalLayout->insertWidget(i, m_rows.at(i));
        for (int j = 0; j < m_columnCount; ++j)
        {
            const int k = i * m_columnCount + j;
            if (k < m_cards.size())
            {
                m_cards.at(k)->setFixedSize(m_cardSize);
                m_rows.at(i)->addItem(m_cards.at(k));
            }
        }
    }
}
