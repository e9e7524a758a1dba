// The largest block allocated while a watch runs, so a test can tell what a call
// would have cost without timing it. Two readings, the larger one counts: the largest
// block asked of operator new (the test binary's operator new is replaced by one that
// keeps it), and how far the process's peak address space grew, which shows a large
// block that C code (libpng) took with malloc. The second reading sees only growth past
// the earlier peak, so a watch is best started early in a test's own process.
#pragma once
#include <cstddef>

namespace plk::test {

// Starts a watch.
void startAllocationWatch();
// Ends the watch; the largest block in bytes allocated since it started.
std::size_t stopAllocationWatch();

}  // namespace plk::test
