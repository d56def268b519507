#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QToolButton;

// Names a new library and the folder that will hold it, then creates it.
class CreateDbWidget : public QDialog
{
    Q_OBJECT
public:
    explicit CreateDbWidget(QWidget *parent = nullptr);

private Q_SLOTS:
    void onOk();
    void onCancel();
    void onBrowse();

private:
    QLineEdit *mNameEdit = nullptr;
    QLineEdit *mPathEdit = nullptr;
    QToolButton *mBrowseButton = nullptr;
    QPushButton *mOkButton = nullptr;
    QPushButton *mCancelButton = nullptr;
};
