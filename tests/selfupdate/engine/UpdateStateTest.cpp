// The local update state: last update date and time and the replacement control-file address,
// kept in an INI file in the (redirected) configuration folder.
#include "selfupdate/check/UpdateState.h"
#include "EngineHarness.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace enginetest;
using namespace selfupdate;

namespace {

class LocalState : public ::testing::Test {
protected:
    // The user's folder is the temporary user subfolder, and the system folder list starts with
    // the temporary machine subfolder, so both files named by userFile and machineFile stay inside
    // config.
    void SetUp() override {
        ::setenv("XDG_CONFIG_HOME", (config.path() + "/user").toLocal8Bit().constData(), 1);
        ::setenv("XDG_CONFIG_DIRS", (config.path() + "/machine:/etc/xdg").toLocal8Bit().constData(),
                 1);
    }
    QString userFile() const { return config.path() + "/user/tessalune-update.ini"; }
    QString machineFile() const { return config.path() + "/machine/tessalune-update.ini"; }

    QTemporaryDir config;
};

// The expected file contents show the section written as Key + "\" + Section, that is
// [Software\Tessalune\Update].
void UseEntry(TUpdateEngine& engine, bool save, TLastURLRoot root = lurLOCALUSER) {
    engine.LastURLEntry.Save = save;
    engine.LastURLEntry.Key = "Software\\Tessalune";
    engine.LastURLEntry.Section = "Update";
    engine.LastURLEntry.RegRoot = root;
}

// The date is written as dd/MM/yyyy: 21 April 2024 at 14:30:05 becomes LastDate=21/04/2024 and
// LastTime=14:30:05, and at 00:00 no LastTime line is written. The file is removed before each
// case so the whole byte comparison holds.
TEST_F(LocalState, DateAndTimeRoundTrip) {
    struct Case {
        const char* name;
        QDateTime written;
        QByteArray file;
    };
    const Case cases[] = {
        {"with a time of day", QDateTime(QDate(2024, 4, 21), QTime(14, 30, 5)),
         "[Software\\Tessalune\\Update]\nLastDate=21/04/2024\nLastTime=14:30:05\n"},
        {"at midnight no time is written", QDateTime(QDate(2025, 12, 1), QTime(0, 0)),
         "[Software\\Tessalune\\Update]\nLastDate=01/12/2025\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(userFile());
        TUpdateEngine engine;
        UseEntry(engine, true);
        engine.UpdateDatePut(c.written);
        EXPECT_EQ(ReadAll(userFile()), c.file);
        EXPECT_EQ(engine.UpdateDateGet(), c.written);
    }
}

// An engine with no key and section writes nothing and reads the defaults: 1 January 1980 at 00:00
// and an empty address.
TEST_F(LocalState, NothingIsKeptWithoutKeyAndSectionOrWithoutSave) {
    TUpdateEngine none;
    none.UpdateDatePut(QDateTime(QDate(2024, 1, 2), QTime(3, 4)));
    none.URLPut("http://127.0.0.1/x.inf");
    EXPECT_FALSE(QFile::exists(userFile()));
    EXPECT_EQ(none.UpdateDateGet(), QDateTime(QDate(1980, 1, 1), QTime(0, 0)));
    EXPECT_EQ(none.URLGet(), QString());

    WriteAll(userFile(), "[Software\\Tessalune\\Update]\nLastDate=05/06/2023\nLastTime=07:08:09\n"
                         "LastURL=http://127.0.0.1/kept.inf\n");
    TUpdateEngine readOnly;
    UseEntry(readOnly, false);
    readOnly.UpdateDatePut(QDateTime(QDate(2024, 1, 2), QTime(3, 4)));
    readOnly.URLPut("http://127.0.0.1/other.inf");
    // Reading the date needs only key and section; the address needs Save as well.
    EXPECT_EQ(readOnly.UpdateDateGet(), QDateTime(QDate(2023, 6, 5), QTime(7, 8, 9)));
    EXPECT_EQ(readOnly.URLGet(), QString());
    UseEntry(readOnly, true);
    EXPECT_EQ(readOnly.URLGet(), QString("http://127.0.0.1/kept.inf"));
}

TEST_F(LocalState, UnreadableValuesFallBackTo1980) {
    // "2023-06-05" is not dd/MM/yyyy, so the whole value falls back to 1980; with a readable date
    // and an unreadable time "7h", only the time falls back, to 00:00.
    WriteAll(userFile(), "[Software\\Tessalune\\Update]\nLastDate=2023-06-05\nLastTime=7h\n");
    TUpdateEngine engine;
    UseEntry(engine, false);
    EXPECT_EQ(engine.UpdateDateGet(), QDateTime(QDate(1980, 1, 1), QTime(0, 0)));
    WriteAll(userFile(), "[Software\\Tessalune\\Update]\nLastDate=05/06/2023\nLastTime=7h\n");
    EXPECT_EQ(engine.UpdateDateGet(), QDateTime(QDate(2023, 6, 5), QTime(0, 0)));
}

TEST_F(LocalState, AddressReplacesTheControlFileAddressAndKeepsOtherSections) {
    WriteAll(userFile(), "[Other]\nKey=value\n");
    EngineHarness h;
    UseEntry(h.engine, true);
    h.engine.URL = "http://127.0.0.1/original.inf";
    EXPECT_EQ(h.engine.GetControlFileURL(), QString("http://127.0.0.1/original.inf"));
    // The CR and LF are removed before storing, so the address stays one LastURL line and adds no
    // [Injected] section. The stored address then takes the place of URL, with {TMP} expanded into
    // the temporary folder, and the existing [Other] section is kept.
    h.engine.URLPut("{TMP}\\moved.inf\r\n[Injected]");
    EXPECT_EQ(h.engine.GetControlFileURL(), h.tempDir() + ".\\moved.inf[Injected]");
    EXPECT_EQ(ReadAll(userFile()), QByteArray("[Other]\nKey=value\n[Software\\Tessalune\\Update]\n"
                                              "LastURL={TMP}\\moved.inf[Injected]\n"));
}

TEST_F(LocalState, MachineRootUsesTheSystemConfigurationFolder) {
    TUpdateEngine engine;
    // lurLOCALMACHINE writes to the first system configuration folder, here the machine subfolder,
    // and leaves the user file absent.
    UseEntry(engine, true, lurLOCALMACHINE);
    engine.URLPut("http://127.0.0.1/m.inf");
    EXPECT_TRUE(QFile::exists(machineFile()));
    EXPECT_FALSE(QFile::exists(userFile()));
    EXPECT_EQ(engine.URLGet(), QString("http://127.0.0.1/m.inf"));
}

} // namespace
