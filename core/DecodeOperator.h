#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QSettings>
#include <QString>

#include <memory>

class AdvertisingThread;
class DecdeThreadPool;
struct TranscodeBatch;

// The process-wide settings and login-state object of the main program.
class DecodeOperator : public QObject
{
    Q_OBJECT

public:
    enum eLanguageType
    {
        Chinese = 0,
        English = 1
    };

    // Creates the object on the first call (GUI thread only, no lock).
    static DecodeOperator *instance();

    // Public for tests that need a fresh object over a clean store; the
    // program only ever uses instance().
    explicit DecodeOperator(QObject *parent = nullptr);
    ~DecodeOperator() override;

    QSettings *settings() const { return m_settings.get(); }

    DecdeThreadPool *decodeThreadPool() const { return m_decodeThreadPool; }
    AdvertisingThread *advertisingThread() const { return m_advertisingThread; }
    // Hands a copy of the batch to the job pool.
    void startDecode(const TranscodeBatch &batch);
    void stopDecode();

    int language() const { return m_language; }
    bool isChinese() const { return m_language == Chinese; }
    bool setLanguage(int language);
    static QString languageCode(int language);

    QString skinQssFilePath();
    void setSkinQssFilePath(QString path);

    // USB storage write blocking (machine-wide policy value "WriteProtect").
    static bool isUDiskWritable();
    static void setUDiskWritable(bool allow);

    bool isLogin() const { return m_isLogin; }
    bool loginState() const { return m_loginState; }
    void setLoginState(const bool &value);

    QString userId() const { return m_userId; }
    QString token() const { return m_token; }
    void setToken(QString userId, QString token);

    bool savedLoginAccount(QString &account, QString &password) const;
    void setLoginAccount(QString account, QString password);

    QJsonObject accountInfo() const;
    void setAccountInfo(QJsonObject info);
    QJsonArray accountInfos() const;
    void addAccountInfo(QString number, QString name);

    QJsonArray maUsers() const;
    void addMaUser(QString user, QString password);
    // The plain password of one element of maUsers(); empty when it cannot be read.
    QString maPassword(const QJsonObject &maUser) const;

    QString devParas1() const;
    QString devParas2() const;
    void setDevParas1(QString value);
    void setDevParas2(QString value);

    // Lets the program go on only after a login: the saved account first (at
    // most 3000 ms), else the login dialog. Defined with the program (vt_app).
    bool loginGate();

signals:
    void skinChangedSingal(QString path);
    void sigIsLogin(bool login);
    void sigTokenChanged(QString userId, QString token);

private:
    static bool isAbsentOrEmpty(const QVariant &value);
    QJsonObject readObject(const QString &key) const;
    QJsonArray readArray(const QString &key) const;
    char maPassKey() const;
    QString scrambleMaPassword(const QString &password) const;

    std::unique_ptr<QSettings> m_settings;
    DecdeThreadPool *m_decodeThreadPool = nullptr;
    AdvertisingThread *m_advertisingThread = nullptr;
    bool m_loginState = false;
    bool m_isLogin = false;
    QString m_userId;
    QString m_token;
    int m_language = Chinese;
};
