/*
 * Shows the devices of a MIDIInput plugin in a tree and opens ConfigureMIDILine to edit one of
 * them. The list is rebuilt by refreshList, while a removal only takes out the rows with the
 * device's name. The plugin may live in another thread, so the constructor picks the connections
 * by thread, and the tree is changed in the dialog's thread in both cases. If the object passed in
 * is no MIDIInput, m_plugin is null and the list stays empty.
 */
#include "ConfigureMIDIInput.h"

#include "ConfigureMIDILine.h"
#include "MIDIDevice.h"
#include "MIDIInput.h"

#include <QMetaObject>
#include <QPointer>
#include <QThread>

ConfigureMIDIInput::ConfigureMIDIInput(QWidget *parent, QObject *plugin)
    : QDialog(parent), m_plugin(qobject_cast<MIDIInput *>(plugin))
{
    setupUi(this);
    m_tree->setHeaderLabels({tr("Input"), tr("Name"), tr("MIDI Channel"), tr("Feedback line")});
    connect(m_editButton, &QPushButton::clicked, this, &ConfigureMIDIInput::slotEditClicked);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, &ConfigureMIDIInput::slotEditClicked);
    connect(m_refreshButton, &QPushButton::clicked, this, &ConfigureMIDIInput::slotRefreshClicked);
    if (m_plugin && m_plugin->thread() == thread())
    {
        connect(m_plugin, &MIDIInput::deviceRemoved, this, &ConfigureMIDIInput::slotDeviceRemoved);
        connect(m_plugin, &MIDIInput::deviceAdded, this, &ConfigureMIDIInput::slotDeviceAdded);
    }
    else if (m_plugin)
    {
        // The plugin lives in the MIDI thread and deletes a device right after announcing
        // it: read its name there, update the list here.
        QPointer<ConfigureMIDIInput> self(this);
        // The direct connection runs this in the emitting thread, while the device still exists.
        // Only the copied name travels on to the dialog, because the pointer would be dangling by
        // then.
        connect(
            m_plugin, &MIDIInput::deviceRemoved, this,
            [self](MIDIDevice *device) {
                const QString name = device->name();
                if (self)
                    QMetaObject::invokeMethod(self, [self, name] {
                        if (self)
                            self->removeRows(name);
                    });
            },
            Qt::DirectConnection);
        // The default connection type queues this call when the signal comes from the MIDI thread,
        // so the tree is not touched from there.
        connect(m_plugin, &MIDIInput::deviceAdded, this, [this] { refreshList(); });
    }
    refreshList();
}

void ConfigureMIDIInput::refreshList()
{
    m_tree->clear();
    if (!m_plugin)
        return;
    const QStringList lines = midiOutputLineNames();
    int n = 0;
    m_plugin->forEachDevice([&](MIDIDevice *device) {
        auto *item = new QTreeWidgetItem(m_tree);
        // Numbers start at 1 and slotEditClicked turns them back into a device index, so column 0
        // must stay a plain number.
        item->setText(0, QStringLiteral("%1").arg(++n));
        item->setText(1, device->name());
        // Stored channels 0 to 15 are shown as 1 to 16; anything higher means any channel.
        item->setText(2, device->midiChannel > 15 ? tr("Any Channel")
                                                  : tr("Channel %1").arg(device->midiChannel + 1));
        const int line = device->feedbackLine();
        item->setText(3, line < 0 || line >= lines.size() ? tr("None") : lines.at(line));
    });
}

void ConfigureMIDIInput::slotDeviceAdded(MIDIDevice *device)
{
    Q_UNUSED(device);
    refreshList();
}

void ConfigureMIDIInput::slotDeviceRemoved(MIDIDevice *device)
{
    removeRows(device->name());
}

void ConfigureMIDIInput::removeRows(const QString &name)
{
    // Runs backwards because removing a row shifts the ones after it. takeTopLevelItem gives up
    // ownership, hence the delete; rows sharing the name all go.
    for (int i = m_tree->topLevelItemCount() - 1; i >= 0; --i)
        if (m_tree->topLevelItem(i)->text(1) == name)
            delete m_tree->takeTopLevelItem(i);
}

void ConfigureMIDIInput::slotRefreshClicked()
{
    if (!m_plugin)
        return;
    // A rescan has to run in the plugin's thread, so from elsewhere it is queued there and this
    // slot returns before it is done.
    if (m_plugin->thread() == thread())
        m_plugin->rescan();
    else
        QMetaObject::invokeMethod(m_plugin, [plugin = m_plugin] { plugin->rescan(); });
}

void ConfigureMIDIInput::slotEditClicked()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    if (!item || !m_plugin)
        return;
    // Row "3" asks for index 2; a null result means there is nothing to edit.
    MIDIDevice *device = m_plugin->deviceAt(item->text(0).toInt() - 1);
    if (!device)
        return;
    ConfigureMIDILine dialog(this, device);
    if (dialog.exec() == QDialog::Accepted)
        refreshList();
}
