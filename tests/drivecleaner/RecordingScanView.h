#pragma once

#include "ScanDialogView.h"

#include <mutex>
#include <QStringList>

#include <functional>

// Records the status and path lines the engine writes (from the scan thread).
class RecordingScanView : public ScanDialogView
{
public:
    explicit RecordingScanView(const QString &folder = QString()) : m_folder(folder) {}

    QString folderText() const override { return m_folder; }
    void setStatusText(const QString &text) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_status.append(text);
    }
    void setPathText(const QString &path) override
    {
        std::function<void(const QString &)> hook;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_paths.append(path);
            hook = m_onPath;
        }
        if (hook)
            hook(path);
    }

    // Called after each path line, on the scan thread.
    void onPath(std::function<void(const QString &)> hook) { m_onPath = std::move(hook); }

    QStringList statusLines() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_status;
    }
    QStringList paths() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_paths;
    }

private:
    QString m_folder;
    mutable std::mutex m_mutex;
    QStringList m_status;
    QStringList m_paths;
    std::function<void(const QString &)> m_onPath;
};
