#pragma once

#include <QStringList>
#include <QTemporaryDir>

// Collects the log lines written while it lives.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    QStringList lines() const;
    // The lines that contain text.
    QStringList linesWith(const QString& text) const;

private:
    QTemporaryDir m_dir;
    QString m_path;
};
