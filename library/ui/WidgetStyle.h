#pragma once

class QWidget;

// Makes the style sheet take a changed dynamic property at once.
class WidgetStyle
{
public:
    static void repolish(QWidget *widget);
};
