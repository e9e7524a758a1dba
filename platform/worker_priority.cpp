#include "platform/worker_priority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace plk {

namespace {
constexpr int WorkerNice = 10;  // nice level of a decode worker; the game thread keeps its own
}

void lowerWorkerPriority() {
    // On Linux a thread id names one thread here; a failure only leaves it as it was.
    const long thread = syscall(SYS_gettid);
    if (thread > 0) setpriority(PRIO_PROCESS, static_cast<id_t>(thread), WorkerNice);
}

}  // namespace plk
