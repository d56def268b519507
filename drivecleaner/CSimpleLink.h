#pragma once

#include <QColor>
#include <QLabel>

// A static text shown as a hyperlink: underlined, blue, red while the mouse is
// over it, with the hand cursor. A click (press inside, release anywhere)
// reports the control's command id to the dialog.
class CSimpleLink : public QLabel
{
    Q_OBJECT

public:
    explicit CSimpleLink(QWidget *parent = nullptr);

    void setCommandId(int id) { m_commandId = id; }
    int commandId() const { return m_commandId; }
    void setBackgroundColour(const QColor &colour);
    QColor backgroundColour() const { return m_background; }
    bool isHovered() const { return m_hover; }
    // The text colour for the current hover state.
    QColor textColour() const;

signals:
    void command(int id);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_hover = false;
    QColor m_background;
    int m_commandId = 0;
};
