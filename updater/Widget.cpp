#include "Widget.h"

#include "VtAutoUpdater.h"

Widget::Widget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Widget"));
    setWindowTitle(QStringLiteral("Widget"));
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setFixedSize(400, 200);

    m_updater = new VtAutoUpdater;
    // The install step first finishes or undoes a cut-off install; only then is
    // the previous program file "VtUpdaterPro.bak" deleted.
    m_updater->installUpdate();
    m_updater->checkVersion();
}

Widget::~Widget()
{
    delete m_updater;
}
