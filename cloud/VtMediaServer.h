#pragma once

#include "RequestOperator.h"
#include "VtCardPanel.h"

#include <QNetworkReply>

class VtServerPerson;

// The support contacts as a grid of contact cards.
class VtMediaServer : public VtCardPanel
{
    Q_OBJECT

public:
    explicit VtMediaServer(QWidget *parent = nullptr);

    QList<VtServerPerson *> shownPersons() const { return persons; }
    bool isEnglish() const { return english; }

protected:
    VtPanelContentItem *createRow() override;

private:
    void addPerson(VtServerPerson *person);
    void clearOnError(RequestOperator oper, QNetworkReply::NetworkError error);

    QList<VtServerPerson *> persons;
    bool english = false;
};
