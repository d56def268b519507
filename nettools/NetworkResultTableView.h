#pragma once

#include <QStringList>
#include <QTableView>

class NetworkResultSortFilterProxyModel;
class QMenu;
class QStandardItemModel;
class QTextBrowser;

// The result table of the LAN explorer: sorted by address, filtered by the
// search text, with ping, power and copy actions on the selected rows.
class NetworkResultTableView : public QTableView
{
    Q_OBJECT

public:
    explicit NetworkResultTableView(QWidget *parent = nullptr);

    void addResult(bool ping, const QString &hostName, const QString &ip, const QString &macAddr);
    void clearResults();
    void setFilter(const QString &text);
    void setTextBrowser(QTextBrowser *view);

    QStandardItemModel *sourceModel() const { return m_model; }
    NetworkResultSortFilterProxyModel *proxyModel() const { return m_proxy; }
    QMenu *contextMenu() const { return m_menu; }

public slots:
    void pingSelected();
    void powerOnSelected();
    void powerOffSelected();
    void copySelectedIps();
    void copySelectedMacs();

private:
    void setUpColumns();
    // Source rows of the selected rows, one per row, in the order the view reports.
    QList<int> selectedSourceRows() const;
    QString joinSelected(int column) const;

    QStringList m_headers;
    QStandardItemModel *m_model;
    NetworkResultSortFilterProxyModel *m_proxy;
    QMenu *m_menu;
    QTextBrowser *m_textBrowser = nullptr;
};
