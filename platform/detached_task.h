// Runs a decode behind the game's back on a thread of its own, for the services that
// decode ahead (the pictures, the sounds).
#pragma once
#include <future>
#include <memory>
#include <system_error>
#include <thread>

namespace plk {

// Starts the task on a detached thread; false when no thread can be had, the task then
// not run (the caller runs it itself). Not std::async: where its thread cannot be made,
// some libraries' async waits in its own clean-up for the result that thread would have
// given, for ever.
template <class Result>
bool startDetachedTask(const std::shared_ptr<std::packaged_task<Result()>>& task) {
    try {
        std::thread([task] { (*task)(); }).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

}  // namespace plk
