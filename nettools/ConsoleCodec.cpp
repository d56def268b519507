/*
 * Converts between console text and raw bytes and carries out small steps on widgets and address
 * texts. The functions hold no state of their own: the stream form of toText keeps its decoder in
 * a pointer that the caller owns and must pass again with each read.
 */
#include "ConsoleCodec.h"

#include "VtNetworkUtils.h"

#include <QComboBox>
#include <QTextCodec>
#include <QTextDecoder>
#include <QTimer>

QByteArray ConsoleCodec::toBytes(const QString &text, bool hex, bool ascii)
{
    if (hex)
        return VtNetworkUtils::hexStrToByteArray(text);
    if (ascii)
        return VtNetworkUtils::asciiStrToByteArray(text);
    return text.toUtf8();
}

QString ConsoleCodec::toText(const QByteArray &bytes, bool hex, bool ascii)
{
    if (hex)
        return VtNetworkUtils::byteArrayToHexStr(bytes);
    if (ascii)
        return VtNetworkUtils::byteArrayToAsciiStr(bytes);
    const int zero = bytes.indexOf('\0');
    return QString::fromUtf8(zero < 0 ? bytes : bytes.left(zero));
}

QString ConsoleCodec::toText(const QByteArray &bytes, bool hex, bool ascii,
                             std::unique_ptr<QTextDecoder> &decoder, QTextCodec *codec)
{
    if (hex || ascii)
        return toText(bytes, hex, ascii);
    // The codec is used only here, so it may not be null when plain text arrives without a
    // decoder.
    if (!decoder)
        decoder.reset(codec->makeDecoder());
    const int zero = bytes.indexOf('\0');
    const QString text = decoder->toUnicode(zero < 0 ? bytes : bytes.left(zero));
    if (zero >= 0)
        decoder.reset();
    return text;
}

// The order of the keys decides: with `prefix`, "ABC" against "A", "AB" gives 0.
int ConsoleCodec::deviceKeyIndex(const QString &text, const QStringList &keys, bool prefix)
{
    for (int i = 0; i < keys.size(); ++i)
    {
        if (prefix ? text.startsWith(keys.at(i)) : text == keys.at(i))
            return i;
    }
    return -1;
}

void ConsoleCodec::selectText(QComboBox *box, const QString &text)
{
    box->setCurrentIndex(box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void ConsoleCodec::alignTimer(QTimer *timer, int interval, bool on)
{
    // On a running timer this restarts the countdown, so start is needed only for a stopped one.
    timer->setInterval(interval);
    if (on && !timer->isActive())
        timer->start();
    else if (!on && timer->isActive())
        timer->stop();
}

int ConsoleCodec::toInt(const QString &text)
{
    return text.trimmed().toInt();
}

QString ConsoleCodec::peerText(const QString &address)
{
    QString text = address;
    text.remove(QStringLiteral("::ffff:"));
    return text;
}

// ":80" gives an empty address and port 80; a port that is no number gives 0 and still true. The
// outputs are written only on success.
bool ConsoleCodec::splitPeer(const QString &text, QString *address, int *port)
{
    const QStringList parts = text.split(QLatin1Char(':'), Qt::KeepEmptyParts);
    if (parts.size() < 2)
        return false;
    *address = parts.at(0);
    *port = parts.at(1).toInt();
    return true;
}
