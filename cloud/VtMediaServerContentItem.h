#pragma once

#include "VtPanelContentItem.h"

// One row of contact cards.
class VtMediaServerContentItem : public VtPanelContentItem
{
    Q_OBJECT

public:
    explicit VtMediaServerContentItem(QWidget *parent = nullptr);
};
