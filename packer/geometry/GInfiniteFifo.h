#pragma once

#include <QList>

// Unbounded first-in first-out queue over fixed-size blocks. Blocks the reader has finished
// are reused by the writer, so a long run of pushes and pops allocates only while the queue
// grows beyond its largest size so far. Blocks are freed only with the queue.
template <typename T>
class GInfiniteFifo
{
public:
    explicit GInfiniteFifo(int blockSize) : blockSize(blockSize)
    {
        writeBlock = takeWriteBlock();
        filledBlocks.append(writeBlock);
        writeIndex = 0;
        readBlock = filledBlocks.takeFirst();
        readIndex = 0;
    }

    GInfiniteFifo(const GInfiniteFifo&) = delete;
    GInfiniteFifo& operator=(const GInfiniteFifo&) = delete;

    virtual ~GInfiniteFifo()
    {
        for (T* block : allBlocks)
            delete[] block;
    }

    void push(const T& value)
    {
        if (writeIndex == blockSize) {
            writeBlock = takeWriteBlock();
            filledBlocks.append(writeBlock);
            writeIndex = 0;
        }
        writeBlock[writeIndex++] = value;
    }

    bool isEmpty() const { return readBlock == writeBlock && readIndex == writeIndex; }

    // Only when not empty.
    T pop()
    {
        if (readIndex == blockSize) {
            freeBlocks.append(readBlock);
            readBlock = filledBlocks.takeFirst();
            readIndex = 0;
        }
        return readBlock[readIndex++];
    }

private:
    T* takeWriteBlock()
    {
        if (!freeBlocks.isEmpty())
            return freeBlocks.takeFirst();
        T* block = new T[blockSize]();
        allBlocks.append(block);
        return block;
    }

    QList<T*> allBlocks;
    QList<T*> filledBlocks;
    QList<T*> freeBlocks;
    T* readBlock = nullptr;
    T* writeBlock = nullptr;
    int readIndex = 0;
    int writeIndex = 0;
    int blockSize;
};
