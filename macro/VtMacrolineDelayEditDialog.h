#pragma once

#include <QDialog>
#include <QList>

class QComboBox;
class QDoubleSpinBox;
class VtMacroline;

// Sets the timing (Go, Follow or a delay in seconds) of one or more lines.
class VtMacrolineDelayEditDialog : public QDialog
{
    Q_OBJECT

public:
    explicit VtMacrolineDelayEditDialog(QList<VtMacroline *> lines, QWidget *parent = nullptr);

    QComboBox *modeCombo() const { return mModeCombo; }
    QDoubleSpinBox *valueSpin() const { return mValueSpin; }

private slots:
    void onAccept();
    void onReject();
    void onModeChanged(int index);

private:
    void setDelay(double delay);

    QList<VtMacroline *> mMacrolines;
    QComboBox *mModeCombo;
    QDoubleSpinBox *mValueSpin;
};
