#include "FbxDocument.h"
#include "FbxFuzzEntry.h"
#include "FbxTestFiles.h"
#include "TestPaths.h"

#include <QDir>
#include <gtest/gtest.h>

// Replays the committed fuzz corpus (seeds and any crash reproducers added later) through
// the fuzz entry point; the sanitizers of the test build catch what it would have caught.
TEST(FbxFuzzCorpusTest, CorpusReplaysCleanly)
{
    const QDir corpus(TestPaths::dataDir() + QStringLiteral("/fuzz-corpus"));
    const QStringList files = corpus.entryList(QDir::Files);
    ASSERT_GE(files.size(), 4);
    int readable = 0;
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray data = FbxTestFiles::read(corpus.filePath(name));
        EXPECT_EQ(fbxFuzzReader(reinterpret_cast<const uint8_t*>(data.constData()), size_t(data.size())), 0);
        FbxDocument document;
        if (document.read(data))
            ++readable;
        // Every prefix of a seed is refused or read without harm.
        for (qsizetype cut = 0; cut < data.size(); cut += 1 + data.size() / 64)
            fbxFuzzReader(reinterpret_cast<const uint8_t*>(data.constData()), size_t(cut));
    }
    EXPECT_GE(readable, 4);
}
