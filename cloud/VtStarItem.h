#pragma once

#include <QFrame>
#include <QString>

class VtStart;
namespace Ui {
class VtStarItem;
}

// One featured operator's card: name, region and job title.
class VtStarItem : public QFrame
{
    Q_OBJECT

public:
    VtStarItem(VtStart *star, QWidget *parent = nullptr);
    ~VtStarItem() override;

private:
    Ui::VtStarItem *ui;
    QString name;
    QString profession;
    QString address;
    QString number;
    QString description;
};
