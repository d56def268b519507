#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class NetworkExplorer;

namespace Ui {
class NetworkManagerWidget;
}

// The LAN explorer page: sweeps address ranges, lists the machines found and
// acts on them through the result table.
class NetworkManagerWidget : public QWidget
{
    Q_OBJECT

public:
    // The last value of a range is capped at the last octet value.
    static constexpr uint kMaxRangeEnd = 255;

    explicit NetworkManagerWidget(QWidget *parent = nullptr);
    ~NetworkManagerWidget() override;

    // "a.b.c.1-254" per local address, joined with ";".
    static QString defaultRanges(const QStringList &localAddresses);
    // The addresses of a range text such as "10.0.0.5;10.0.0.10-12".
    static QStringList addressesFromRanges(const QString &ranges);

    NetworkExplorer *explorer() const { return m_explorer; }
    int total() const { return m_total; }
    int results() const { return m_results; }
    int online() const { return m_online; }

private slots:
    void onActionIpTriggered();
    void onActionControlTriggered();
    void onSearchBtnClicked();
    void onNetworkResult(bool ping, QString hostName, QString ip, QString macAddr);
    void onExploreFinished();

private:
    Ui::NetworkManagerWidget *ui;
    int m_total = 0;
    int m_results = 0;
    int m_online = 0;
    NetworkExplorer *m_explorer = nullptr;
};
