#pragma once

#include <QFrame>

// Shown in place of the resource view for an empty folder; files dropped on it
// are added to the library and to the selected folders.
class ResourceAddTipView : public QFrame
{
    Q_OBJECT
public:
    explicit ResourceAddTipView(QWidget *parent = nullptr);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};
