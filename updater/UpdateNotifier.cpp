/*
 * Shows the text in a modal box, or appends it as one UTF-8 line to the record file, so that such
 * a run waits for nobody.
 */
#include "UpdateNotifier.h"

#include <QFile>
#include <QMessageBox>

void UpdateNotifier::notify(const QString &title, const QString &text)
{
    const QString record = qEnvironmentVariable("VT_UPDATER_NOTIFY_FILE");
    if (!record.isEmpty())
    {
        QFile file(record);
        if (file.open(QIODevice::WriteOnly | QIODevice::Append))
            file.write(text.toUtf8() + '\n');
        return;
    }
    QMessageBox::information(nullptr, title, text, QMessageBox::Ok);
}
