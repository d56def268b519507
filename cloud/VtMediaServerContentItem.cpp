#include "VtMediaServerContentItem.h"

VtMediaServerContentItem::VtMediaServerContentItem(QWidget *parent)
    : VtPanelContentItem(QStringLiteral("VtMediaServerContentItem"), parent)
{}
