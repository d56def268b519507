#include "NetConsoleOptions.h"

#include "ConsoleCodec.h"
#include "ConsoleSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QNetworkDatagram>
#include <QUdpSocket>

namespace {
template <typename T> T *widget(QWidget *page, const char *name)
{
    return page->findChild<T *>(QLatin1String(name));
}

const char *const kChecks[] = {"ckHexSend", "ckHexReceive", "ckAscii", "ckDebug", "ckAutoSend"};
} // namespace

NetConsoleOptions::NetConsoleOptions(bool &hexSend, bool &hexReceive, bool &ascii, bool &debug,
                                     bool &autoSend, int &interval)
    : m_hexSend(hexSend), m_hexReceive(hexReceive), m_ascii(ascii), m_debug(debug),
      m_autoSend(autoSend), m_interval(interval)
{}

void NetConsoleOptions::initForm(QWidget *page)
{
    widget<QCheckBox>(page, "ckDebug")->setVisible(false);
    widget<QCheckBox>(page, "ckAscii")->setVisible(false);
    widget<QComboBox>(page, "cboxInterval")->addItems(ConsoleSettings::intervals);
    widget<QComboBox>(page, "cboxData")->addItems(ConsoleSettings::netSendList);
}

void NetConsoleOptions::load(QWidget *page, const std::function<void()> &save) const
{
    const bool *values[] = {&m_hexSend, &m_hexReceive, &m_ascii, &m_debug, &m_autoSend};
    for (int i = 0; i < 5; ++i)
    {
        QCheckBox *box = widget<QCheckBox>(page, kChecks[i]);
        box->setChecked(*values[i]);
        QObject::connect(box, &QCheckBox::stateChanged, page, [save] { save(); });
    }
    QComboBox *interval = widget<QComboBox>(page, "cboxInterval");
    ConsoleCodec::selectText(interval, QString::number(m_interval));
    QObject::connect(interval, QOverload<int>::of(&QComboBox::currentIndexChanged), page,
                     [save] { save(); });
}

void NetConsoleOptions::store(QWidget *page) const
{
    bool *values[] = {&m_hexSend, &m_hexReceive, &m_ascii, &m_debug, &m_autoSend};
    for (int i = 0; i < 5; ++i)
        *values[i] = widget<QCheckBox>(page, kChecks[i])->isChecked();
    m_interval = ConsoleCodec::toInt(widget<QComboBox>(page, "cboxInterval")->currentText());
}

bool NetConsoleOptions::deviceReply(const QString &text, QString *reply)
{
    const int index = ConsoleCodec::deviceKeyIndex(text, ConsoleSettings::netDeviceKeys, false);
    if (index < 0 || index >= ConsoleSettings::netDeviceReplies.size())
        return false;
    *reply = ConsoleSettings::netDeviceReplies.at(index);
    return true;
}

QString NetConsoleOptions::readDatagram(QUdpSocket *socket, QString *ip, int *port, int *size) const
{
    const QNetworkDatagram datagram = socket->receiveDatagram(socket->pendingDatagramSize());
    const QByteArray data = datagram.data();
    *ip = ConsoleCodec::peerText(datagram.senderAddress().toString());
    *port = datagram.senderPort();
    *size = data.size();
    return ConsoleCodec::toText(data, m_hexReceive, m_ascii);
}

bool NetConsoleOptions::readSlice(
    QUdpSocket *socket, int &count,
    const std::function<void(const QString &, int, const QString &)> &received,
    const std::function<void(const QString &, int, const QString &)> &reply) const
{
    if (!socket->hasPendingDatagrams())
        return false;
    QString ip;
    int port = 0;
    int size = 0;
    const QString text = readDatagram(socket, &ip, &port, &size);
    count += size;
    if (!ip.isEmpty())
    {
        received(ip, port, text);
        QString answer;
        if (m_debug && deviceReply(text, &answer))
            reply(ip, port, answer);
    }
    return socket->hasPendingDatagrams();
}

void NetConsoleOptions::setReceiveBuffer(QUdpSocket *socket)
{
    const int wanted = qMax(ConsoleSettings::UdpReceiveBuffer, 1 << 20);
    const auto option = QAbstractSocket::ReceiveBufferSizeSocketOption;
    if (socket->state() == QAbstractSocket::BoundState &&
        socket->socketOption(option).toInt() < wanted)
        socket->setSocketOption(option, wanted);
}

int NetConsoleOptions::sendDatagram(QUdpSocket *socket, const QString &ip, int port,
                                    const QString &data) const
{
    const QByteArray bytes = ConsoleCodec::toBytes(data, m_hexSend, m_ascii);
    socket->writeDatagram(bytes, QHostAddress(ip), quint16(port));
    return bytes.size();
}
