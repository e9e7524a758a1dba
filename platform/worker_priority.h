// The decode workers run behind the game: below the game thread, so that on a machine
// with few cores the frames never wait for a decode to give up the processor.
#pragma once

namespace plk {

// Lowers the calling thread's scheduling priority (nice 10, this thread only). Called
// by each decode worker when it starts.
void lowerWorkerPriority();

}  // namespace plk
