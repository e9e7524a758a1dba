// The PulseAudio output where no server plays: none at all, or a socket that accepts and
// never answers (a hung server, a socket-activated one slow to start). The mixer here is
// a stand-in; no server runs.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>

#include "platform/sound/mixer.h"
#include "platform/sound/output_watch.h"
#include "platform/sound/pulseaudio/pulse_output.h"

namespace plk {

// The stand-in mixer: what the output calls on its own thread.
std::int64_t monotonicNanos() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

void mixSounds(std::int16_t* out, int frames) { std::memset(out, 0, sizeof(std::int16_t) * frames); }

void mixerReportTiming(std::int64_t /*atNanos*/, double /*unheardFrames*/, double /*rateHz*/) {}

namespace {

// A folder of the test's own, and PULSE_SERVER pointed at `socket` in it.
class PulseOutputNoServer : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/plk-pulse-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        path = folder + "/native";
        setenv("PULSE_SERVER", ("unix:" + path).c_str(), 1);
        setenv("PULSE_CLIENTCONFIG", "/dev/null", 1);
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    void TearDown() override {
        pulseOutputClose();
        abandonOutputOpens(false);
        if (listening >= 0) close(listening);
        unlink(path.c_str());
        rmdir(folder.c_str());
    }
    // A socket that accepts and never answers: the kernel completes each connection.
    void listenSilently() {
        listening = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, path.c_str());
        ASSERT_EQ(bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(listen(listening, 16), 0);
    }
    double openSeconds(OutputOpen& result) {
        const auto start = std::chrono::steady_clock::now();
        result = pulseOutputOpen();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    std::string folder, path;
    int listening = -1;
};

TEST_F(PulseOutputNoServer, OpenIsRefusedAtOnce) {
    OutputOpen result{};
    EXPECT_LT(openSeconds(result), 0.5);
    EXPECT_EQ(result, OutputOpen::Refused);
    EXPECT_FALSE(pulseOutputLost());
}

TEST_F(PulseOutputNoServer, ASilentSocketHoldsTheOpenNoLongerThanItsTimeout) {
    listenSilently();
    OutputOpen result{};
    const double seconds = openSeconds(result);
    EXPECT_EQ(result, OutputOpen::Silent);
    EXPECT_GT(seconds, 1.9);
    EXPECT_LT(seconds, 2.5) << "libpulse's own 30 s were waited for";
    EXPECT_FALSE(pulseOutputLost()) << "closed again after the open";

    std::thread closing([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        abandonOutputOpens(true);
    });
    const double abandoned = openSeconds(result);
    closing.join();
    EXPECT_EQ(result, OutputOpen::Silent);
    EXPECT_LT(abandoned, 0.4) << "an abandoned open went on waiting";
}

}  // namespace
}  // namespace plk
