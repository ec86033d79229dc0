// The transports on their own, against a real loopback server: the answer is known before the
// body is read, an exception thrown while libcurl is reading arrives at the caller (and the
// connection stays usable), a stop token ends a call that waits.
#include "EngineHarness.h"
#include "TestServers.h"

#include "selfupdate/transport/HttpTransport.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

using namespace enginetest;
using namespace selfupdate;

namespace {

class Collect : public ByteSink {
public:
    bool write(const char* data, std::size_t size) override {
        bytes.append(data, static_cast<qsizetype>(size));
        return true;
    }
    QByteArray bytes;
};

class Throwing : public ByteSink {
public:
    bool write(const char*, std::size_t) override { throw std::runtime_error("sink failed"); }
};

class HttpTransportTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server = new HttpServer();
        ASSERT_TRUE(server->start());
        server->putFile("data.bin", QByteArray(100000, 'd'));
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    static HttpServer* server;
    StopToken stop;
    CallLimits limits{&stop};
};

HttpServer* HttpTransportTest::server = nullptr;

TEST_F(HttpTransportTest, AnswerBeforeBodyThenTheBody) {
    HttpTransport transport(TransportSettings{});
    const OpenResult opened = transport.open({server->url("/files/data.bin"), {}}, limits);
    EXPECT_FALSE(opened.error.failed());
    EXPECT_EQ(opened.status, 200);
    EXPECT_EQ(opened.size, 100000);
    Collect sink;
    EXPECT_TRUE(sink.bytes.isEmpty()); // nothing is read before it is asked for
    const ReadResult read = transport.read(sink, -1, limits);
    EXPECT_FALSE(read.error.failed());
    EXPECT_EQ(sink.bytes, QByteArray(100000, 'd'));

    const OpenResult missing = transport.open({server->url("/status/404"), {}}, limits);
    EXPECT_FALSE(missing.error.failed());
    EXPECT_EQ(missing.status, 404);
    transport.close();
}

TEST_F(HttpTransportTest, ExceptionOfASinkArrivesAfterLibcurlReturned) {
    HttpTransport transport(TransportSettings{});
    ASSERT_FALSE(transport.open({server->url("/files/data.bin"), {}}, limits).error.failed());
    Throwing throwing;
    EXPECT_THROW(transport.read(throwing, -1, limits), std::runtime_error);
    // The connection is still whole: the next file comes through.
    ASSERT_FALSE(transport.open({server->url("/files/data.bin"), {}}, limits).error.failed());
    Collect sink;
    EXPECT_FALSE(transport.read(sink, -1, limits).error.failed());
    EXPECT_EQ(sink.bytes.size(), 100000);
}

TEST_F(HttpTransportTest, StopTokenEndsAWaitingCall) {
    HttpTransport transport(TransportSettings{});
    std::thread stopper([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        stop.requestStop();
    });
    QElapsedTimer clock;
    clock.start();
    const OpenResult opened = transport.open({server->url("/silent"), {}}, limits);
    stopper.join();
    EXPECT_EQ(opened.error.code, transport_code::kAbortedByCallback);
    EXPECT_LT(clock.elapsed(), 2000);
}

} // namespace
