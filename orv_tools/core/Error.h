#pragma once

#include <QString>
#include <exception>

// The exception for every failure a caller shows, logs or wraps with context.
// A null file means "no file"; an empty non-null string is a file.
class Error : public std::exception
{
public:
    explicit Error(const QString& message, const QString& file = QString(), int line = -1);
    Error(const Error& other) = default;
    ~Error() override;

    QString message() const { return m_message; }
    QString file() const { return m_file; }
    int line() const { return m_line; }
    bool isWarning() const { return m_warning; }

    virtual QString toString() const;
    // Message and file name are escaped: both may come from outside input.
    virtual QString toHtml() const;

protected:
    struct AsWarning {};
    Error(const QString& message, AsWarning);

private:
    QString m_message;
    QString m_file;
    int m_line = -1;
    bool m_warning = false;
};
