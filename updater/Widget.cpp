#include "Widget.h"

#include "VtAutoUpdater.h"

#include <QFile>

Widget::Widget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Widget"));
    setWindowTitle(QStringLiteral("Widget"));
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setFixedSize(400, 200);

    m_updater = new VtAutoUpdater;
    if (QFile::exists(QStringLiteral("./VtUpdaterPro.bak")))
        QFile::remove(QStringLiteral("./VtUpdaterPro.bak"));
    m_updater->installUpdate();
    m_updater->checkVersion();
}

Widget::~Widget()
{
    delete m_updater;
}
