#pragma once

#include "ConsoleLog.h"

#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QWidget>

// Reaching into a console page by its widgets' object names.
template <typename T> T *child(QWidget *page, const char *name)
{
    T *widget = page->findChild<T *>(QLatin1String(name));
    if (!widget)
        qFatal("no widget %s", name);
    return widget;
}

inline void click(QWidget *page, const char *name)
{
    QTest::mouseClick(child<QPushButton>(page, name), Qt::LeftButton);
}

// Lines reach the view once per frame: the text after the next frame.
inline QString logText(QWidget *page)
{
    QTest::qWait(2 * ConsoleLog::kFrameMs);
    return child<QTextEdit>(page, "txtMain")->toPlainText();
}
