/*
 * Turns each star the login manager announces into a card, in order of arrival. Stars announced
 * before the panel exists are not fetched later, so build it before loading the list.
 */
#include "VtPanelStarList.h"

#include "VtPanelContentItem.h"
#include "VtRegisterLoginManager.h"
#include "VtStarItem.h"
#include "VtStart.h"

VtPanelStarList::VtPanelStarList(QWidget *parent)
    : VtCardPanel(QString(), 200, QSize(200, 100), parent)
{
    connect(VtRegisterLoginManager::instance(), &VtRegisterLoginManager::starAdded, this,
            [this](VtStart *star, bool) { addStar(star); });
}

VtPanelContentItem *VtPanelStarList::createRow()
{
    return new VtPanelContentItem(this);
}

void VtPanelStarList::addStar(VtStart *star)
{
    auto *card = new VtStarItem(star, this);
    stars.append(star);
    appendCard(card);
}
