// The local update state shared by several processes: concurrent writers lose nothing, and a
// write killed before its rename leaves nothing that outlives the next write.
#include "selfupdate/check/UpdateState.h"
#include "selfupdate/engine/UpdateEngine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace {

using selfupdate::TLastURLEntry;
using selfupdate::UpdateState;

// Every UpdateState in these tests is built from the same entry, so every instance works on one
// state file.
TLastURLEntry Entry() {
    TLastURLEntry entry;
    entry.Save = true;
    entry.Key = QStringLiteral("Software\\Tessalune");
    entry.Section = QStringLiteral("Update");
    return entry;
}

class UpdateStateLock : public ::testing::Test {
protected:
    // XDG_CONFIG_HOME points at a fresh temporary folder, with overwrite enabled, so the state
    // file lands there and not in the user's real configuration.
    void SetUp() override {
        ASSERT_TRUE(config.isValid());
        ::setenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()).constData(), 1);
    }
    // QTemporaryDir deletes the folder with everything in it when the fixture ends.
    QTemporaryDir config;
};

// This writes count keys, prefix0 to prefix(count-1), each holding its own index, with one write
// call per key.
void WriteKeys(const QString& prefix, int count) {
    UpdateState state(Entry());
    for (int i = 0; i < count; ++i) {
        state.write(prefix + QString::number(i), QString::number(i));
    }
}

// After fork, parent and child write disjoint keys at the same time through separate UpdateState
// instances. A write that read the file, missed the other's keys and renamed over them would lose
// entries.
TEST_F(UpdateStateLock, ConcurrentWritersLoseNothing) {
    constexpr int kKeys = 40;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit, so it runs no gtest teardown or exit handlers inherited from
    // the parent.
    if (child == 0) {
        WriteKeys(QStringLiteral("Child"), kKeys);
        ::_exit(0);
    }
    WriteKeys(QStringLiteral("Parent"), kKeys);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The child must have exited normally with status 0.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // A new UpdateState reads what both processes left in the file.
    const UpdateState state(Entry());
    for (int i = 0; i < kKeys; ++i) {
        EXPECT_EQ(state.read(QStringLiteral("Child") + QString::number(i)), QString::number(i));
        EXPECT_EQ(state.read(QStringLiteral("Parent") + QString::number(i)), QString::number(i));
    }
}

TEST_F(UpdateStateLock, LeftoversOfAKilledWriteAreRemovedByTheNextWrite) {
    UpdateState state(Entry());
    // The leftover is named after the state file plus a dot and six characters, as a temporary
    // file from an interrupted write would be.
    const QString leftover = state.fileName() + QStringLiteral(".Ab12Cd");
    QFile file(leftover);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(state.write(QStringLiteral("LastURL"), QStringLiteral("http://127.0.0.1/a.inf")));
    EXPECT_FALSE(QFile::exists(leftover));
    // Hidden files are listed too, so a leftover starting with a dot would also show up.
    const QStringList entries = QDir(config.path()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(entries, QStringList{QStringLiteral("tessalune-update.ini")});
}

} // namespace
