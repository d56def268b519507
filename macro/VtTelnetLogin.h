#pragma once

#include <QDialog>

class QLineEdit;

// Asks for a console user and password for the telnet client's own login prompts.
class VtTelnetLogin : public QDialog
{
    Q_OBJECT

public:
    explicit VtTelnetLogin(QWidget *parent = nullptr);

    QLineEdit *userEdit() const { return mUserEdit; }
    QLineEdit *passwordEdit() const { return mPasswordEdit; }

private slots:
    void onOK();
    void onLoginFailed();

private:
    QLineEdit *mUserEdit;
    QLineEdit *mPasswordEdit;
};
