// The main thread's inbox: work that other threads hand to the frame loop, and the count of
// request-reply I/O in flight that a simulated clock waits for.
//
// Back ends take a Delivery from the engine that asks (on the main thread, when the work is
// handed out) and post through it from their own threads. A Delivery outlives its engine
// safely: posting after the engine has gone does nothing.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace bs::engine {

// Work handed to the main thread by other threads; drained once per frame. A piece of work
// that throws is logged and the rest still runs.
class MainThreadQueue {
public:
    MainThreadQueue();
    void post(std::function<void()> work);
    void drain();
    std::size_t pending() const;
    // Blocks until at least `count` pieces of work are waiting or `maxSeconds` of real time
    // have passed (for tests and tools that wait on another thread's answer).
    bool waitForWork(std::size_t count, double maxSeconds) const;

    // A handle for other threads: posting through it after the queue has gone does nothing.
    class Poster {
    public:
        Poster() = default;
        // False when the queue has gone; the work is then dropped.
        bool post(std::function<void()> work) const;
        bool expired() const { return state_.expired(); }

    private:
        friend class MainThreadQueue;
        struct State;
        std::weak_ptr<State> state_;
    };
    Poster poster() const;

private:
    std::shared_ptr<Poster::State> state_;
};

// Counts request-reply I/O in flight, so a simulated clock can wait for the replies instead of
// racing past their time-outs.
class IoGate {
public:
    IoGate();
    void begin();
    // Call after the result has been posted to the main thread.
    void end();
    int pending() const;
    // Blocks until nothing is in flight or `maxSeconds` of real time have passed.
    bool waitIdle(double maxSeconds);

    // One piece of I/O in flight, counted from its making to end() or its destruction.
    class Ticket {
    public:
        Ticket() = default;
        Ticket(Ticket&& o) noexcept : state_(std::move(o.state_)) {}
        Ticket& operator=(Ticket&& o) noexcept;
        Ticket(const Ticket&) = delete;
        Ticket& operator=(const Ticket&) = delete;
        ~Ticket() { end(); }
        void end();

    private:
        friend class IoGate;
        struct State;
        std::weak_ptr<State> state_;
    };
    Ticket ticket();

private:
    std::shared_ptr<Ticket::State> state_;
};

// Where a back end delivers the results of work asked for on the main thread.
struct Delivery {
    MainThreadQueue::Poster queue;
    IoGate* gate = nullptr;  // main thread only: for taking tickets when the work is handed out

    bool post(std::function<void()> work) const { return queue.post(std::move(work)); }
    IoGate::Ticket ticket() const { return gate ? gate->ticket() : IoGate::Ticket{}; }
};

}  // namespace bs::engine
