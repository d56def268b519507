#pragma once

#include <QFrame>

class VtStart;
class QTreeWidget;
namespace Ui {
class VtStarTreeWidget;
}

// The featured operators as a table: region, name, job title.
class VtStarTreeWidget : public QFrame
{
    Q_OBJECT

public:
    explicit VtStarTreeWidget(QWidget *parent = nullptr);
    ~VtStarTreeWidget() override;

    QTreeWidget *treeWidget() const;

private:
    void addLine(VtStart *star);

    Ui::VtStarTreeWidget *ui;
};
