#pragma once

#include <QtGlobal>

// Base of objects handed to GDeleter. An object destroyed by other means takes itself off
// the deleter's lists, so it is never deleted twice.
class GDeleteLater
{
public:
    GDeleteLater() = default;
    GDeleteLater(const GDeleteLater&) = default;
    GDeleteLater& operator=(const GDeleteLater&) = default;
    virtual ~GDeleteLater();

private:
    // Tells a live object from a destroyed one when memory is inspected in a debugger.
    static constexpr quint32 aliveMarker = 0x600d600d;
    static constexpr quint32 deadMarker = 0xdeaddead;

    quint32 m_marker = aliveMarker;
};
