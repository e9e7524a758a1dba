/*
 * Reads the process's memory use from the allocator and from the kernel; liveHeapBytes and
 * liveHeapSource branch on the same macro and have to change together, or the printed source would
 * be wrong.
 */
#include "tests/soak/live_memory.h"

#include <cstdio>
#include <malloc.h>
#include <unistd.h>

namespace plk::soak {

std::size_t liveHeapBytes() {
#ifdef PLK_SANITIZER_HEAP
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

const char* liveHeapSource() {
#ifdef PLK_SANITIZER_HEAP
    return "sanitizer allocator";
#else
    return "mallinfo2";
#endif
}

long residentKilobytes() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) return 0;
    long pages = 0, resident = 0;
    const int read = std::fscanf(statm, "%ld %ld", &pages, &resident);
    std::fclose(statm);
    // statm counts pages, so with 4096-byte pages 100 resident pages give 400.
    return read == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

}  // namespace plk::soak
