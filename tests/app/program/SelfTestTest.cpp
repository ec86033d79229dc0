// tessalune --self-test as the companion updater runs it: the real executable in a folder of
// its own, with the settings a person leaves there, on the offscreen platform. It passes and
// changes no file in the folder or in the home folder.
#include "settings/CryptFile.h"
#include "support/TempFolder.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <map>

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;

namespace {

const std::string kSettings =
    "[Main]\r\nLeft=30\r\nTop=40\r\n[Info]\r\nLeft=5\r\nTop=6\r\nChecked=0\r\n";

// Every file below `root` with its bytes, its permission bits and its modification time.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = fs::relative(entry.path(), root).string();
        if (!entry.is_regular_file()) {
            files[name] = "(folder)";
            continue;
        }
        const auto stamp = entry.last_write_time().time_since_epoch().count();
        files[name] = std::to_string(static_cast<unsigned>(entry.status().permissions())) + " " +
                      std::to_string(stamp) + " " + ReadBytes(entry.path());
    }
    return files;
}

struct Case {
    const char* name;
    bool encrypted; // controlo.ini, as between runs (its information dialog opens at start)
    bool plain;     // controlo.dat, as after a program that did not end
};

TEST(SelfTest, PassesOffscreenAndWritesNoFile) {
    const Case cases[] = {
        {"settings between runs", true, false},
        {"settings of a program that did not end", false, true},
        {"no settings yet", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder home;
        TempFolder app;
        fs::copy_file(TESSALUNE_PROGRAM, app / "tessalune");
        if (c.plain || c.encrypted) {
            WriteBytes(app / "controlo.dat", kSettings);
        }
        if (c.encrypted) {
            settings::CryptFile(app / "controlo.dat", app / "controlo.ini", settings::kPassPhrase,
                                true);
            fs::remove(app / "controlo.dat");
        }
        const auto appBefore = Snapshot(app.path());
        const auto homeBefore = Snapshot(home.path());

        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", QString::fromStdString(home.path().string()));
        environment.insert("XDG_CONFIG_HOME", QString::fromStdString((home / ".config").string()));
        environment.insert("QT_QPA_PLATFORM", "xcb"); // it must choose offscreen itself
        environment.remove("DISPLAY");
        // A server on the program's address would see a check; the self-test makes none.
        environment.insert("TESSALUNE_UPDATE_URL", "http://127.0.0.1:9/TestWU.INF");
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(QString::fromStdString(home.path().string()));
        program.start(QString::fromStdString((app / "tessalune").string()), {"--self-test"});
        ASSERT_TRUE(program.waitForFinished(60000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
        EXPECT_EQ(program.readAllStandardOutput().trimmed(), "autoteste: ok");
        EXPECT_EQ(Snapshot(app.path()), appBefore);
        EXPECT_EQ(Snapshot(home.path()), homeBefore);
    }
}

} // namespace
