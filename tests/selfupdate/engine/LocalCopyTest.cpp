// fileUpdate: fetching from a local or network path through CopyLocalFile.
#include "EngineHarness.h"
#include "LogMatch.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace enginetest;

namespace {

struct CopyCase {
    const char* name;
    // "" gives a missing source, yet the one missing-source case below names src/missing.bin.
    const char* source;    // relative to the work folder; "" for a missing source
    const char* target;    // the tgt argument, relative to the work folder
    const char* arrivesAt; // relative to the work folder; nullptr: nothing arrives
    bool answer;
    QStringList lines;
};

TEST(LocalCopy, EveryPathReportsItsLines) {
    // 100000 bytes in 32768-byte blocks report 32768, 65536, 98304 and finally the 1696-byte
    // remainder at 100000.
    const QByteArray payload(100000, 'c'); // several 32 KiB blocks
    const std::vector<CopyCase> cases = {
        {"into a folder",
         "src/app.bin",
         "target/",
         "target/app.bin",
         true,
         {"[915] Download : {work}/src/app.bin (Status:3) (Error:0)"}},
        {"to a file name",
         "src/app.bin",
         "target/renamed.bin",
         "target/renamed.bin",
         true,
         {"[915] Download : {work}/src/app.bin (Status:3) (Error:0)"}},
        {"the same path as source and target",
         "src/app.bin",
         "src/app.bin",
         nullptr,
         false,
         {"[915] Download : {work}/src/app.bin (Status:3) (Error:0)",
          "[912] Equal source and target files : {work}/src/app.bin (Status:10) (Error:3)"}},
        {"a missing source",
         "src/missing.bin",
         "target/",
         nullptr,
         false,
         {"[915] Download : {work}/src/missing.bin (Status:3) (Error:0)",
          "[914] Zero length source file : {work}/src/missing.bin (Status:10) (Error:2)"}},
    };
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.name);
        EngineHarness h;
        // fileUpdate makes URLGetFile copy from a path instead of fetching over the network.
        h.engine.UpdateType = selfupdate::fileUpdate;
        const QString work = h.workDir();
        // The source is written in every case, so a missing source must name another file.
        WriteAll(work + "/src/app.bin", payload);
        QList<long> positions;
        h.engine.OnFileProgress = [&](QObject*, const QString&, long pos, long size) {
            // Every block reports the full payload size.
            EXPECT_EQ(size, payload.size());
            positions.append(pos);
        };
        // A null handle and no started connection, so the expected lines have no connection lines
        // around them.
        EXPECT_EQ(h.engine.URLGetFile(nullptr, work + "/" + c.source, work + "/" + c.target, false),
                  c.answer);
        EXPECT_EQ(CompareLines(Substitute(c.lines, {{"work", work}}), h.logLines()), QString());
        if (c.arrivesAt) {
            EXPECT_EQ(ReadAll(work + "/" + c.arrivesAt), payload);
            // Positions are checked only in the cases where the copy arrives.
            EXPECT_EQ(positions, (QList<long>{32768, 65536, 98304, 100000}));
        }
        EXPECT_EQ(ReadAll(work + "/src/app.bin"), payload); // the source is never touched
        EXPECT_EQ(h.leftoverTempFiles(), QStringList());
    }
}

TEST(LocalCopy, CancelKeepsTheOldTargetAndNoTemporaryFile) {
    EngineHarness h;
    h.engine.UpdateType = selfupdate::fileUpdate;
    WriteAll(h.workDir() + "/src/app.bin", QByteArray(100000, 'n'));
    WriteAll(h.targetDir() + "app.bin", "old");
    // Answers cancel at the first query, before any block replaces the target.
    h.engine.OnProgressCancel = [](QObject*, bool& cancel) { cancel = true; };
    EXPECT_FALSE(h.engine.URLGetFile(nullptr, h.workDir() + "/src/app.bin", h.targetDir(), false));
    EXPECT_TRUE(h.engine.Cancelled());
    EXPECT_EQ(ReadAll(h.targetDir() + "app.bin"), QByteArray("old"));
    EXPECT_EQ(h.leftoverTempFiles(), QStringList());
    // The cancel line is the last one logged.
    EXPECT_EQ(h.logLines().last(), "[964] Update process cancelled (Status:0) (Error:0)");
}

TEST(LocalCopy, TargetThatCannotBeDeletedKeepsItsContents) {
    EngineHarness h;
    h.engine.UpdateType = selfupdate::fileUpdate;
    WriteAll(h.workDir() + "/src/app.bin", "new");
    // A folder named app.bin stands in the target's place.
    WriteAll(h.targetDir() + "app.bin/inside.txt", "kept");
    EXPECT_FALSE(h.engine.URLGetFile(nullptr, h.workDir() + "/src/app.bin", h.targetDir(), false));
    const QStringList lines = h.logLines();
    ASSERT_EQ(lines.size(), 3);
    // The system's delete message sits between "Delete error " and " for ", so only the two ends
    // are matched.
    EXPECT_TRUE(lines[1].startsWith("[972] Cannot delete file : Delete error "));
    EXPECT_TRUE(lines[1].endsWith(" for " + h.targetDir() + "app.bin (Status:19) (Error:6)"));
    // Unlike the HTTP case, no rename line follows the failed delete.
    EXPECT_EQ(lines[2], "Unable to delete file " + h.targetDir() + "app.bin");
    EXPECT_EQ(ReadAll(h.targetDir() + "app.bin/inside.txt"), QByteArray("kept"));
    EXPECT_EQ(h.leftoverTempFiles(), QStringList());
}

TEST(LocalCopy, ReadOnlyTargetIsReplaced) {
    EngineHarness h;
    h.engine.UpdateType = selfupdate::fileUpdate;
    WriteAll(h.workDir() + "/src/app.bin", "new");
    WriteAll(h.targetDir() + "app.bin", "old");
    // Owner read only; the copy must still replace the contents.
    QFile::setPermissions(h.targetDir() + "app.bin", QFile::ReadOwner);
    EXPECT_TRUE(h.engine.URLGetFile(nullptr, h.workDir() + "/src/app.bin", h.targetDir(), false));
    EXPECT_EQ(ReadAll(h.targetDir() + "app.bin"), QByteArray("new"));
}

} // namespace
