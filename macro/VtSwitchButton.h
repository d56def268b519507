#pragma once

#include <QFrame>
#include <QList>
#include <QStringList>

class QToolButton;

// A row of buttons that acts as a multi-position switch.
class VtSwitchButton : public QFrame
{
    Q_OBJECT

public:
    explicit VtSwitchButton(const QStringList &texts, QWidget *parent = nullptr);

    void setCurrentIndex(int index);
    int currentIndex() const { return mCurrentIndex; }
    QList<QToolButton *> buttons() const { return mButtons; }

signals:
    void switchStateChanged(int state);

private slots:
    void onButtonClicked();

private:
    QList<QToolButton *> mButtons;
    int mCurrentIndex = -1;
};
