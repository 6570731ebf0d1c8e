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
// A coroutine that is a member function of a component (or a free one whose first parameter is
// a component, by reference or by pointer) belongs to that component: when the component's
// object is destroyed, every task running the coroutine (as its own or as a child it awaits) is
// stopped, so no coroutine frame ever resumes on a destroyed object. Hiding the component stops
// only the tasks it started.
//
// What is safe, exactly:
// - destroying anything from a task, a child it awaits or a wait condition, the task's own
//   object included. A task stopped while it runs goes no further: a child that returns does
//   not resume the frame awaiting it, a child it would start does not start, and its frames go
//   as soon as control is back with the scheduler. A condition that stops its own task is kept
//   whole until it returns; its answer is then ignored;
// - starting and stopping tasks from anywhere, while tasks are being stopped included;
// - a task nobody owns (Scheduler::start without an owner): it ends when the engine goes, after
//   every object's hooks and before any object's memory is freed. It must not outlive, by a
//   raw pointer or reference, anything that goes earlier; name such things by Ref<T>.
// A free coroutine whose component comes second, or inside a struct, is not recognised: pass
// the component first, or make the coroutine a member.
//
// GCC 12 destroys temporaries inside a co_await operand twice, so under GCC a wait condition
// must be trivially destructible (capture pointers and references, not strings or shared
// pointers); the build refuses any other.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace bs::engine {

class Component;
class Scheduler;
struct TaskEntry;

namespace detail {
// The component a coroutine frame being made belongs to, handed from the frame's allocation
// to its promise (GCC passes the object to the allocation but not to the promise).
const Component*& pendingFrameOwner();

// A reference to a class known only by name cannot be a component we could name here.
template <class T>
constexpr bool isComponent() {
    if constexpr (!requires { sizeof(T); })
        return false;
    else
        return std::is_base_of_v<Component, std::remove_cv_t<T>>;
}

// A coroutine's first argument (the object of a member coroutine, or a free coroutine's first
// parameter), when it is a component or a pointer to one.
template <class First>
const Component* componentOf(First& first) {
    using Plain = std::remove_cv_t<First>;
    if constexpr (std::is_pointer_v<Plain>) {
        if constexpr (isComponent<std::remove_pointer_t<Plain>>())
            return first ? static_cast<const Component*>(first) : nullptr;
        else
            return nullptr;
    } else if constexpr (isComponent<Plain>()) {
        return static_cast<const Component*>(&first);
    } else {
        return nullptr;
    }
}
}  // namespace detail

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
        promise_type* parent = nullptr;    // the frame awaiting this one
        promise_type* awaiting = nullptr;  // the child frame this one awaits
        const Component* owner = nullptr;  // the component whose member coroutine this is
        std::exception_ptr error;
        bool finished = false;

        promise_type() : owner(std::exchange(detail::pendingFrameOwner(), nullptr)) {}
        template <class First, class... Rest>
        promise_type(First& first, Rest&...) : owner(std::exchange(detail::pendingFrameOwner(), nullptr)) {
            if (const Component* c = detail::componentOf(first)) owner = c;
        }
        // Always inlined, so that GCC sees the global allocation and deallocation pair
        // (it takes an allocation with arguments for a placement form otherwise).
        template <class... A>
        [[gnu::always_inline]] static void* operator new(std::size_t size, A&... args) {
            if constexpr (sizeof...(A) > 0)
                detail::pendingFrameOwner() = [](auto& first, auto&...) { return detail::componentOf(first); }(args...);
            else
                detail::pendingFrameOwner() = nullptr;
            return ::operator new(size);
        }
        [[gnu::always_inline]] static void operator delete(void* frame, std::size_t /*size*/) {
            ::operator delete(frame);
        }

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
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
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
    const Component* owner = nullptr;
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

// Waits until the condition holds; it is checked once per frame. The condition is held by
// value in the awaiter and handed to the scheduler when the wait starts.
template <class Condition>
struct WaitUntil {
#if defined(__GNUC__) && !defined(__clang__)
    static_assert(std::is_trivially_destructible_v<Condition>,
                  "GCC destroys co_await temporaries twice: a wait condition must be trivially destructible "
                  "(capture pointers or references, not strings or shared pointers)");
#endif
    Condition condition;
    bool await_ready() const { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) noexcept;
    void await_resume() const noexcept {}
};
template <class Condition>
WaitUntil(Condition) -> WaitUntil<Condition>;

// Waits while the condition holds.
template <class Condition>
auto WaitWhile(Condition condition) {
    return WaitUntil{[condition] { return !condition(); }};
}

// Awaiting a handle waits until that separately started task has ended or was stopped.
inline auto WaitFor(TaskHandle handle) {
    return WaitUntil{[handle] { return !handle.running(); }};
}

class Clock;

class Scheduler {
public:
    explicit Scheduler(const Clock& clock) : clock_(clock) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs the task at once to its first wait; `owner` ties it to a component (may be null).
    TaskHandle start(Task task, const Component* owner = nullptr);
    void stop(std::uint64_t id);
    // Stops the tasks started by `owner` (it was disabled).
    void stopAllOwnedBy(const Component* owner);
    // Stops the tasks started by `owner` and every task running one of its member coroutines,
    // whoever started it (it is being destroyed).
    void stopAllRunning(const Component* owner);
    bool running(std::uint64_t id) const;
    std::size_t count() const;
    // Stops every task and refuses new ones: the engine is going. Every coroutine frame is
    // destroyed here, while the objects its locals may name still exist.
    void close();

    // Resumes every task whose wait has ended, in start order.
    void tick();

    const Clock& clock() const { return clock_; }
    static Scheduler* current();
    static void setCurrent(Scheduler* scheduler);

    void suspendOn(TaskEntry* entry, WaitState::Kind kind, double deadline, std::function<bool()> condition);

private:
    TaskEntry* find(std::uint64_t id) const;
    void resume(TaskEntry& entry);
    void stopEntry(TaskEntry& entry);
    void destroyEntry(TaskEntry& entry);
    void compact();
    void stopWhere(const Component* owner, bool awaited);
    static bool runs(const TaskEntry& entry, const Component* owner);
    static std::string describe(const TaskEntry& entry);

    const Clock& clock_;
    std::vector<std::unique_ptr<TaskEntry>> entries_;
    std::uint64_t nextId_ = 1;
    bool ticking_ = false;
    bool closing_ = false;
};

// ---- inline template parts ----

inline std::coroutine_handle<> Task::ChildAwaiter::await_suspend(Handle parent) noexcept {
    TaskEntry* entry = parent.promise().entry;
    // A task stopped while it ran (its object went) starts no child; it ends here.
    if (entry && entry->stopped) return std::noop_coroutine();
    child.promise().entry = entry;
    child.promise().continuation = parent;
    child.promise().parent = &parent.promise();
    parent.promise().awaiting = &child.promise();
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

template <class Condition>
template <class P>
void WaitUntil<Condition>::await_suspend(std::coroutine_handle<P> h) noexcept {
    Scheduler::current()->suspendOn(h.promise().entry, WaitState::Kind::Condition, 0,
                                    std::function<bool()>(condition));
}

}  // namespace bs::engine
