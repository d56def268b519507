/*
 * Turns each of the four kinds of box into a request and answers it through an installed responder
 * or with a modal QMessageBox. The four calls differ here only in the icon, and all go through
 * show(). The responder is shared by the whole process and guarded by a mutex, so one thread can
 * set it while another asks. With a responder in place, no widget is created here.
 */
#include "VtMessageBox.h"

#include <QAbstractButton>
#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex &responderMutex()
{
    static QMutex m;
    return m;
}

VtMessageBox::Responder &responderSlot()
{
    static VtMessageBox::Responder r;
    return r;
}

VtMessageBox::Request makeRequest(QMessageBox::Icon icon, QWidget *parent, const QString &title,
                                  const QString &text, QMessageBox::StandardButtons buttons,
                                  QMessageBox::StandardButton defaultButton,
                                  const VtMessageBox::ButtonTexts &buttonTexts)
{
    VtMessageBox::Request r;
    r.icon = icon;
    r.parent = parent;
    r.title = title;
    r.text = text;
    r.buttons = buttons;
    r.defaultButton = defaultButton;
    r.buttonTexts = buttonTexts;
    return r;
}
} // namespace

QMessageBox::StandardButton VtMessageBox::show(const Request &request)
{
    // Only the copy is made under the lock. The responder itself runs unlocked, so it may show
    // another box or call setResponder() without blocking on the mutex, which is not recursive.
    Responder responder;
    {
        QMutexLocker lock(&responderMutex());
        responder = responderSlot();
    }
    // The answer is returned as it is, without a check that it is one of the requested buttons.
    if (responder)
        return responder(request);

    // From here on the call must be on the GUI thread, as for any Qt widget.
    QMessageBox box(request.icon, request.title, request.text, request.buttons, request.parent);
    // NoButton matches no button, in which case Qt picks the default itself.
    box.setDefaultButton(request.defaultButton);
    for (auto it = request.buttonTexts.constBegin(); it != request.buttonTexts.constEnd(); ++it)
        if (QAbstractButton *b = box.button(it.key()))
            b->setText(it.value());
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

QMessageBox::StandardButton VtMessageBox::information(QWidget *parent, const QString &title,
                                                      const QString &text,
                                                      QMessageBox::StandardButtons buttons,
                                                      QMessageBox::StandardButton defaultButton,
    const ButtonTexts &buttonTexts)
{
    return show(makeRequest(QMessageBox::Information, parent, title, text, buttons, defaultButton, buttonTexts));
}

QMessageBox::StandardButton VtMessageBox::question(QWidget *parent, const QString &title,
                                                   const QString &text,
                                                   QMessageBox::StandardButtons buttons,
                                                   QMessageBox::StandardButton defaultButton,
    const ButtonTexts &buttonTexts)
{
    return show(makeRequest(QMessageBox::Question, parent, title, text, buttons, defaultButton, buttonTexts));
}

QMessageBox::StandardButton VtMessageBox::warning(QWidget *parent, const QString &title,
                                                  const QString &text,
                                                  QMessageBox::StandardButtons buttons,
                                                  QMessageBox::StandardButton defaultButton,
    const ButtonTexts &buttonTexts)
{
    return show(makeRequest(QMessageBox::Warning, parent, title, text, buttons, defaultButton, buttonTexts));
}

QMessageBox::StandardButton VtMessageBox::critical(QWidget *parent, const QString &title,
                                                   const QString &text,
                                                   QMessageBox::StandardButtons buttons,
                                                   QMessageBox::StandardButton defaultButton,
    const ButtonTexts &buttonTexts)
{
    return show(makeRequest(QMessageBox::Critical, parent, title, text, buttons, defaultButton, buttonTexts));
}

void VtMessageBox::setResponder(Responder responder)
{
    QMutexLocker lock(&responderMutex());
    // Affects later boxes only; a show() that has already copied the old responder still finishes
    // with it.
    responderSlot() = std::move(responder);
}

bool VtMessageBox::hasResponder()
{
    QMutexLocker lock(&responderMutex());
    // A snapshot that may be outdated once the lock is released; show() does not rely on it and
    // takes its own copy.
    return bool(responderSlot());
}
