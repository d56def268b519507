#pragma once

#include <QMap>
#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

// Every message box of the program goes through here. Tests (and any other
// non-interactive caller) install a responder that answers in place of the user.
class VtMessageBox
{
public:
    // Texts that replace the standard ones of some buttons ("确定", "取消").
    using ButtonTexts = QMap<QMessageBox::StandardButton, QString>;

    struct Request
    {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons = QMessageBox::Ok;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        QWidget *parent = nullptr;
        ButtonTexts buttonTexts;
    };
    using Responder = std::function<QMessageBox::StandardButton(const Request &)>;

    static QMessageBox::StandardButton
    information(QWidget *parent, const QString &title, const QString &text,
                QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
        const ButtonTexts &buttonTexts = ButtonTexts());
    static QMessageBox::StandardButton
    question(QWidget *parent, const QString &title, const QString &text,
             QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
             QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
        const ButtonTexts &buttonTexts = ButtonTexts());
    static QMessageBox::StandardButton
    warning(QWidget *parent, const QString &title, const QString &text,
            QMessageBox::StandardButtons buttons = QMessageBox::Ok,
            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
        const ButtonTexts &buttonTexts = ButtonTexts());
    static QMessageBox::StandardButton
    critical(QWidget *parent, const QString &title, const QString &text,
             QMessageBox::StandardButtons buttons = QMessageBox::Ok,
             QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
        const ButtonTexts &buttonTexts = ButtonTexts());

    // Shows (or answers) one box.
    static QMessageBox::StandardButton show(const Request &request);

    // Replaces the interactive box; an empty responder restores it.
    static void setResponder(Responder responder);
    static bool hasResponder();
};
