#include "allocation_watch.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>

namespace plk::test {
namespace {

std::atomic<bool> watching{false};
std::atomic<std::size_t> largestBlock{0};
std::size_t peakAtStart = 0;

// VmPeak from /proc/self/status, in bytes; 0 where there is none.
std::size_t peakAddressSpace() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmPeak:") {
            std::size_t kib = 0;
            status >> kib;
            return kib * 1024;
        }
        status.ignore(4096, '\n');
    }
    return 0;
}

}  // namespace

void startAllocationWatch() {
    peakAtStart = peakAddressSpace();
    largestBlock = 0;
    watching = true;
}

std::size_t stopAllocationWatch() {
    watching = false;
    const std::size_t peak = peakAddressSpace();
    return std::max<std::size_t>(largestBlock, peak > peakAtStart ? peak - peakAtStart : 0);
}

}  // namespace plk::test

// The replaced allocation functions: the array and sized forms of the standard
// library forward to these two.
void* operator new(std::size_t bytes) {
    if (plk::test::watching) {
        std::size_t seen = plk::test::largestBlock;
        while (bytes > seen && !plk::test::largestBlock.compare_exchange_weak(seen, bytes)) {
        }
    }
    if (void* block = std::malloc(bytes != 0 ? bytes : 1)) return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
