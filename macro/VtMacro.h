/*
 * Holds the state of one macro and reports changes through signals that carry the new value, or
 * the line with its position.
 */
#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

class VtMacroManager;
class VtMacroline;

// One console macro: a name, the CLI and Timing options and its ordered lines.
class VtMacro : public QObject
{
    Q_OBJECT

public:
    explicit VtMacro(VtMacroManager *manager);

    QString name() const { return mName; }
    bool cli() const { return mCli; }
    bool timing() const { return mTiming; }
    bool selected() const { return mSelected; }
    VtMacroManager *manager() const { return mManager; }

    // Returns the list by value, so a caller can loop over it while removing lines; the macro
    // still owns the lines themselves.
    QList<VtMacroline *> macrolines() const { return mMacrolines; }
    // Null for an index outside the list.
    VtMacroline *macroline(int index) const;
    // Gives -1 for a line that is not in this macro.
    int indexOf(VtMacroline *line) const;

    void setName(const QString &name);
    void setCli(bool cli);
    void setTiming(bool timing);
    void setSelected(bool selected);

    VtMacroline *addMacroline();
    VtMacroline *addMacroline(const QString &text, const QString &info, double delay,
                              bool disabled);
    VtMacroline *addMacroline(const QJsonObject &object);
    VtMacroline *insertMacroline(int index);
    void removeMacroline(VtMacroline *line);

    // Reads every key, present or not; lines already in the macro stay in front.
    void fromJson(const QJsonObject &object);
    QJsonObject toJson() const;

signals:
    void nameChanged(QString name);
    void cliChanged(bool cli);
    void timingChanged(bool timing);
    void selectedChanged(bool selected);
    void macrolineAdded(VtMacroline *line, int index);
    // The line is deleted as soon as the receivers return, so nobody may keep the pointer or take
    // this signal through a queued connection.
    void macrolineRemoved(VtMacroline *line, int index);

private:
    VtMacroline *appendLine(VtMacroline *line);

    VtMacroManager *mManager;
    QString mName;
    // Both options start switched on; VtMacroFileWriter writes them only when they are off.
    bool mCli = true;
    bool mTiming = true;
    bool mSelected = false;
    QList<VtMacroline *> mMacrolines;
};
