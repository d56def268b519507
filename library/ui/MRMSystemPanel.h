#pragma once

#include <QFrame>

class MRMSystem;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

// The media library's page in the main window: a log-in prompt, the create
// button while no library file exists, or the library window.
class MRMSystemPanel : public QFrame
{
    Q_OBJECT
public:
    explicit MRMSystemPanel(QWidget *parent = nullptr);

    QWidget *loginPage() const { return mLoginPage; }
    QWidget *libraryPage() const { return mLibraryPage; }
    MRMSystem *system() const { return mSystem; }
    QPushButton *createButton() const { return mCreateButton; }
    QPushButton *loginButton() const { return mLoginButton; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Opens the configured library and builds the window, once the page is shown to a
    // logged-in user.
    void openWhenShown();
    void onCreateButtonClicked();
    void onDbReplace();
    void onLoginButtonClicked();
    void onLoginChanged(bool login);
    void createSystem();

    QWidget *mLoginPage = nullptr;
    QWidget *mLibraryPage = nullptr;
    MRMSystem *mSystem = nullptr;
    QVBoxLayout *mLibraryLayout = nullptr;
    QHBoxLayout *mCreateRowLayout = nullptr;
    QPushButton *mCreateButton = nullptr;
    QPushButton *mLoginButton = nullptr;
};
