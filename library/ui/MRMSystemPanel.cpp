#include "MRMSystemPanel.h"

#include "CreateDbWidget.h"
#include "DecodeOperator.h"
#include "Explorer.h"
#include "MRMSystem.h"
#include "Setting.h"
#include "VtLoginDlg.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlDatabase>
#include <QVBoxLayout>

MRMSystemPanel::MRMSystemPanel(QWidget *parent) : QFrame(parent)
{
    mLoginPage = new QWidget(this);
    mLibraryPage = new QWidget(this);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mLoginPage);
    layout->addWidget(mLibraryPage);

    auto *loginLayout = new QVBoxLayout(mLoginPage);
    loginLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto *prompt = new QLabel(tr("此功能需要登录后使用,请登录"), mLoginPage);
    prompt->setAlignment(Qt::AlignCenter);
    loginLayout->addWidget(prompt);
    auto *loginRow = new QHBoxLayout;
    loginRow->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    mLoginButton = new QPushButton(tr("登录"), mLoginPage);
    loginRow->addWidget(mLoginButton);
    loginRow->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    loginLayout->addLayout(loginRow);
    loginLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));

    mLibraryLayout = new QVBoxLayout(mLibraryPage);
    mLibraryLayout->setContentsMargins(0, 0, 0, 0);

    // A library file is opened only when the page is first shown to a logged-in user,
    // never while the main window is being built.
    if (!QFileInfo::exists(Setting::instance()->resourceDbPath()) && !mCreateButton)
    {
        mCreateRowLayout = new QHBoxLayout;
        mCreateRowLayout->setContentsMargins(0, 0, 0, 0);
        mCreateRowLayout->addItem(
            new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        mCreateButton = new QPushButton(tr("创建资源库"), mLibraryPage);
        mCreateRowLayout->addWidget(mCreateButton);
        mCreateRowLayout->addItem(
            new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        connect(mCreateButton, &QPushButton::clicked, this, &MRMSystemPanel::onCreateButtonClicked);
        mLibraryLayout->addLayout(mCreateRowLayout);
    }

    connect(Explorer::instance(), &IExplorer::dbReplace, this, &MRMSystemPanel::onDbReplace);
    connect(mLoginButton, &QPushButton::clicked, this, &MRMSystemPanel::onLoginButtonClicked);
    connect(DecodeOperator::instance(), &DecodeOperator::sigIsLogin, this,
            &MRMSystemPanel::onLoginChanged);
    onLoginChanged(DecodeOperator::instance()->isLogin());
}

void MRMSystemPanel::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    openWhenShown();
}

void MRMSystemPanel::openWhenShown()
{
    if (mSystem || mCreateButton || !isVisible() || !DecodeOperator::instance()->isLogin())
        return;
    const QString dbPath = Setting::instance()->resourceDbPath();
    if (!QFileInfo::exists(dbPath))
        return;
    if (Explorer::instance()->isLibraryOpen() &&
        QSqlDatabase::database(QSqlDatabase::defaultConnection, false).databaseName() == dbPath)
    {
        createSystem();
        return;
    }
    QString error;
    Explorer::instance()->openLibrary(dbPath, error);
    createSystem();
}

void MRMSystemPanel::createSystem()
{
    if (mSystem)
        return;
    mSystem = new MRMSystem(this);
    mLibraryLayout->addWidget(mSystem);
}

void MRMSystemPanel::onCreateButtonClicked()
{
    if (QFileInfo::exists(Setting::instance()->resourceDbPath()))
        return;
    CreateDbWidget dialog;
    dialog.exec();
}

void MRMSystemPanel::onDbReplace()
{
    delete mCreateButton;
    mCreateButton = nullptr;
    delete mCreateRowLayout;
    mCreateRowLayout = nullptr;
    createSystem();
}

void MRMSystemPanel::onLoginButtonClicked()
{
    VtLoginDlg dialog(nullptr);
    dialog.exec();
}

void MRMSystemPanel::onLoginChanged(bool login)
{
    mLoginPage->setVisible(!login);
    mLibraryPage->setVisible(login);
    openWhenShown();
}
