#pragma once

#include <QFrame>

class QComboBox;
class QLineEdit;
class QRadioButton;
class QTableWidget;
class QToolButton;

// Current and conductor cross-section of a load, beside a reference table of
// cable sizes.
class PowerCordCalculationWidget : public QFrame
{
    Q_OBJECT

public:
    explicit PowerCordCalculationWidget(QWidget *parent = nullptr);

public slots:
    void onCalToolButton();

private:
    void loadCordTable();

    QLineEdit *m_power = nullptr;
    QLineEdit *m_current = nullptr;
    QComboBox *m_density = nullptr;
    QLineEdit *m_section = nullptr;
    QRadioButton *m_twoPhase = nullptr;
    QRadioButton *m_threePhase = nullptr;
    QToolButton *m_calculate = nullptr;
    QTableWidget *m_table = nullptr;
};
