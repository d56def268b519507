#pragma once

#include <QDialog>
#include <QList>

class QTextEdit;
class VtMacroline;

// Sets the command text of one or more lines.
class VtMacrolineTextEditDialog : public QDialog
{
    Q_OBJECT

public:
    explicit VtMacrolineTextEditDialog(QList<VtMacroline *> lines, QWidget *parent = nullptr);

    QTextEdit *textEdit() const { return mTextEdit; }

private slots:
    void onAccept();
    void onReject();

private:
    QList<VtMacroline *> mMacrolines;
    QTextEdit *mTextEdit;
};
