#pragma once

#include <QFrame>
#include <QList>
#include <QSize>

class VtPanelContentItem;
namespace Ui {
class VtPanelStarList;
}

// A scrolling grid of fixed-size cards in rows; the number of cards per row
// follows the panel's width. Cards and rows are children of the panel.
class VtCardPanel : public QFrame
{
    Q_OBJECT

public:
    ~VtCardPanel() override;

    int columnCount() const { return m_columnCount; }
    QList<VtPanelContentItem *> rows() const { return m_rows; }
    QList<QWidget *> cards() const { return m_cards; }

protected:
    // name: the form's top widget; columnWidth: the width of one column when
    // the column count is taken from the panel's width.
    VtCardPanel(const QString &name, int columnWidth, const QSize &cardSize, QWidget *parent);

    bool eventFilter(QObject *watched, QEvent *event) override;

    virtual VtPanelContentItem *createRow() = 0;
    // Appends a card after the last one, opening a new row when the last is full.
    void appendCard(QWidget *card);
    // Schedules every row and card for deletion and forgets them.
    void clearCards();
    void relayout();

private:
    Ui::VtPanelStarList *ui;
    QList<VtPanelContentItem *> m_rows;
    QList<QWidget *> m_cards;
    int m_columnCount = 1;
    const int m_columnWidth;
    const QSize m_cardSize;
};
