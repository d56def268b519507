#pragma once

#include <QFrame>
#include <QString>

class VtServerPerson;
namespace Ui {
class VtServerPersonItem;
}

// One support contact's card: photograph, name, country and the ways to reach them.
class VtServerPersonItem : public QFrame
{
    Q_OBJECT

public:
    VtServerPersonItem(VtServerPerson *person, QWidget *parent = nullptr);
    ~VtServerPersonItem() override;

private:
    Ui::VtServerPersonItem *ui;
    QString picture;
    QString name;
    QString telephone;
    QString email;
    QString wechat;
    QString whatsapp;
    QString country;
};
