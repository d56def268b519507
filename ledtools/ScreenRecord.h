#pragma once

#include <QSizeF>
#include <QtGlobal>

// One saved screen of the LED screen calculator.
struct ScreenRecord
{
    int screenType = 0;
    double width = 0;  // template page, m
    double height = 0; // template page, m
    int boxType = 0;
    QSizeF customBoxSize; // cm, whole numbers
    double customPitch = 0;
    double customWidth = 0;
    double customHeight = 0;
    double customArea = 0;
    qint64 customCapacity = 0;
};
