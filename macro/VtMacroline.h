#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

class VtMacro;

// One console command line of a macro; a child of its macro.
class VtMacroline : public QObject
{
    Q_OBJECT

public:
    explicit VtMacroline(VtMacro *macro);

    QString text() const { return mText; }
    QString info() const { return mInfo; }
    double delay() const { return mDelay; }
    bool disabled() const { return mDisabled; }
    VtMacro *macro() const { return mMacro; }

    void setText(const QString &text);
    void setInfo(const QString &info);
    void setDelay(double delay);
    void setDisabled(bool disabled);

    // Applies only the keys the object holds.
    void fromJson(const QJsonObject &object);
    QJsonObject toJson() const;

    // |a - b| * 1e12 <= min(|a|, |b|)
    static bool fuzzyEqual(double a, double b);

signals:
    void textChanged(QString text);
    void infoChanged(QString info);
    void delayChanged(double delay);
    void disabledChanged(bool disabled);

private:
    VtMacro *mMacro;
    QString mText;
    QString mInfo;
    double mDelay = 0.0;
    bool mDisabled = false;
};
