// A signed release handed to upd: the components are placed only when each still has the digest
// the engine checked; a file changed meanwhile stops the update; an executable the release left
// unchanged (so never downloaded) does not stop the rest.
#include "UpdRunner.h"
#include "selfupdate/apply/HandOver.h"
#include "selfupdate/check/ReleaseSignature.h"

#include <gtest/gtest.h>

namespace {

using namespace upd_test;

struct DigestCase {
    const char* name;
    std::string served; // what waits in the temporary folder
    bool replaced;      // whether upd placed it
};

TEST(SignedHandOver, ComponentsArePlacedOnlyWithTheirSignedDigest) {
    const std::string signedBytes = "#!/bin/sh\necho v2\n";
    const DigestCase cases[] = {
        {"the signed file", signedBytes, true},
        {"a file changed after the check", "#!/bin/sh\necho evil\n", false},
    };
    for (const DigestCase& c : cases) {
        SCOPED_TRACE(c.name);
        UpdFolders folders;
        WriteBytes(folders.app / "tessalune", "#!/bin/sh\necho v1\n");
        WriteBytes(folders.app / "dados.dat", "v1 rows");
        WriteBytes(folders.source / "tessalune_NEW", c.served);
        WriteBytes(folders.source / "dados.dat", "v2 rows");
        const QMap<QString, QString> digests = {
            {"tessalune_NEW", QString::fromStdString(selfupdate::signing::Sha256Hex(signedBytes))},
            {"dados.dat", QString::fromStdString(selfupdate::signing::Sha256Hex("v2 rows"))}};
        ASSERT_TRUE(selfupdate::apply::WriteHandOverFile(Q(folders.source.path()),
                                                         QStringLiteral("upd.log"), digests));
        ASSERT_TRUE(RunUpd(folders, Arguments(folders, {"tessalune_NEW", "dados.dat"}, true)));
        EXPECT_EQ(ReadBytes(folders.app / "tessalune"),
                  c.replaced ? signedBytes : std::string("#!/bin/sh\necho v1\n"));
        EXPECT_EQ(ReadBytes(folders.app / "dados.dat"), c.replaced ? "v2 rows" : "v1 rows")
            << "nothing of a refused update is placed";
    }
}

// The desktop script never changes between releases: it is listed among the components but
// never downloaded, and the rest of the signed release still installs.
TEST(SignedHandOver, AnUnchangedExecutableOfTheListDoesNotStopTheRelease) {
    UpdFolders folders;
    WriteBytes(folders.app / "tessalune", "v1");
    WriteBytes(folders.app / "tessalune-desktop.sh", "script");
    WriteBytes(folders.source / "tessalune_NEW", "v2");
    ASSERT_TRUE(HandOverSource(folders, QStringLiteral("upd.log")));
    EXPECT_EQ(UpdStatus(folders, Arguments(folders, {"tessalune_NEW", "tessalune-desktop.sh_NEW"})),
              0);
    EXPECT_EQ(ReadBytes(folders.app / "tessalune"), "v2");
    EXPECT_EQ(ReadBytes(folders.app / "tessalune-desktop.sh"), "script");
}

} // namespace
