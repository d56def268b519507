#pragma once

#include <QDialog>
#include <QList>

class QComboBox;
class VtMacroline;

// Sets the skip flag of one or more lines.
class VtMacrolineDisableEditDialog : public QDialog
{
    Q_OBJECT

public:
    explicit VtMacrolineDisableEditDialog(QList<VtMacroline *> lines, QWidget *parent = nullptr);

    QComboBox *skipCombo() const { return mSkipCombo; }

private slots:
    void onAccept();

private:
    QList<VtMacroline *> mMacrolines;
    QComboBox *mSkipCombo;
};
