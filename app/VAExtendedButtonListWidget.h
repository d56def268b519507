#pragma once

#include <QWidget>

namespace Ui {
class VAExtendedButtonListWidget;
}
class QToolButton;

// The bar in the bottom row of the main window; its settings button asks the
// window to toggle its skin.
class VAExtendedButtonListWidget : public QWidget
{
    Q_OBJECT

public:
    explicit VAExtendedButtonListWidget(QWidget *parent = nullptr);
    ~VAExtendedButtonListWidget() override;

    QToolButton *settingButton() const;

signals:
    void settingSignal();

private slots:
    void on_toolButton_setting_clicked();

private:
    Ui::VAExtendedButtonListWidget *ui;
};
