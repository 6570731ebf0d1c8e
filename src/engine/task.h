// Frame tasks: C++20 coroutines that resume on the main thread on a later frame.
//
//   Task blink(GameObject* o) {
//       while (true) { co_await WaitSeconds{0.5}; o->setActive(!o->activeSelf()); }
//   }
//   startTask(blink(obj));   // a Component method; the task ends with its component
//
// A started task runs at once up to its first wait. Waits: NextFrame, WaitSeconds (game time),
// WaitRealSeconds, WaitUntil / WaitWhile (a condition checked once per frame), another Task
// (runs inline as a child, its waits are the parent's), or a TaskHandle (a separately started
// task, awaited until it has ended). A wait never ends in the frame in which it started, and a
// deadline is fixed when the wait starts. Tasks resume in the order in which they were started.
//
// GCC 12 destroys temporaries inside a co_await operand twice. A condition whose lambda
// captures anything with a destructor (a string, a shared pointer) must be made a named
// local first:  WaitUntil ready{[name] { return ...; }};  co_await ready;
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace bs::engine {

class Scheduler;
struct TaskEntry;

class [[nodiscard]] Task {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        TaskEntry* entry = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr error;
        bool finished = false;

        Task get_return_object() { return Task(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };

    Task() = default;
    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool finished() const { return !handle_ || handle_.promise().finished; }

    // Awaiting a Task runs it as a child of the awaiting task.
    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.promise().finished; }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept;
        void await_resume();
    };
    ChildAwaiter operator co_await() && noexcept { return ChildAwaiter{handle_}; }
    ChildAwaiter operator co_await() & noexcept { return ChildAwaiter{handle_}; }

    Handle release() { return std::exchange(handle_, {}); }
    Handle handle() const { return handle_; }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// What a suspended task is waiting for.
struct WaitState {
    enum class Kind { None, Frame, GameTime, RealTime, Condition };
    Kind kind = Kind::None;
    double deadline = 0;
    std::function<bool()> condition;
    std::int64_t suspendedFrame = 0;
};

// A started task: the root coroutine and the innermost child that is currently waiting.
struct TaskEntry {
    std::uint64_t id = 0;
    Task root;
    std::coroutine_handle<> leaf;
    WaitState wait;
    const void* owner = nullptr;
    bool stopped = false;
    bool finished = false;
    bool running = false;
};

// A reference to a started task; stopping through it is safe at any time, any number of times.
class TaskHandle {
public:
    TaskHandle() = default;
    TaskHandle(Scheduler* scheduler, std::uint64_t id) : scheduler_(scheduler), id_(id) {}
    void stop();
    bool running() const;
    bool valid() const { return scheduler_ != nullptr; }
    std::uint64_t id() const { return id_; }

private:
    Scheduler* scheduler_ = nullptr;
    std::uint64_t id_ = 0;
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) noexcept;
    void await_resume() const noexcept {}
};

struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) noexcept;
    void await_resume() const noexcept {}
};

struct WaitRealSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) noexcept;
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) noexcept;
    void await_resume() const noexcept {}
};

// Waits while the condition holds.
WaitUntil WaitWhile(std::function<bool()> condition);

// Awaiting a handle waits until that separately started task has ended or was stopped.
WaitUntil WaitFor(TaskHandle handle);

class Clock;

class Scheduler {
public:
    explicit Scheduler(const Clock& clock) : clock_(clock) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs the task at once to its first wait; `owner` ties it to an object (may be null).
    TaskHandle start(Task task, const void* owner = nullptr);
    void stop(std::uint64_t id);
    void stopAllOwnedBy(const void* owner);
    bool running(std::uint64_t id) const;
    std::size_t count() const;

    // Resumes every task whose wait has ended, in start order.
    void tick();

    const Clock& clock() const { return clock_; }
    static Scheduler* current();
    static void setCurrent(Scheduler* scheduler);

    void suspendOn(TaskEntry* entry, WaitState::Kind kind, double deadline, std::function<bool()> condition);

private:
    TaskEntry* find(std::uint64_t id) const;
    void resume(TaskEntry& entry);
    void destroyEntry(TaskEntry& entry);
    void compact();

    const Clock& clock_;
    std::vector<std::unique_ptr<TaskEntry>> entries_;
    std::uint64_t nextId_ = 1;
    bool ticking_ = false;
};

// ---- inline template parts ----

template <class P>
std::coroutine_handle<> Task::ChildAwaiter::await_suspend(std::coroutine_handle<P> parent) noexcept {
    TaskEntry* entry = parent.promise().entry;
    child.promise().entry = entry;
    child.promise().continuation = parent;
    if (entry) entry->leaf = child;
    return child;
}

inline void Task::ChildAwaiter::await_resume() {
    if (child && child.promise().error) std::rethrow_exception(child.promise().error);
}

template <class P>
void NextFrame::await_suspend(std::coroutine_handle<P> h) noexcept {
    Scheduler::current()->suspendOn(h.promise().entry, WaitState::Kind::Frame, 0, {});
}

template <class P>
void WaitSeconds::await_suspend(std::coroutine_handle<P> h) noexcept {
    Scheduler::current()->suspendOn(h.promise().entry, WaitState::Kind::GameTime, seconds, {});
}

template <class P>
void WaitRealSeconds::await_suspend(std::coroutine_handle<P> h) noexcept {
    Scheduler::current()->suspendOn(h.promise().entry, WaitState::Kind::RealTime, seconds, {});
}

template <class P>
void WaitUntil::await_suspend(std::coroutine_handle<P> h) noexcept {
    Scheduler::current()->suspendOn(h.promise().entry, WaitState::Kind::Condition, 0, std::move(condition));
}

}  // namespace bs::engine
