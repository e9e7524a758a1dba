// A sink of the test's own that records what the players linked to it give it, each
// sample stamped with the graph's time of the cycle that carried it to the sink. A
// monitor of a null sink would do the same job, but hands its samples on a cycle late.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plk::test {

// Makes a mono sink named `name` (at the graph's rate) and starts recording; false
// when it could not be made. The sink tells the graph that its samples reach the
// listener `deviceDelayNanos` after it got them, as a sound card's sink does, and
// stamps them so. Uses the server this process points at; the session manager links
// players to it once it is the default sink.
bool startRecordingSink(const std::string& name, std::int64_t deviceDelayNanos);
// Takes the sink away; when it returns, nothing more is recorded.
void stopRecordingSink();
// The steady-clock times (nanoseconds) at which a click reached the sink: a sample
// above `threshold` with none above it in the millisecond before. Read after
// stopRecordingSink.
std::vector<std::int64_t> recordedClickTimes(float threshold);

}  // namespace plk::test
