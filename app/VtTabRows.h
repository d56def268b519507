#pragma once

#include <QWidget>

class FlowLayout;
class QAbstractButton;
class QButtonGroup;
class QTabWidget;

// The navigation of a tab widget in as many rows as its labels need: one
// checkable button per tab, in tab order, wrapped to the available width. The
// tab widget's own bar is hidden; its pages, labels and current index stay the
// tab widget's.
class VtTabRows : public QWidget
{
    Q_OBJECT

public:
    explicit VtTabRows(QTabWidget *tabs, QWidget *parent = nullptr);

    // Builds the buttons again from the tab widget's current tabs.
    void rebuild();
    QList<QAbstractButton *> buttons() const;

    // The rows' height follows the width they get, not the other way round: a
    // window must not grow to hold the rows of its narrowest possible width.
    bool hasHeightForWidth() const override { return false; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int layoutWidth() const;
    void showCurrent(int index);

    QTabWidget *m_tabs;
    QButtonGroup *m_group;
    FlowLayout *m_layout;
};
