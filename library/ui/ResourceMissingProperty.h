#pragma once

#include <QWidget>

// The prompt of the resource tab while no resource is selected.
class ResourceMissingProperty : public QWidget
{
    Q_OBJECT
public:
    explicit ResourceMissingProperty(QWidget *parent = nullptr);
};
