#pragma once

#include <QDialog>
#include <QList>

class QLineEdit;
class VtMacroline;

// Sets the remark of one or more lines.
class VtMacrolineInfoEditDialog : public QDialog
{
    Q_OBJECT

public:
    explicit VtMacrolineInfoEditDialog(QList<VtMacroline *> lines, QWidget *parent = nullptr);

    QLineEdit *infoEdit() const { return mInfoEdit; }

private slots:
    void onAccept();
    void onReject();

private:
    QList<VtMacroline *> mMacrolines;
    QLineEdit *mInfoEdit;
};
