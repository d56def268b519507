#pragma once

#include "FlowLayout.h"

// The label area's flow layout: the shared flow layout under the library's name.
class TolvaFlowLayout : public FlowLayout
{
public:
    using FlowLayout::FlowLayout;

    int horizontalSpacing() const { return horizontalGap(); }
    int verticalSpacing() const { return verticalGap(); }
};
