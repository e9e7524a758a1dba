// Threads in the page: the game's page runs on one thread (threads in a browser need
// cross-origin isolation, which a plain static host cannot give). Where the platform
// would hand a job to a worker (decoding the pictures and the sounds ahead), the job
// runs to its end at once, on the page's thread, as a worker that was done before its
// result was asked for.
#include <pthread.h>

#include <cstdint>

namespace {

std::uintptr_t threadsRun = 0;  // jobs run so far; each one's id is its number

}  // namespace

// Replaces the C library's stand-in, which fails every thread (and so std::async).
int pthread_create(pthread_t* thread, const pthread_attr_t* /*attributes*/, void* (*start)(void*), void* argument) {
    *thread = reinterpret_cast<pthread_t>(++threadsRun);
    start(argument);
    return 0;
}

// A job that ran at once is over: joining it gives at once.
int pthread_join(pthread_t /*thread*/, void** result) {
    if (result != nullptr) *result = nullptr;
    return 0;
}

int pthread_detach(pthread_t /*thread*/) { return 0; }
