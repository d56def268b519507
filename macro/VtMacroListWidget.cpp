#include "VtMacroListWidget.h"

#include "VtAutoLayoutArea.h"
#include "VtMacro.h"
#include "VtMacroFileParseThread.h"
#include "VtMacroFileWriter.h"
#include "VtMacroItemWidget.h"
#include "VtMacroManager.h"
#include "VtMacroline.h"
#include "VtMessageBox.h"
#include "VtTelnetManager.h"
#include "VtFileDialogs.h"

#include <QCheckBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QSpacerItem>
#include <QThread>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

VtMacroListWidget::VtMacroListWidget(VtMacroManager *manager, QWidget *parent)
    : QWidget(parent), mManager(manager)
{
    sMacro::registerMetaType();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *titleBar = new QHBoxLayout;
    titleBar->setSpacing(1);
    titleBar->setContentsMargins(2, 2, 2, 2);
    titleBar->addWidget(new QLabel(tr("宏"), this));
    auto *hint = new QLabel(tr("(点击下方[+]添加按钮,创建宏)"), this);
    hint->setStyleSheet(QStringLiteral("color:#ff0000"));
    hint->setWordWrap(true);
    titleBar->addWidget(hint, 1);
    layout->addLayout(titleBar);

    mAutoLayoutArea = new VtAutoLayoutArea(this);
    layout->addWidget(mAutoLayoutArea);

    auto *actionBar = new QHBoxLayout;
    mSelectAllBox = new QCheckBox(tr("全选/全不选"), this);
    actionBar->addWidget(mSelectAllBox);
    actionBar->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *btnSend = new QToolButton(this);
    btnSend->setText(tr("发送"));
    btnSend->setToolTip(tr("telnet发送"));
    actionBar->addWidget(btnSend);
    QToolButton *btnAdd = addToolButton(QStringLiteral("btnAdd"), tr("新建宏"));
    QToolButton *btnDel = addToolButton(QStringLiteral("btnDel"), tr("删除宏"));
    QToolButton *btnImport = addToolButton(QStringLiteral("btnImport"), tr("导入宏"));
    QToolButton *btnExport = addToolButton(QStringLiteral("btnExport"), tr("导出宏"));
    for (QToolButton *button : {btnAdd, btnDel, btnImport, btnExport})
        actionBar->addWidget(button);
    layout->addLayout(actionBar);

    connect(mSelectAllBox, &QCheckBox::stateChanged, this, &VtMacroListWidget::onCheckStateChanged);
    connect(btnSend, &QToolButton::clicked, this, &VtMacroListWidget::onTelnetSendClicked);
    connect(btnAdd, &QToolButton::clicked, this, &VtMacroListWidget::onAddMacroClicked);
    connect(btnDel, &QToolButton::clicked, this, &VtMacroListWidget::onDeleteClicked);
    connect(btnImport, &QToolButton::clicked, this, &VtMacroListWidget::onImportClicked);
    connect(btnExport, &QToolButton::clicked, this, &VtMacroListWidget::onExportClicked);
    connect(mManager, &VtMacroManager::macroAdded, this, &VtMacroListWidget::onMacroAdded);
    connect(mManager, &VtMacroManager::macroRemoved, this, &VtMacroListWidget::onMacroRemoved);
    const QList<VtMacro *> macros = mManager->macros();
    for (VtMacro *macro : macros)
        onMacroAdded(macro);
    setAcceptDrops(true);
}

QToolButton *VtMacroListWidget::addToolButton(const QString &objectName, const QString &toolTip)
{
    auto *button = new QToolButton(this);
    button->setObjectName(objectName);
    button->setToolTip(toolTip);
    return button;
}

void VtMacroListWidget::importFiles(QStringList paths)
{
    for (const QString &path : qAsConst(paths))
    {
        const QString name = QFileInfo(path).fileName();
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        if (dot < 0 || name.mid(dot + 1) != QLatin1String("xml"))
            continue;
        auto *parser = new VtMacroFileParseThread(path);
        connect(parser, &VtMacroFileParseThread::parseMacro, this,
                &VtMacroListWidget::onMacroParsed, Qt::QueuedConnection);
        emit parser->requestStartParse();
    }
}

