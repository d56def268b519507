#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

class VtMacro;

// Owns the user's console macros, the tick order, the active macro and the console command
// list; writes the store file every three seconds and once more when the application quits.
class VtMacroManager : public QObject
{
    Q_OBJECT

public:
    explicit VtMacroManager(QObject *parent = nullptr);
    ~VtMacroManager() override;

    VtMacro *addMacro();
    VtMacro *addMacro(const QString &name, bool cli, bool timing);
    void removeMacro(VtMacro *macro);
    void removeSelectedMacros();

    QList<VtMacro *> macros() const { return mMacros; }
    int indexOf(VtMacro *macro) const { return mMacros.indexOf(macro); }
    QList<VtMacro *> selectedMacros() const { return *mSelectedMacros; }

    void selectMacro(VtMacro *macro);
    void unselectMacro(VtMacro *macro);
    void clearSelection();
    void selectAll(bool on);

    VtMacro *activeMacro() const { return mActiveMacro; }
    void setActiveMacro(VtMacro *macro);

    QMap<QString, QString> commandMap() const { return mCommandMap; }
    QString filePath() const { return mFilePath; }

    // The per-user program folder, created when missing.
    static QString storageFolder();
    void load(const QString &path);
    // False when the store could not be written (the old file stays whole); the first
    // failure after a good write is told in one message with the system's reason.
    bool save(const QString &path);
    void fromJson(const QJsonObject &root);
    QJsonObject toJson() const;
    void loadCommands();
    // Keyword -> remark pairs of a command list file: split at the first comma, no unquoting.
    static QMap<QString, QString> readCommands(const QString &path);

signals:
    void macroAdded(VtMacro *macro);
    void macroRemoved(VtMacro *macro, int index);
    void activeMacroChanged(VtMacro *macro);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    VtMacro *appendMacro(VtMacro *macro);
    // Renames a store file that could not be read so the next write does not replace it.
    bool keepUnreadableAside(const QString &path);

    QList<VtMacro *> mMacros;
    VtMacro *mActiveMacro = nullptr;
    QList<VtMacro *> *mSelectedMacros;
    QMap<QString, QString> mCommandMap;
    QString mFilePath;
    QString mUnreadablePath;  // a store file that could not be read, until it is kept aside
    bool mSaveFailed = false; // the last write failed and was told
};
