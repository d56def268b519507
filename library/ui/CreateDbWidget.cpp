/*
 * Lays out a dialog with a name row, a path row and a button row, and turns its confirmation into
 * a library. Browsing only fills the path edit, so nothing is stored before the OK button is
 * clicked. That click writes both texts to the settings, creates the library at the path the
 * settings then report, and closes the dialog as accepted. Cancelling closes it as rejected and
 * leaves the settings alone.
 */
#include "CreateDbWidget.h"

#include "Explorer.h"
#include "Setting.h"
#include "VtFileDialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

CreateDbWidget::CreateDbWidget(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("创建资源库"));
    mNameEdit = new QLineEdit(this);
    mNameEdit->setObjectName(QStringLiteral("mNameEdit"));
    mPathEdit = new QLineEdit(this);
    mPathEdit->setObjectName(QStringLiteral("mPathEdit"));
    auto *nameLabel = new QLabel(tr("资源库名称:"), this);
    auto *pathLabel = new QLabel(tr("资源库路径:"), this);
    mBrowseButton = new QToolButton(this);
    mBrowseButton->setObjectName(QStringLiteral("mBrowseButton"));
    mBrowseButton->setText(tr("浏览"));
    mOkButton = new QPushButton(tr("确定"), this);
    mOkButton->setObjectName(QStringLiteral("mOkButton"));
    mCancelButton = new QPushButton(tr("取消"), this);
    mCancelButton->setObjectName(QStringLiteral("mCancelButton"));

    auto *layout = new QVBoxLayout(this);
    auto *row1 = new QHBoxLayout;
    row1->addWidget(nameLabel);
    row1->addWidget(mNameEdit);
    auto *row2 = new QHBoxLayout;
    row2->addWidget(pathLabel);
    row2->addWidget(mPathEdit);
    row2->addWidget(mBrowseButton);
    auto *row3 = new QHBoxLayout;
    row3->addItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row3->addWidget(mOkButton);
    row3->addWidget(mCancelButton);
    layout->addLayout(row1);
    layout->addLayout(row2);
    layout->addLayout(row3);
    // This spacer absorbs extra height, so the three rows stay together at the top when the dialog
    // grows.
    layout->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));

    connect(mOkButton, &QPushButton::clicked, this, &CreateDbWidget::onOk);
    connect(mCancelButton, &QPushButton::clicked, this, &CreateDbWidget::onCancel);
    connect(mBrowseButton, &QToolButton::clicked, this, &CreateDbWidget::onBrowse);
}

void CreateDbWidget::onOk()
{
    const QString name = mNameEdit->text();
    const QString folder = mPathEdit->text();
    ISettings *settings = Setting::instance();
    // The settings must be written first, because the path given to createLibrary is read back
    // from them and not put together here.
    settings->setResourceDb(folder, name);
    QString error;
    Explorer::instance()->createLibrary(settings->resourceDbPath(), error);
    accept();
}

void CreateDbWidget::onCancel()
{
    reject();
}

void CreateDbWidget::onBrowse()
{
    const QString dir = VtFileDialogs::getExistingDirectory(
        this, QStringLiteral("library"), tr("选择资源库路径"), QFileDialog::ShowDirsOnly);
    // An empty result leaves the path that is already in the edit untouched.
    if (!dir.isEmpty())
        mPathEdit->setText(dir);
}
