#pragma once

#include <QFrame>
#include <QList>

namespace Ui {
class VtPanelContentItem;
}

// One row of cards of a card panel. The row shows its cards; it does not own them.
class VtPanelContentItem : public QFrame
{
    Q_OBJECT

public:
    explicit VtPanelContentItem(QWidget *parent = nullptr);
    ~VtPanelContentItem() override;

    // Appends the card in front of the trailing spacer; null is ignored.
    void addItem(QWidget *w);
    // Takes every card out of the row without deleting or hiding it.
    void clearItems();
    QList<QWidget *> shownItems() const { return items; }

protected:
    // For rows of other panels: the form's top widget gets this name.
    VtPanelContentItem(const QString &name, QWidget *parent);

private:
    Ui::VtPanelContentItem *ui;
    QList<QWidget *> items;
};
