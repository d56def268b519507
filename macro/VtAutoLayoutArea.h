#pragma once

#include <QScrollArea>

class FlowLayout;
class QFrame;

// A scroll area whose content wraps its widgets in rows (FlowLayout).
class VtAutoLayoutArea : public QScrollArea
{
    Q_OBJECT

public:
    explicit VtAutoLayoutArea(QWidget *parent = nullptr);

    bool addWidget(QWidget *widget);
    // Takes the widget out of the layout, hides it and deletes it once control returns.
    bool removeWidget(QWidget *widget);

    FlowLayout *flowLayout() const { return mLayout; }
    QFrame *contentFrame() const { return mFrame; }

private:
    QFrame *mFrame;
    FlowLayout *mLayout;
};
