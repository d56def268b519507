#pragma once

#include "VtCardPanel.h"

class VtStart;

// The featured operators as a grid of small cards.
class VtPanelStarList : public VtCardPanel
{
    Q_OBJECT

public:
    explicit VtPanelStarList(QWidget *parent = nullptr);

    QList<VtStart *> shownStars() const { return stars; }

protected:
    VtPanelContentItem *createRow() override;

private:
    void addStar(VtStart *star);

    QList<VtStart *> stars;
};
