#pragma once

#include <QTreeWidget>

// A tree widget that reports presses and double clicks after handling them.
class VATreeWidget : public QTreeWidget
{
    Q_OBJECT

public:
    explicit VATreeWidget(QWidget *parent = nullptr);

signals:
    void MouseDClickedSignal(QMouseEvent *event);
    void MousePressSignal(QMouseEvent *event);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};
