#pragma once

#include <QList>
#include <QWidget>

class QGridLayout;
class QHBoxLayout;
class QRadioButton;

// A centred row of radio buttons showing which picture of a banner is on show.
class DotPushButtonListWidget : public QWidget
{
    Q_OBJECT

public:
    explicit DotPushButtonListWidget(QWidget *parent = nullptr);
    ~DotPushButtonListWidget() override;

    // Builds the row with count buttons; called once per widget.
    void setButtonCount(int count);
    // Checks the button at index without emitting clickedIndex.
    void setCurrentIndex(int index);

    QList<QRadioButton *> buttons() const { return m_buttons; }

signals:
    void clickedIndex(int index);

protected slots:
    void onRadioButtonClicked();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QList<QRadioButton *> m_buttons;
    QGridLayout *m_gridLayout = nullptr;
    QHBoxLayout *m_horizontalLayout = nullptr;
};
