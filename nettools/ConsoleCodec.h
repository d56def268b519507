#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class QComboBox;
class QTextCodec;
class QTextDecoder;
class QTimer;

// What the debugging consoles share beside their log: the send and receive
// conversions, the simulated-device lookup and the small widget steps of their
// settings exchange.
class ConsoleCodec
{
public:
    ConsoleCodec() = delete;

    // Hex wins over the control-character names; else UTF-8.
    static QByteArray toBytes(const QString &text, bool hex, bool ascii);
    // Hex wins over the control-character names; else UTF-8 up to the first zero byte.
    static QString toText(const QByteArray &bytes, bool hex, bool ascii);
    // As toText for one read of a stream: plain text goes through `decoder` (made for the
    // codec when there is none), which keeps a character split between two reads. A zero
    // byte ends the read's text and drops the decoder's state.
    static QString toText(const QByteArray &bytes, bool hex, bool ascii,
                          std::unique_ptr<QTextDecoder> &decoder, QTextCodec *codec);

    // Index of the first key equal to the text (or, with `prefix`, that the text
    // begins with); -1 when none.
    static int deviceKeyIndex(const QString &text, const QStringList &keys, bool prefix);

    // Selects the item with exactly this text; none selected when no item has it.
    static void selectText(QComboBox *box, const QString &text);
    // Sets the interval and runs the timer exactly while `on`.
    static void alignTimer(QTimer *timer, int interval, bool on);
    // A decimal number of the trimmed text; 0 when it is none.
    static int toInt(const QString &text);
    // The peer's address text without the "::ffff:" of a mapped IPv4 address.
    static QString peerText(const QString &address);
    // Splits "address:port"; false when the text has no ":".
    static bool splitPeer(const QString &text, QString *address, int *port);
};
