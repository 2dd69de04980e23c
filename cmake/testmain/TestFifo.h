#pragma once

#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A FIFO that nobody writes to, as a hostile project or model names one. Code that opens it and
// waits for a writer would hang the test; while this object lives, a thread opens and closes the
// write end every few milliseconds, so that such code gets an empty read and the test fails
// instead of hanging.
class TestFifo
{
public:
    explicit TestFifo(const QString& path)
        : m_path(QFile::encodeName(path))
        , m_created(::mkfifo(m_path.constData(), 0600) == 0)
        , m_unblocker([this]() {
            while (!m_stop) {
                const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0)
                    ::close(fd);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        })
    {
    }
    ~TestFifo()
    {
        m_stop = true;
        m_unblocker.join();
    }
    TestFifo(const TestFifo&) = delete;
    TestFifo& operator=(const TestFifo&) = delete;

    bool created() const { return m_created; }

private:
    QByteArray m_path;
    bool m_created;
    std::atomic<bool> m_stop{false};
    std::thread m_unblocker;
};
