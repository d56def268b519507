/*
 * Lets the user create, pause and remove virtual MIDI ports and shows their traffic in a tree.
 * Column 0 holds the port name, which is the key between a row and its port in
 * VtMidiVirtualManager; columns 1 and 2 show the totals and lengths the manager reports through
 * sigRecvData. The port controls are visible while DecodeOperator reports a login, and the login
 * panel takes their place otherwise.
 */
#include "VtLoopMidi.h"

#include "ui_VtLoopMidi.h"

#include "DecodeOperator.h"
#include "VtLoginDlg.h"
#include "VtMessageBox.h"
#include "VtMidiVirtualManager.h"
#include "VtMidiVirtualPort.h"

VtLoopMidi::VtLoopMidi(QWidget *parent) : QWidget(parent), ui(new Ui::VtLoopMidi)
{
    // Has to come first: the widgets used below do not exist until setupUi has created them.
    ui->setupUi(this);
    ui->treeWidget->setColumnWidth(0, 250);
    connect(ui->toolButtonAdd, &QToolButton::clicked, this, &VtLoopMidi::onBtnAddMidiClicked);
    connect(ui->toolButtonRemove, &QToolButton::clicked, this, &VtLoopMidi::onBtnDelMidiClicked);
    connect(ui->toolButtonClose, &QToolButton::clicked, this, &VtLoopMidi::onBtnCloseMidiClicked);
    connect(ui->lineEditName, &QLineEdit::editingFinished, this,
            &VtLoopMidi::onLineEditNameChanged);
    connect(ui->treeWidget, &QTreeWidget::itemSelectionChanged, this,
            &VtLoopMidi::onTreeSelectChanged);
    connect(VtMidiVirtualManager::instance(), &VtMidiVirtualManager::sigRecvData, this,
            &VtLoopMidi::onMidiRecvChanged);
    connect(ui->pushButton, &QPushButton::clicked, this, &VtLoopMidi::onLoginClicked);
    connect(DecodeOperator::instance(), &DecodeOperator::sigTokenChanged, this,
            &VtLoopMidi::onTokenChanged);
    // Sets the starting state, since sigTokenChanged reports only later changes.
    applyLoginGate();
}

VtLoopMidi::~VtLoopMidi()
{
    // The Ui object is no QObject and so is not deleted with the widget tree; the widgets it
    // points to are.
    delete ui;
}

void VtLoopMidi::applyLoginGate()
{
    const bool login = DecodeOperator::instance()->isLogin();
    ui->widget->setVisible(login);
    ui->widgetLogin->setVisible(!login);
}

QTreeWidgetItem *VtLoopMidi::selectedItem() const
{
    const QList<QTreeWidgetItem *> items = ui->treeWidget->selectedItems();
    // Null without a selection, which callers must check; with several rows selected the first one
    // counts.
    return items.isEmpty() ? nullptr : items.first();
}

void VtLoopMidi::onBtnAddMidiClicked()
{
    VtMidiVirtualManager *manager = VtMidiVirtualManager::instance();
    QString name = ui->lineEditName->text();
    if (name.isEmpty())
        name = manager->nextPortName();
    // Names must be unique because rows and ports are matched by name alone. Selecting a row
    // copies its name into the edit field, so pressing Add straight after that ends here.
    if (manager->findPort(name))
    {
        VtMessageBox::information(this, tr("提示"), tr("存在名称一样的端口"), QMessageBox::Ok);
        return;
    }
    if (manager->createPort(name))
    {
        // The row is added after the port exists, so a failed creation leaves no row behind. The
        // tree owns the item.
        new QTreeWidgetItem(ui->treeWidget, {name, QStringLiteral("0"), tr("%1 byte").arg(0)});
        return;
    }
    // Read at once, because later calls, such as those that build the message box, can overwrite
    // the thread's last error.
    const DWORD error = GetLastError();
    VtMessageBox::information(this, tr("提示"),
                              QStringLiteral("%1 %2").arg(tr("创建虚拟端口失败")).arg(error),
                              QMessageBox::Ok);
}

void VtLoopMidi::onBtnDelMidiClicked()
{
    QTreeWidgetItem *item = selectedItem();
    if (!item)
        return;
    // The row goes only if the manager removed the port. Deleting the item also takes it out of
    // the tree.
    if (VtMidiVirtualManager::instance()->removePort(item->text(0)))
        delete item;
}

// Works as a toggle: the first click disables the port and turns its name red, the next enables it
// and turns it black. The port and its row stay in place.
void VtLoopMidi::onBtnCloseMidiClicked()
{
    QTreeWidgetItem *item = selectedItem();
    if (!item)
        return;
    VtMidiVirtualPort *port = VtMidiVirtualManager::instance()->findPort(item->text(0));
    if (!port)
        return;
    if (port->isEnabled())
    {
        port->setEnabled(false);
        item->setForeground(0, Qt::red);
    }
    else
    {
        port->setEnabled(true);
        item->setForeground(0, Qt::black);
    }
}

void VtLoopMidi::onLineEditNameChanged()
{}

void VtLoopMidi::onTreeSelectChanged()
{
    if (QTreeWidgetItem *item = selectedItem())
        ui->lineEditName->setText(item->text(0));
}

// Finds the row by name and replaces both figures; total is shown as received and not added up
// here. A name without a row is ignored.
void VtLoopMidi::onMidiRecvChanged(QString name, int total, int len)
{
    for (int i = 0; i < ui->treeWidget->topLevelItemCount(); ++i)
    {
        QTreeWidgetItem *item = ui->treeWidget->topLevelItem(i);
        if (item->text(0) == name)
        {
            item->setText(1, QString::number(total));
            item->setText(2, tr("%1 byte").arg(len));
            return;
        }
    }
}

void VtLoopMidi::onLoginClicked()
{
    VtLoginDlg dialog(this);
    // The dialog's result is not used; the page switches when sigTokenChanged arrives.
    dialog.exec();
}

void VtLoopMidi::onTokenChanged(QString userId, QString token)
{
    // The arguments are not needed, as applyLoginGate asks DecodeOperator for the current state.
    Q_UNUSED(userId);
    Q_UNUSED(token);
    applyLoginGate();
}