void VtMacroListWidget::onCheckStateChanged(int state)
{
    if (!mSelectAllBox->hasFocus())
        return;
    mManager->selectAll(state == Qt::Checked);
}

void VtMacroListWidget::onAddMacroClicked()
{
    mManager->addMacro();
}

void VtMacroListWidget::onDeleteClicked()
{
    mManager->removeSelectedMacros();
}

void VtMacroListWidget::onImportClicked()
{
    importFiles(VtFileDialogs::getOpenFileNames(this, QStringLiteral("macroFiles"),
                                                tr("导入宏文件"), tr("宏文件(*.xml)")));
}

void VtMacroListWidget::onExportClicked()
{
    const QList<VtMacro *> macros = mManager->selectedMacros();
    if (macros.isEmpty())
    {
        VtMessageBox::warning(this, tr("导出宏文件"), tr("请勾选需要导出的宏"), QMessageBox::Ok);
        return;
    }
    const QString fileName = VtFileDialogs::getSaveFileName(
        this, QStringLiteral("macroFiles"), tr("导出宏文件"), QString(), tr("宏文件(*.xml)"));
    if (fileName.isEmpty())
        return;
    exportTo(fileName);
}

bool VtMacroListWidget::exportTo(const QString &fileName)
{
    QString error;
    if (VtMacroFileWriter::write(fileName, mManager->selectedMacros(), &error))
        return true;
    VtMessageBox::warning(this, tr("导出宏文件"), tr("导出失败: %1").arg(error), QMessageBox::Ok);
    return false;
}

void VtMacroListWidget::onTelnetSendClicked()
{
    VtTelnetManager *link = VtTelnetManager::instance();
    if (link->isLoggedIn())
    {
        const QList<VtMacro *> macros = mManager->selectedMacros();
        for (VtMacro *macro : macros)
        {
            const QList<VtMacroline *> lines = macro->macrolines();
            for (VtMacroline *line : lines)
            {
                link->sendData(line->text() + QStringLiteral("\r\n"));
                QThread::msleep(10);
            }
        }
        return;
    }
    VtMessageBox::information(this, tr("提示"), tr("请先登录用户"), QMessageBox::Ok);
}

void VtMacroListWidget::onMacroParsed(sMacro macro)
{
    VtMacro *added = mManager->addMacro(macro.name, macro.cli, macro.timing);
    for (const sMacroline &line : qAsConst(macro.lines))
        added->addMacroline(line.text, line.info, line.delay, line.disabled);
}

void VtMacroListWidget::onMacroAdded(VtMacro *macro)
{
    auto *item = new VtMacroItemWidget(macro, mItemWidgets.size(), mAutoLayoutArea);
    mAutoLayoutArea->addWidget(item);
    mItemWidgets.insert(macro, item);
    connect(item, &VtMacroItemWidget::macroItemDrop, this, &VtMacroListWidget::onMacroItemDrop);
}

void VtMacroListWidget::onMacroRemoved(VtMacro *macro, int index)
{
    if (VtMacroItemWidget *item = mItemWidgets.take(macro))
        mAutoLayoutArea->removeWidget(item);
    const QList<VtMacro *> macros = mManager->macros();
    for (int p = qMax(0, index); p < macros.size(); ++p)
    {
        if (VtMacroItemWidget *item = mItemWidgets.value(macros.at(p)))
        {
            item->updateIndex(p);
            item->onMacroNameChanged(macros.at(p)->name());
        }
    }
}

void VtMacroListWidget::onMacroItemDrop(int index)
{
    Q_UNUSED(index)
}

void VtMacroListWidget::dragEnterEvent(QDragEnterEvent *event)
{
    event->accept();
}

void VtMacroListWidget::dragMoveEvent(QDragMoveEvent *event)
{
    event->accept();
}

void VtMacroListWidget::dropEvent(QDropEvent *event)
{
    QStringList paths;
    const QList<QUrl> urls = event->mimeData() ? event->mimeData()->urls() : QList<QUrl>();
    for (const QUrl &url : urls)
    {
        const QString path = QDir::toNativeSeparators(url.toLocalFile());
        if (!path.isEmpty())
            paths.append(path);
    }
    if (!paths.isEmpty())
        importFiles(paths);
}
