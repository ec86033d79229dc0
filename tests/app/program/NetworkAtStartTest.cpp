// The network stack at start-up, seen from outside the real program: in a folder of its own
// beside its modules, with its settings as a person leaves them between runs, it makes its
// start-up update check against a loopback server. Without an offer, the window's process
// maps neither libcurl nor the network module once its window is up; with one, the answer
// still reaches the window, whose wizard makes the program's folder the working folder.
#include "settings/CryptFile.h"
#include "support/TempFolder.h"
#include "support/UpdateFolderOfAnotherProcess.h"
#include "support/WaitUntil.h"

#include "TestServers.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using testing_support::TempFolder;
using testing_support::WaitUntil;
using testing_support::WriteBytes;

namespace {

// Checked=1: the information dialog stays closed, so nothing modal comes before the window.
const std::string kSettings =
    "[Main]\r\nLeft=30\r\nTop=40\r\n[Info]\r\nLeft=5\r\nTop=6\r\nChecked=1\r\n";
const QByteArray kOfferControlFile = "[update]\r\ndate=31/12/2099\r\n"
                                     "localversion=/nonexistent/tessalune/app.bin\r\n";
const QByteArray kNoOfferControlFile = "[update]\r\ndate=01/01/1980\r\n"
                                       "localversion=/nonexistent/tessalune/app.bin\r\n";

std::string ReadText(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Maps(qint64 pid) {
    return ReadText("/proc/" + std::to_string(pid) + "/maps");
}

// The child processes of `pid`, from every one of its threads.
std::vector<qint64> Children(qint64 pid) {
    std::vector<qint64> found;
    const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    for (const auto& task : fs::directory_iterator(tasks, error)) {
        std::istringstream children(ReadText(task.path() / "children"));
        for (qint64 child = 0; children >> child;)
            found.push_back(child);
    }
    return found;
}

bool HasChildren(qint64 pid) {
    return !Children(pid).empty();
}

// The child processes of `pid` that run `program` (not, say, a helper Qt starts).
std::vector<qint64> ChildrenRunning(qint64 pid, const fs::path& program) {
    std::vector<qint64> found;
    for (const qint64 child : Children(pid)) {
        std::error_code unreadable;
        const fs::path exe =
            fs::read_symlink("/proc/" + std::to_string(child) + "/exe", unreadable);
        if (!unreadable && exe == program)
            found.push_back(child);
    }
    return found;
}

// The niceness of a process (field 19 of its stat line; the name in field 2 may hold blanks).
int Niceness(qint64 pid) {
    const std::string stat = ReadText("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t afterName = stat.rfind(')');
    if (afterName == std::string::npos)
        return -100;
    std::istringstream fields(stat.substr(afterName + 2));
    std::string field;
    for (int number = 3; number < 19 && fields >> field; ++number) {
    }
    int niceness = -100;
    fields >> niceness;
    return niceness;
}

fs::path WorkingFolder(qint64 pid) {
    std::error_code error;
    return fs::read_symlink("/proc/" + std::to_string(pid) + "/cwd", error);
}

int ControlFileRequests(const enginetest::HttpServer& server) {
    int count = 0;
    for (const QString& line : server.journal()) {
        if (line.startsWith(QStringLiteral("/files/TestWU.INF ")))
            ++count;
    }
    return count;
}

// The program and its modules in `app`, with the encrypted settings of a second run.
void Install(const TempFolder& app) {
    const fs::path built = fs::path(TESSALUNE_PROGRAM).parent_path();
    for (const char* file :
         {"tessalune", "tessalune-update-check", "tessalune_network.so", "tessalune_sound.so"}) {
        if (fs::exists(built / file))
            fs::copy_file(built / file, app / file);
    }
    WriteBytes(app / "controlo.dat", kSettings);
    settings::CryptFile(app / "controlo.dat", app / "controlo.ini", settings::kPassPhrase, true);
    fs::remove(app / "controlo.dat");
}

struct Case {
    const char* name;
    QByteArray controlFile;
    bool offer;
};

class RunningProgram {
public:
    RunningProgram(const TempFolder& app, const TempFolder& home, const QString& url,
                   const QString& temporaryFolder = {}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (!temporaryFolder.isEmpty())
            environment.insert("TMPDIR", temporaryFolder);
        environment.insert("HOME", QString::fromStdString(home.path().string()));
        environment.insert("XDG_CONFIG_HOME", QString::fromStdString((home / ".config").string()));
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("TESSALUNE_UPDATE_URL", url);
        process_.setProcessEnvironment(environment);
        process_.setWorkingDirectory(QString::fromStdString(home.path().string()));
        process_.start(QString::fromStdString((app / "tessalune").string()), {});
    }
    ~RunningProgram() {
        process_.kill();
        process_.waitForFinished(10000);
    }
    bool started() { return process_.waitForStarted(10000); }
    bool running() const { return process_.state() == QProcess::Running; }
    qint64 pid() const { return process_.processId(); }

private:
    QProcess process_;
};

} // namespace

TEST(NetworkAtStart, OnlyAnUpdateOfferBringsTheNetworkStackIntoTheWindowsProcess) {
    const Case cases[] = {
        {"no new version on the server", kNoOfferControlFile, false},
        {"a new version on the server", kOfferControlFile, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        enginetest::HttpServer server;
        ASSERT_TRUE(server.start());
        server.putFile(QStringLiteral("TestWU.INF"), c.controlFile);
        TempFolder home;
        TempFolder app;
        Install(app);

        RunningProgram program(app, home, server.url(QStringLiteral("/files/TestWU.INF")));
        ASSERT_TRUE(program.started());
        const qint64 pid = program.pid();
        // The check is made, and the process that made it is gone.
        ASSERT_TRUE(WaitUntil([&] { return ControlFileRequests(server) >= 1; }, 30000));
        ASSERT_TRUE(WaitUntil([&] { return !HasChildren(pid); }, 30000));
        if (c.offer) {
            // The wizard runs with the program's folder as the working folder.
            EXPECT_TRUE(
                WaitUntil([&] { return WorkingFolder(pid) == fs::canonical(app.path()); }, 30000));
        } else {
            // Time for the window to come up and the event loop to go idle.
            QThread::msleep(1500);
            ASSERT_TRUE(program.running());
            const std::string maps = Maps(pid);
            EXPECT_EQ(maps.find("libcurl"), std::string::npos);
            EXPECT_EQ(maps.find("tessalune_network"), std::string::npos);
            EXPECT_EQ(maps.find("libzip"), std::string::npos);
            // Nor the list checker with its workbook libraries and print support.
            EXPECT_EQ(maps.find("tessalune_listcheck"), std::string::npos);
            EXPECT_EQ(maps.find("libxlsxwriter"), std::string::npos);
            EXPECT_EQ(maps.find("libQt6PrintSupport"), std::string::npos);
            EXPECT_NE(maps.find("libQt6Widgets"), std::string::npos) << "maps read";
            EXPECT_EQ(WorkingFolder(pid), fs::canonical(home.path()));
        }
        EXPECT_EQ(ControlFileRequests(server), 1);
    }
}

// The check made beside the window's creation gives way to it: it runs at the lowest
// priority, the window at the one it was started with.
TEST(NetworkAtStart, TheCheckBesideTheWindowRunsAtTheLowestPriority) {
    enginetest::HttpServer server;
    ASSERT_TRUE(server.start());
    TempFolder home;
    TempFolder app;
    Install(app);

    // A server that starts its answer and stalls keeps the check, and its process, alive.
    RunningProgram program(app, home, server.url(QStringLiteral("/slow/16")));
    ASSERT_TRUE(program.started());
    const qint64 pid = program.pid();
    const fs::path executable = fs::canonical(app / "tessalune-update-check");
    // It is started at that priority, its loading included.
    const auto aCheckAtTheLowestPriority = [&] {
        for (const qint64 child : ChildrenRunning(pid, executable)) {
            if (Niceness(child) == 19)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(WaitUntil(aCheckAtTheLowestPriority, 30000));
    EXPECT_EQ(Niceness(pid), Niceness(static_cast<qint64>(::getpid())));
}

// Housekeeping waits for the window, but is done: an update's folder whose process was killed
// is gone from the temporary folder once the program is up.
TEST(NetworkAtStart, WhatAKilledUpdateLeftIsRemovedOnceTheWindowIsUp) {
    TempFolder home;
    TempFolder app;
    TempFolder temporary;
    Install(app);
    const QString parent = QString::fromStdString(temporary.path().string());
    const QString program = QString::fromStdString(app.path().string());
    // Made by a process that then ends without cleaning up, as a killed update does.
    const QString made =
        testing_support::UpdateFolderOfAnotherProcess(parent, program, false).first;
    ASSERT_FALSE(made.isEmpty());
    const fs::path killed = QFile::encodeName(made).toStdString();
    ASSERT_TRUE(fs::exists(killed));

    RunningProgram running(app, home, QStringLiteral("http://127.0.0.1:9/TestWU.INF"), parent);
    ASSERT_TRUE(running.started());
    EXPECT_TRUE(WaitUntil([&] { return !fs::exists(killed); }, 30000));
    EXPECT_TRUE(running.running());
}

namespace {

// What the program's start-up check, started as the program starts it or by hand, writes to
// the descriptor its parent would hand it: a pipe, or `answerTo` opened there (nothing when
// null).
struct HandRun {
    int exitCode = -1;
    std::string written;
};

HandRun RunCheckByHand(const TempFolder& app, const TempFolder& home, const QString& url,
                       bool throughAPipe, const fs::path* answerTo) {
    HandRun run;
    int ends[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (throughAPipe) {
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return run;
        posix_spawn_file_actions_adddup2(&actions, ends[1], 3);
    } else if (answerTo) {
        posix_spawn_file_actions_addopen(&actions, 3, answerTo->c_str(), O_WRONLY | O_CREAT, 0600);
    } else {
        posix_spawn_file_actions_addclose(&actions, 3);
    }
    const std::string program = (app / "tessalune-update-check").string();
    const std::string urlEntry = "TESSALUNE_UPDATE_URL=" + url.toStdString();
    const std::string homeEntry = "HOME=" + home.path().string();
    const std::string configEntry = "XDG_CONFIG_HOME=" + (home / ".config").string();
    std::array<char*, 4> environment{const_cast<char*>(urlEntry.c_str()),
                                     const_cast<char*>(homeEntry.c_str()),
                                     const_cast<char*>(configEntry.c_str()), nullptr};
    std::array<char*, 2> arguments{const_cast<char*>(program.c_str()), nullptr};
    pid_t child = -1;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, arguments.data(),
                                    environment.data());
    posix_spawn_file_actions_destroy(&actions);
    if (throughAPipe)
        ::close(ends[1]);
    if (spawned == 0) {
        if (throughAPipe) {
            char byte = 0;
            while (::read(ends[0], &byte, 1) == 1)
                run.written += byte;
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    if (throughAPipe)
        ::close(ends[0]);
    if (answerTo)
        run.written = ReadText(*answerTo);
    return run;
}

} // namespace

// The check the program starts as a process of its own answers down the pipe it is handed:
// '1' for an offer, '0' otherwise. Started by hand, with a file or nothing where the pipe would
// be, it asks no server, writes nothing there and ends with an error status.
TEST(NetworkAtStart, TheStartupCheckAnswersOnlyDownAPipe) {
    struct HandCase {
        const char* name;
        QByteArray controlFile;
        bool throughAPipe;
        bool toAFile;
        std::string expected;
        int exitCode;
        int requests;
    };
    const HandCase cases[] = {
        {"an offer, through a pipe", kOfferControlFile, true, false, "1", 0, 1},
        {"no offer, through a pipe", kNoOfferControlFile, true, false, "0", 0, 1},
        {"an offer, a file in the pipe's place", kOfferControlFile, false, true, "", 2, 0},
        {"an offer, nothing in the pipe's place", kOfferControlFile, false, false, "", 2, 0},
    };
    for (const HandCase& c : cases) {
        SCOPED_TRACE(c.name);
        enginetest::HttpServer server;
        ASSERT_TRUE(server.start());
        server.putFile(QStringLiteral("TestWU.INF"), c.controlFile);
        TempFolder home;
        TempFolder app;
        Install(app);
        const fs::path file = home / "answer.txt";
        const HandRun run =
            RunCheckByHand(app, home, server.url(QStringLiteral("/files/TestWU.INF")),
                           c.throughAPipe, c.toAFile ? &file : nullptr);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.written, c.expected);
        EXPECT_EQ(ControlFileRequests(server), c.requests);
    }
}

// A folder without the check's program (a copy made by hand, say) still makes the start-up
// check, in the window's own process: an offer reaches the wizard.
TEST(NetworkAtStart, WithoutItsCheckBesideItTheProgramChecksItself) {
    enginetest::HttpServer server;
    ASSERT_TRUE(server.start());
    server.putFile(QStringLiteral("TestWU.INF"), kOfferControlFile);
    TempFolder home;
    TempFolder app;
    Install(app);
    fs::remove(app / "tessalune-update-check");

    RunningProgram program(app, home, server.url(QStringLiteral("/files/TestWU.INF")));
    ASSERT_TRUE(program.started());
    const qint64 pid = program.pid();
    EXPECT_TRUE(WaitUntil([&] { return WorkingFolder(pid) == fs::canonical(app.path()); }, 30000));
    EXPECT_EQ(ControlFileRequests(server), 1);
    EXPECT_NE(Maps(pid).find("tessalune_network"), std::string::npos);
}
