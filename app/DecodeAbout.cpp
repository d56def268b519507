#include "DecodeAbout.h"

#include "VtAppRestart.h"
#include "VtExternalOpen.h"
#include "VtLoginDlg.h"
#include "VtMessageBox.h"
#include "VtServiceConfig.h"
#include "ui_DecodeAbout.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>
#include <QTextDocumentFragment>
#include <QUrl>

namespace {
const char *const kProductIcons[] = {
    ":/src/Icons/product_player.png", ":/src/Icons/product_mapper.png",
    ":/src/Icons/product_show.png", ":/src/Icons/product_link.png", ":/src/Icons/product_cast.png"};

QString passwordHash(const QString &password)
{
    return QString::fromLatin1(
        QCryptographicHash::hash((password + VtServiceConfig::passwordSalt()).toUtf8(),
                                 QCryptographicHash::Md5)
            .toHex());
}
} // namespace

DecodeAbout::DecodeAbout(QWidget *parent)
    : QWidget(parent), ui(new Ui::DecodeAbout), m_manager(new QNetworkAccessManager)
{
    qRegisterMetaType<DecodeOperator::eLanguageType>("eLanguageType");
    ui->setupUi(this);
    ui->label_qrCode->setPixmap(
        QPixmap(QStringLiteral(":src/Icons/qrCode.jpg")).scaled(160, 160, Qt::IgnoreAspectRatio));

    DecodeOperator *op = DecodeOperator::instance();
    ui->language->addItem(QStringLiteral("中文"), int(DecodeOperator::Chinese));
    ui->language->addItem(QStringLiteral("English"), int(DecodeOperator::English));
    ui->language->setCurrentIndex(op->language());
    connect(ui->language, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DecodeAbout::onLanguageChanged);

    for (QLabel *l :
         {ui->label_qrCode_2, ui->label_qrCode_5, ui->label_qrCode_6, ui->label_qrCode_7})
        l->setFixedSize(80, 80);
    const QList<QLabel *> icons{ui->label_qrCode_2, ui->label_qrCode_5, ui->label_qrCode_6,
                                ui->label_qrCode_7, ui->label_qrCode_8};
    for (int i = 0; i < icons.size(); ++i)
        icons[i]->setPixmap(
            QPixmap(QLatin1String(kProductIcons[i])).scaled(80, 80, Qt::IgnoreAspectRatio));

    if (op->isLogin())
    {
        showWelcome();
        ui->frame_2->show();
        ui->frame_3->hide();
    }
    else
    {
        ui->frame_2->hide();
        ui->frame_3->show();
    }

    if (op->isChinese())
    {
        ui->label_14->hide();
        ui->label_25->hide();
    }
    else
    {
        ui->label_qrCode->hide();
        ui->label_3->hide();
        ui->label_4->hide();
        ui->label_6->hide();
    }

    connect(ui->toolButtonQuit, &QToolButton::clicked, this, &DecodeAbout::onQuit);
    connect(ui->toolButtonLogin, &QToolButton::clicked, this, &DecodeAbout::onLogin);
    connect(ui->toolButtonPersonal, &QToolButton::clicked, this,
            &DecodeAbout::onToolButtonPersonalClicked);
    // The captions keep the width their text needs (the form's minimum is less
    // in English); the five tutorial links share one row, long names wrap.
    for (QLabel *caption : {ui->label_9, ui->label, ui->label_2, ui->label_14, ui->label_4})
        caption->setMinimumWidth(qMax(caption->minimumWidth(), caption->sizeHint().width()));
    for (QLabel *link : {ui->label_7, ui->label_20, ui->label_22, ui->label_21, ui->label_27})
        link->setWordWrap(true);
    // The page fits 1280 x 768: the QR code and its caption stand beside the
    // contact rows rather than below them.
    ui->gridLayout_contact->removeWidget(ui->label_qrCode);
    ui->gridLayout_contact->removeWidget(ui->label_3);
    ui->gridLayout_contact->addWidget(ui->label_qrCode, 0, 2, 4, 1, Qt::AlignCenter);
    ui->gridLayout_contact->addWidget(ui->label_3, 4, 2, 1, 1);
    // The page's height follows the wrapped links (height for width), which
    // counts spacers at their preferred height: they ask for none and take
    // what is left.
    ui->verticalSpacer_6->changeSize(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding);
    ui->verticalSpacer_18->changeSize(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
    ui->verticalSpacer_19->changeSize(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
    ui->label_7->setOpenExternalLinks(false);
    connect(ui->label_7, &QLabel::linkActivated, this, &DecodeAbout::OnHelp);
    // The other links open through the checked open, named by their text.
    for (QLabel *link : findChildren<QLabel *>())
    {
        if (!link->openExternalLinks())
            continue;
        link->setOpenExternalLinks(false);
        connect(link, &QLabel::linkActivated, this, [this, link](const QString &url) {
            const QString name = QTextDocumentFragment::fromHtml(link->text())
                                     .toPlainText()
                                     .split(QLatin1Char('\n'))
                                     .first()
                                     .trimmed();
            VtExternalOpen::openUrl(this, name, url);
        });
    }
    connect(op, &DecodeOperator::sigTokenChanged, this, &DecodeAbout::onTokeChanged);
    connect(op, &DecodeOperator::sigIsLogin, this, &DecodeAbout::on_sigIsLogin);

    on_sigIsLogin(op->isLogin());
    if (!op->userId().isEmpty())
        requestBean();
}

DecodeAbout::~DecodeAbout()
{
    delete ui;
    delete m_manager;
}

QString DecodeAbout::webSiteUrl()
{
    QString url = DecodeOperator::instance()
                      ->settings()
                      ->value(QStringLiteral("Services/WebSiteUrl"),
                              QStringLiteral("https://www.example.com"))
                      .toString()
                      .trimmed();
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}

void DecodeAbout::showWelcome()
{
    const QString name =
        DecodeOperator::instance()->accountInfo().value(QStringLiteral("userName")).toString();
    ui->label_11->setText(tr("%1:%2").arg(tr("欢迎用户"), name));
}

void DecodeAbout::on_sigIsLogin(bool login)
{
    if (!login)
        return;
    showWelcome();
    ui->frame_3->hide();
    ui->frame_2->show();
}

QJsonObject DecodeAbout::beanRequestBody()
{
    DecodeOperator *op = DecodeOperator::instance();
    QString account;
    QString password;
    op->savedLoginAccount(account, password);
    QJsonObject body;
    body.insert(account.contains(QLatin1Char('@')) ? QStringLiteral("email")
                                                   : QStringLiteral("telephone"),
                account);
    body.insert(QStringLiteral("password"), password);
    body.insert(QStringLiteral("uid"), op->userId());
    body.insert(QStringLiteral("login_token"), op->token());
    return body;
}

void DecodeAbout::requestBean()
{
    // Without a login there is no balance to ask for, and the saved password
    // must not travel again after a log-out.
    DecodeOperator *op = DecodeOperator::instance();
    if (op->userId().isEmpty() || op->token().isEmpty())
        return;
    m_request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    m_request.setUrl(
        QUrl(VtServiceConfig::tokenServiceUrl() + QStringLiteral("/api/broad/get_bean_info")));
    QNetworkReply *reply = m_manager->post(m_request, QJsonDocument(beanRequestBody()).toJson());
    connect(reply, &QNetworkReply::finished, this, &DecodeAbout::onBeanReplayFinished);
    connect(reply, &QNetworkReply::errorOccurred, this,
            [](QNetworkReply::NetworkError code) { qInfo() << "requestBean failed:" << code; });
}

void DecodeAbout::onTokeChanged(QString, QString)
{
    requestBean();
}

void DecodeAbout::onBeanReplayFinished()
{
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    if (!reply)
        return;
    reply->deleteLater();
    const QJsonObject o = QJsonDocument::fromJson(reply->readAll()).object();
    const QString uid = o.value(QStringLiteral("uid")).toString();
    const QString bean = o.value(QStringLiteral("bean")).toString();
    qInfo().noquote() << "udi:" << uid << " bean:" << bean;
    ui->label_beanCount->setText(QString::number(bean.toInt()));
}

QString DecodeAbout::personalPageUrl(const QByteArray &answer)
{
    QString page = webSiteUrl() + QStringLiteral("/#/home?login_name=%1&token=%2");
    const QJsonDocument doc = QJsonDocument::fromJson(answer);
    const QJsonObject o = doc.object();
    const QJsonObject data = o.value(QStringLiteral("data")).toObject();
    if (!o.isEmpty() && o.contains(QStringLiteral("status")) &&
        o.value(QStringLiteral("status")).toInt(-1) == 0 &&
        o.value(QStringLiteral("status")).isDouble() && data.contains(QStringLiteral("token")) &&
        data.contains(QStringLiteral("login_name")))
        page = page.arg(data.value(QStringLiteral("login_name")).toString(),
                        data.value(QStringLiteral("token")).toString());
    return page;
}

void DecodeAbout::onToolButtonPersonalClicked()
{
    QString account;
    QString password;
    DecodeOperator::instance()->savedLoginAccount(account, password);
    const QJsonObject body{{QStringLiteral("login_name"), account},
                           {QStringLiteral("password"), passwordHash(password)}};

    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(VtServiceConfig::tokenServiceUrl() +
                                 QStringLiteral("/api/pc/get_once_login_token.html")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply *reply = manager.post(request, QJsonDocument(body).toJson());
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    const QByteArray answer =
        reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    reply->deleteLater();
    VtExternalOpen::openUrl(this, tr("个人中心"), personalPageUrl(answer));
}

void DecodeAbout::onQuit()
{
    ui->frame_2->hide();
    ui->frame_3->show();
    DecodeOperator::instance()->setLoginState(false);
}

void DecodeAbout::onLogin()
{
    VtLoginDlg dialog(this);
    dialog.exec();
}

void DecodeAbout::onLanguageChanged(int)
{
    if (VtMessageBox::question(nullptr, tr("提示"), tr("请重启软件以切换语言"),
                               QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    const QVariant data = ui->language->currentData();
    bool ok = false;
    int language = data.toInt(&ok);
    if (!ok)
        language = DecodeOperator::Chinese;
    DecodeOperator::instance()->setLanguage(language);
    // The window's own close stops running transcodes; the new instance is
    // started once this one has ended.
    VtAppRestart::request();
}

void DecodeAbout::OnHelp()
{
    const QString name = DecodeOperator::instance()->isChinese()
                             ? QStringLiteral("%1/vantrelassist.pdf")
                             : QStringLiteral("%1/vantrelassist_EN.pdf");
    VtExternalOpen::openFile(this, tr("说明书"), name.arg(QCoreApplication::applicationDirPath()));
}
