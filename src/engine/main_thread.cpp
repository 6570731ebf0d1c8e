// The main thread's queue and the in-flight I/O count, shared with other threads by weak handles.
#include "engine/main_thread.h"

#include <chrono>
#include <exception>

#include "engine/log.h"

namespace bs::engine {

// Keeps two shared states, a queue of callables and a count of I/O in flight, each with a mutex
// and a condition variable for waiters. The queue and the gate own their state by shared_ptr;
// Poster and Ticket hold weak_ptrs and do nothing once the owner is gone. Work added from other
// threads runs when drain() is called. Posting a result before ending its ticket means that an
// idle gate finds the result already queued.
struct MainThreadQueue::Poster::State {
    mutable std::mutex mutex;
    mutable std::condition_variable posted;
    std::vector<std::function<void()>> queue;

    void add(std::function<void()> work) {
        {
            std::lock_guard lock(mutex);
            queue.push_back(std::move(work));
        }
        posted.notify_all();
    }
};

MainThreadQueue::MainThreadQueue() : state_(std::make_shared<Poster::State>()) {}

void MainThreadQueue::post(std::function<void()> work) { state_->add(std::move(work)); }

bool MainThreadQueue::Poster::post(std::function<void()> work) const {
    // Holding the locked pointer keeps the state alive through add(), even if the queue is
    // destroyed meanwhile.
    auto state = state_.lock();
    if (!state) return false;
    state->add(std::move(work));
    return true;
}

bool MainThreadQueue::waitForWork(std::size_t count, double maxSeconds) const {
    std::unique_lock lock(state_->mutex);
    return state_->posted.wait_for(lock, std::chrono::duration<double>(maxSeconds),
                                   [&] { return state_->queue.size() >= count; });
}

MainThreadQueue::Poster MainThreadQueue::poster() const {
    Poster p;
    p.state_ = state_;
    return p;
}

void MainThreadQueue::drain() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(state_->mutex);
        // Work runs outside the lock, so it may post more; that waits for the next drain().
        work.swap(state_->queue);
    }
    for (auto& w : work) {
        try {
            w();
        } catch (...) {
            DebugLog::write("work posted to the main thread threw " + DebugLog::describe(std::current_exception()));
        }
    }
}

std::size_t MainThreadQueue::pending() const {
    std::lock_guard lock(state_->mutex);
    return state_->queue.size();
}

struct IoGate::Ticket::State {
    std::atomic<int> pending{0};
    std::mutex mutex;
    std::condition_variable idle;

    void end() {
        {
            // Lowering the count under the lock keeps waitIdle() from missing the wake-up between
            // its check and its sleep.
            std::lock_guard lock(mutex);
            --pending;
        }
        idle.notify_all();
    }
};

IoGate::IoGate() : state_(std::make_shared<Ticket::State>()) {}

// Needs no lock or notification, since a rising count cannot satisfy a waiter.
void IoGate::begin() { ++state_->pending; }
void IoGate::end() { state_->end(); }
int IoGate::pending() const { return state_->pending.load(); }

bool IoGate::waitIdle(double maxSeconds) {
    std::unique_lock lock(state_->mutex);
    return state_->idle.wait_for(lock, std::chrono::duration<double>(maxSeconds),
                                 [&] { return state_->pending.load() <= 0; });
}

IoGate::Ticket IoGate::ticket() {
    ++state_->pending;
    Ticket t;
    t.state_ = state_;
    return t;
}

IoGate::Ticket& IoGate::Ticket::operator=(Ticket&& o) noexcept {
    if (this != &o) {
        // Ends the ticket held so far, or its count would never come down.
        end();
        state_ = std::move(o.state_);
    }
    return *this;
}

void IoGate::Ticket::end() {
    if (auto state = state_.lock()) state->end();
    state_.reset();
}

}  // namespace bs::engine
