/*
 * Carries the texts of one operator from whoever fills it to the card and the table. It is a
 * QObject, so it cannot be copied and is handed round by pointer. The setters assign without
 * emitting a signal, and both views copy the texts once, so fill a star before showing it.
 */
#pragma once

#include <QObject>
#include <QString>

// One featured operator of the start page.
class VtStart : public QObject
{
    Q_OBJECT

public:
    explicit VtStart(QObject *parent = nullptr);

    QString picture() const { return m_picture; }
    void setPicture(const QString &value) { m_picture = value; }
    QString name() const { return m_name; }
    void setName(const QString &value) { m_name = value; }
    QString profession() const { return m_profession; }
    void setProfession(const QString &value) { m_profession = value; }
    QString address() const { return m_address; }
    void setAddress(const QString &value) { m_address = value; }
    QString number() const { return m_number; }
    void setNumber(const QString &value) { m_number = value; }
    QString description() const { return m_description; }
    void setDescription(const QString &value) { m_description = value; }

private:
    QString m_picture{QStringLiteral("")};
    QString m_name{QStringLiteral("")};
    QString m_profession{QStringLiteral("")};
    QString m_address{QStringLiteral("")};
    QString m_number{QStringLiteral("")};
    QString m_description{QStringLiteral("")};
};
