#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

// Every online test starts with empty in-memory settings and version 1.4.0 of "Orvanta".
class OnlineTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
};

// While it lives, closes every message box that the code under test runs modally and keeps
// "text | informative text" of each, or "title | text" for a box with a title.
class MessageBoxCatcher
{
public:
    MessageBoxCatcher();
    QStringList messages() const { return m_messages; }

private:
    QTimer m_timer;
    QStringList m_messages;
};

QByteArray readTestFile(const QString& relativePath);
