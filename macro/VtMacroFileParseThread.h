#pragma once

#include "sMacro.h"

#include <QObject>
#include <QString>

class QThread;
class QXmlStreamReader;

// Reads one console macro XML file in a thread of its own and hands every macro to the
// caller. The object moves itself into that thread and deletes itself after parseComplete.
class VtMacroFileParseThread : public QObject
{
    Q_OBJECT

public:
    // Result codes of parseComplete.
    enum
    {
        ParseEnded = 0,
        OpenFailed = 1,
        NotMacroDocument = 2
    };

    explicit VtMacroFileParseThread(QString filePath);
    ~VtMacroFileParseThread() override;

signals:
    void requestStartParse();
    void requestStopParse();
    void parseMacro(sMacro macro);
    void parseComplete(int index);

private slots:
    void onStartParse();
    void onStopParse();

private:
    sMacro readMacro(QXmlStreamReader &reader);
    void readMacrolines(QXmlStreamReader &reader, sMacro &macro);
    // readNext that refuses document type declarations (and with them any entity definitions).
    static void readNextToken(QXmlStreamReader &reader);

    QThread *mThread;
    QString mFilePath;
    bool mStop = false;
};
