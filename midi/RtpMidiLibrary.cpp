/*
 * Loads the RTP-MIDI shared library and fills the function pointers by symbol name. The first
 * instance() call does the loading, using the path from libraryPath(), so an override has to be
 * set before it.
 */
#include "RtpMidiLibrary.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>

#include <dlfcn.h>

namespace {

QString &pathOverride()
{
    static QString path;
    return path;
}

} // namespace

void RtpMidiLibrary::setLibraryPath(const QString &path)
{
    pathOverride() = path;
}

QString RtpMidiLibrary::libraryPath()
{
    // An empty override selects the default file in the program folder.
    if (!pathOverride().isEmpty())
        return pathOverride();
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QStringLiteral(VT_RTPMIDI_LIBRARY));
}

RtpMidiLibrary &RtpMidiLibrary::instance()
{
    // Built once, on first use; a failed load is not tried again while the process runs.
    static RtpMidiLibrary library;
    return library;
}

RtpMidiLibrary::RtpMidiLibrary()
{
    const QByteArray path = QFile::encodeName(libraryPath());
    // RTLD_NOW resolves the library's own references here, so a missing dependency fails the load
    // instead of a later call.
    m_handle = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle)
    {
        m_error = QString::fromLocal8Bit(dlerror());
        qDebug() << "could not load" << path << m_error;
        return;
    }
    // The cast takes its type from the member, so it follows the declaration in RtpMidi.h. A
    // missing symbol leaves that member null and the rest are still bound.
    auto bind = [this](auto &function, const char *name) {
        function =
            reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(m_handle, name));
        if (!function)
            qDebug() << "libRtpMidi has no" << name;
    };
    bind(initialize, "rtpMidiInitialize");
    bind(finalize, "rtpMidiFinalize");
    bind(sessionCreate, "rtpMidiSessionCreate");
    bind(sessionFree, "rtpMidiSessionFree");
    bind(sessionSendMidiData, "rtpMidiSessionSendMidiData");
    bind(sessionReceivedUdpPacket, "rtpMidiSessionReceivedUdpPacket");
    bind(sessionMaxRemoteBitrate, "rtpMidiSessionMaxRemoteBitrate");
    bind(sessionTick, "rtpMidiSessionTick");
    bind(sessionPeerAdd, "rtpMidiSessionPeerAdd");
    bind(sessionPeerRemove, "rtpMidiSessionPeerRemove");
    bind(peerState, "rtpMidiPeerState");
    bind(peerName, "rtpMidiPeerName");
    bind(peerRemoteAddress, "rtpMidiPeerRemoteAddress");
    bind(peerLatency, "rtpMidiPeerLatency");
}
