// A GoogleTest fixture sharing one OpenSSH server (SshServer) across a test suite: started
// before the suite's first test when this machine can run it, stopped after its last. Each test
// is skipped with the reason when it cannot (not root) and fails when the server did not start.
#pragma once

#include "support/SshServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>

namespace testing_support {

class SshServerFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!SshServer::unavailableReason().isEmpty())
            return;
        server_ = new SshServer;
        if (!server_->start(&startError_)) {
            delete server_;
            server_ = nullptr;
        }
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        const QString reason = SshServer::unavailableReason();
        if (!reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        ASSERT_NE(server_, nullptr) << startError_.toStdString();
    }

    static SshServer& server() { return *server_; }

private:
    static inline SshServer* server_ = nullptr;
    static inline QString startError_;
};

// Whether something accepts connections on 127.0.0.1:port.
inline bool AcceptsConnections(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool accepted = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return accepted;
}

} // namespace testing_support
