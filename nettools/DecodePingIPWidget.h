#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>

class myThread;

namespace Ui {
class DecodePingIPWidget;
}

// A small page that tests whether one IPv4 address answers the ping command.
class DecodePingIPWidget : public QWidget
{
    Q_OBJECT

public:
    explicit DecodePingIPWidget(QWidget *parent = nullptr);
    ~DecodePingIPWidget() override;

    myThread *worker() const { return m_thread; }

protected slots:
    void OnPingClicked();
    void OnClearClicked();
    void OnShowInfo(QByteArray byte);
    void OnStopClicked();
    void OnCommandisFailed(QString ip);
    void OnCommandisSucceed(QString ip);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Ui::DecodePingIPWidget *ui;
    myThread *m_thread;
};
