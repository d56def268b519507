/*
 * Declares the page whose slots turn button clicks into calls on the virtual port manager and
 * write its traffic reports into a tree.
 */
#pragma once

#include <QWidget>

namespace Ui {
class VtLoopMidi;
}
class QTreeWidgetItem;

// Page of the loop-back virtual MIDI ports: create, pause, remove, watch their traffic.
class VtLoopMidi : public QWidget
{
    Q_OBJECT

public:
    explicit VtLoopMidi(QWidget *parent = nullptr);
    ~VtLoopMidi() override;

protected slots:
    void onBtnAddMidiClicked();
    void onBtnDelMidiClicked();
    void onBtnCloseMidiClicked();
    void onLineEditNameChanged();
    void onTreeSelectChanged();
    void onMidiRecvChanged(QString name, int total, int len);
    void onLoginClicked();
    void onTokenChanged(QString userId, QString token);

private:
    // Shows either the port controls or the login panel; run at construction and after each token
    // change.
    void applyLoginGate();
    QTreeWidgetItem *selectedItem() const;

    Ui::VtLoopMidi *ui;
};
