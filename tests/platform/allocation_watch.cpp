#include "allocation_watch.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace plk::test {
namespace {
std::atomic<bool> watching{false};
std::atomic<std::size_t> largestBlock{0};
}  // namespace

void startAllocationWatch() {
    largestBlock = 0;
    watching = true;
}

std::size_t stopAllocationWatch() {
    watching = false;
    return largestBlock;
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
