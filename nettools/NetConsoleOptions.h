#pragma once

#include <QString>

#include <functional>

class QUdpSocket;
class QWidget;

// The options every network console shares, bound to that console's fields of
// the settings record: hex sending and receiving, the control-character names,
// the simulated device, timed sending and its interval. The option widgets are
// found on the page by their object names.
class NetConsoleOptions
{
public:
    NetConsoleOptions(bool &hexSend, bool &hexReceive, bool &ascii, bool &debug, bool &autoSend,
                      int &interval);

    // Hides the simulated-device and control-character boxes and fills the
    // interval and quick-send boxes.
    static void initForm(QWidget *page);
    // Sets the option widgets from the fields, then connects each to `save`.
    void load(QWidget *page, const std::function<void()> &save) const;
    // Copies the option widgets into the fields.
    void store(QWidget *page) const;

    bool hexSend() const { return m_hexSend; }
    bool hexReceive() const { return m_hexReceive; }
    bool ascii() const { return m_ascii; }
    bool debug() const { return m_debug; }
    bool autoSend() const { return m_autoSend; }
    int interval() const { return m_interval; }

    // The simulated device's reply to a received text; false when no key equals it.
    static bool deviceReply(const QString &text, QString *reply);

    // One pending datagram as text by these options, with its sender ("::ffff:"
    // removed) and its size in bytes.
    QString readDatagram(QUdpSocket *socket, QString *ip, int *port, int *size) const;
    // Reads one pending datagram as a console's slice: its size goes to `count`, a datagram
    // from a known sender is handed to `received` (address, port, text) and answered as
    // the simulated device when the option is on. Returns whether more datagrams wait.
    bool readSlice(QUdpSocket *socket, int &count,
                   const std::function<void(const QString &, int, const QString &)> &received,
                   const std::function<void(const QString &, int, const QString &)> &reply) const;
    // Gives a bound socket the receive buffer of the settings (at least 1 MiB); a socket that
    // has it already is left alone.
    static void setReceiveBuffer(QUdpSocket *socket);
    // Sends the text as one datagram; returns the payload's size.
    int sendDatagram(QUdpSocket *socket, const QString &ip, int port, const QString &data) const;

private:
    bool &m_hexSend;
    bool &m_hexReceive;
    bool &m_ascii;
    bool &m_debug;
    bool &m_autoSend;
    int &m_interval;
};
