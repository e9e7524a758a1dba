// The largest block asked of operator new while a watch runs, so a test can tell
// what a call would have cost without timing it. The test binary's operator new is
// replaced by one that keeps this figure.
#pragma once
#include <cstddef>

namespace plk::test {

// Starts a watch from a largest block of 0.
void startAllocationWatch();
// Ends the watch; the largest block in bytes asked for since it started.
std::size_t stopAllocationWatch();

}  // namespace plk::test
