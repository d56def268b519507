#pragma once

#include <QObject>

class FramelessHelperPrivate;
class QWidget;

// Lets the user move a frameless top-level widget by a band along its top and
// resize it by its edges, with matching cursors and optional rubber bands. It
// only watches events and never consumes one.
class FramelessHelper : public QObject
{
    Q_OBJECT

public:
    explicit FramelessHelper(QObject *parent = nullptr);
    ~FramelessHelper() override;

    void attach(QWidget *widget);
    void detach(QWidget *widget);
    bool isAttached(QWidget *widget) const;

    void setMovable(bool movable);
    void setResizable(bool resizable);
    void setMoveRubberBand(bool enable);
    void setResizeRubberBand(bool enable);
    // Shared by every helper of the process; 0 is ignored.
    void setEdgeWidth(int width);
    void setTitleBarHeight(int height);

    bool isMovable() const;
    bool isResizable() const;
    bool moveRubberBand() const;
    bool resizeRubberBand() const;
    int edgeWidth() const;
    int titleBarHeight() const;

    // The rubber band of a watched widget (none when both options are off).
    QWidget *rubberBandOf(QWidget *widget) const;

protected:
    bool eventFilter(QObject *obj, QEvent *event) override;

private:
    FramelessHelperPrivate *d;
};
