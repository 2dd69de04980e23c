#pragma once

#include "ImageDataErrors.h"

#include <QString>

// How one of our own decoders ended, for readers that know the file's path: the detail says what
// was found ("the header declares 300 x 200 pixels, the file ends after 12 of them").
struct DecodeResult
{
    // TooLarge: the size exceeds the allocation limit of ImageAllocationLimit.
    enum class Status { Ok, Truncated, Damaged, Unsupported, TooLarge, OutOfMemory };

    Status status = Status::Ok;
    QString detail;

    static DecodeResult truncated(const QString& detail) { return {Status::Truncated, detail}; }
    static DecodeResult damaged(const QString& detail) { return {Status::Damaged, detail}; }
    static DecodeResult unsupported(const QString& detail) { return {Status::Unsupported, detail}; }
    static DecodeResult tooLarge() { return {Status::TooLarge, QString()}; }
    static DecodeResult outOfMemory() { return {Status::OutOfMemory, QString()}; }
    // A file that ends before its header of headerSize bytes does.
    static DecodeResult cutHeader(int headerSize)
    {
        return truncated(QStringLiteral("the file ends within its %1-byte header").arg(headerSize));
    }

    bool ok() const { return status == Status::Ok; }

    // Throws the reader's Error for a truncated, damaged or unsupported file; returns for the
    // other statuses, whose wording belongs to the reader.
    void throwDataError(const QString& path) const
    {
        namespace Errors = QtUniversalImageLoader::ImageDataErrors;
        switch (status) {
        case Status::Truncated:
            throw Errors::truncated(path, detail);
        case Status::Damaged:
            throw Errors::damaged(path, detail);
        case Status::Unsupported:
            throw Errors::unsupportedVariant(path, detail);
        default:
            return;
        }
    }
};
