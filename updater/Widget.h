#pragma once

#include <QWidget>

class VtAutoUpdater;

// The updater's window. It is never shown; constructing it runs the update.
class Widget : public QWidget
{
    Q_OBJECT

public:
    explicit Widget(QWidget *parent = nullptr);
    ~Widget() override;

    VtAutoUpdater *updater() const { return m_updater; }

private:
    VtAutoUpdater *m_updater = nullptr;
};
