#pragma once

#include <QObject>
#include <QString>

// One support contact of the start page.
class VtServerPerson : public QObject
{
    Q_OBJECT

public:
    explicit VtServerPerson(QObject *parent = nullptr);

    QString picture() const { return m_picture; }
    void setPicture(const QString &value) { m_picture = value; }
    QString name() const { return m_name; }
    void setName(const QString &value) { m_name = value; }
    QString telephone() const { return m_telephone; }
    void setTelephone(const QString &value) { m_telephone = value; }
    QString email() const { return m_email; }
    void setEmail(const QString &value) { m_email = value; }
    QString wechat() const { return m_wechat; }
    void setWechat(const QString &value) { m_wechat = value; }
    QString whatsapp() const { return m_whatsapp; }
    void setWhatsapp(const QString &value) { m_whatsapp = value; }
    QString country() const { return m_country; }
    void setCountry(const QString &value) { m_country = value; }
    QString profession() const { return m_profession; }
    void setProfession(const QString &value) { m_profession = value; }

private:
    QString m_picture;
    QString m_name;
    QString m_telephone;
    QString m_email;
    QString m_wechat;
    QString m_whatsapp;
    QString m_country;
    QString m_profession;
};
