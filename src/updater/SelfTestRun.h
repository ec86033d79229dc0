// Running the placed program's self-test ("PROGRAM --self-test") with a time limit.
#pragma once

#include <QString>

namespace updater {

// The limit: $TESSALUNE_SELF_TEST_TIMEOUT_MS when set to a positive number, else 30 s.
int SelfTestLimitMs();

struct SelfTestVerdict {
    bool passed = false;
    QString reason; // why it failed, for the update log
};

// Starts the program in `folder` on the offscreen platform and waits up to limitMs. It
// passes only by ending normally with status 0; a program still running at the limit is
// killed.
SelfTestVerdict RunSelfTest(const QString& program, const QString& folder, int limitMs);

} // namespace updater
