#include "VtMediaServer.h"

#include "DecodeOperator.h"
#include "VtMediaServerContentItem.h"
#include "VtRegisterLoginManager.h"
#include "VtServerPerson.h"
#include "VtServerPersonItem.h"

VtMediaServer::VtMediaServer(QWidget *parent)
    : VtCardPanel(QStringLiteral("VtMediaServer"), 230, QSize(230, 345), parent)
{
    english = !DecodeOperator::instance()->isChinese();
    VtRegisterLoginManager *manager = VtRegisterLoginManager::instance();
    connect(manager, &VtRegisterLoginManager::mediaServerPersonAdded, this,
            &VtMediaServer::addPerson);
    connect(manager, &VtRegisterLoginManager::requestError, this, &VtMediaServer::clearOnError);
    manager->loadCustomerServiceList(english);
}

VtPanelContentItem *VtMediaServer::createRow()
{
    return new VtMediaServerContentItem(this);
}

void VtMediaServer::addPerson(VtServerPerson *person)
{
    auto *card = new VtServerPersonItem(person, this);
    persons.append(person);
    appendCard(card);
}

void VtMediaServer::clearOnError(RequestOperator oper, QNetworkReply::NetworkError)
{
    if (oper != ServicePicture)
        return;
    clearCards();
    persons.clear();
}
