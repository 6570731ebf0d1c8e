// The frame-task scheduler: start order, waits, stopping and ownership.
#include "engine/task.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/clock.h"
#include "engine/log.h"
#include "engine/object.h"

namespace bs::engine {

// Drives coroutines as frame tasks: start wraps a root coroutine in an entry and resumes it, an
// awaiter records what it waits for through suspendOn, and tick resumes the entry's innermost
// frame once that wait is met. Stopping a suspended task destroys its frames at once, while a
// running one is torn down when control returns to resume. The emptied entry stays listed until
// the outermost tick compacts, so a loop over the list keeps its place. The thread-local slot
// carries an owner from a frame's allocation to its promise.
const Component*& detail::pendingFrameOwner() {
    thread_local const Component* pending = nullptr;
    return pending;
}

namespace {
Scheduler* gCurrent = nullptr;
// Frame times summed in binary floating point drift by a few ulps; a deadline counts as met
// within this slack so that ten frames of 0.1 s end a 1 s wait.
constexpr double kTimeSlack = 1e-9;
}

std::coroutine_handle<> Task::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    p.finished = true;
    if (p.parent) p.parent->awaiting = nullptr;
    // A task stopped while this child ran (its object went) goes no further: the frame
    // awaiting this one may belong to what was destroyed. The scheduler destroys the frames
    // once the resume returns.
    if (p.entry && p.entry->stopped) return std::noop_coroutine();
    if (p.continuation) {
        if (p.entry) p.entry->leaf = p.continuation;
        return p.continuation;
    }
    if (p.entry) p.entry->finished = true;
    return std::noop_coroutine();
}

void TaskHandle::stop() {
    if (scheduler_) scheduler_->stop(id_);
}

bool TaskHandle::running() const { return scheduler_ && scheduler_->running(id_); }

Scheduler::~Scheduler() {
    close();
    if (gCurrent == this) gCurrent = nullptr;
}

void Scheduler::close() {
    // By index: a frame's locals may stop or (refused now) start tasks as they go.
    closing_ = true;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        TaskEntry& e = *entries_[i];
        e.stopped = true;
        if (!e.running) destroyEntry(e);
    }
}

Scheduler* Scheduler::current() { return gCurrent; }
void Scheduler::setCurrent(Scheduler* scheduler) { gCurrent = scheduler; }

TaskHandle Scheduler::start(Task task, const Component* owner) {
    if (!task.valid() || closing_) return {};
    auto entry = std::make_unique<TaskEntry>();
    entry->id = nextId_++;
    entry->owner = owner;
    entry->root = std::move(task);
    Task::Handle h = entry->root.handle();
    // Must be set before the first resume, since awaiters reach the entry through the promise and
    // suspendOn ignores a null one.
    h.promise().entry = entry.get();
    entry->leaf = h;
    TaskEntry& ref = *entry;
    entries_.push_back(std::move(entry));
    resume(ref);
    return TaskHandle(this, ref.id);
}

TaskEntry* Scheduler::find(std::uint64_t id) const {
    // Entries are kept in id order, so a binary search finds one.
    auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                               [](const std::unique_ptr<TaskEntry>& e, std::uint64_t v) { return e->id < v; });
    if (it == entries_.end() || (*it)->id != id) return nullptr;
    return it->get();
}

bool Scheduler::running(std::uint64_t id) const {
    const TaskEntry* e = find(id);
    return e && !e->stopped && !e->finished;
}

std::size_t Scheduler::count() const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [](const auto& e) {
        return !e->stopped && !e->finished;
    }));
}

void Scheduler::stop(std::uint64_t id) {
    if (TaskEntry* e = find(id)) stopEntry(*e);
}

void Scheduler::stopEntry(TaskEntry& e) {
    if (e.stopped || e.finished) return;
    // Marked before the frames are destroyed, so a destructor that stops this same task returns
    // early.
    e.stopped = true;
    // A running task is stopped at its next wait (it may be stopping itself).
    if (!e.running) destroyEntry(e);
}

bool Scheduler::runs(const TaskEntry& e, const Component* owner) {
    if (e.owner == owner) return true;
    const Task::Handle root = e.root.handle();
    // Follows the chain of awaited children from the root: if A's coroutine awaits one of B's, the
    // task counts as running for B even though A started it.
    for (const Task::promise_type* p = root ? &root.promise() : nullptr; p; p = p->awaiting)
        if (p->owner == owner) return true;
    return false;
}

void Scheduler::stopAllOwnedBy(const Component* owner) { stopWhere(owner, false); }

void Scheduler::stopAllRunning(const Component* owner) { stopWhere(owner, true); }

void Scheduler::stopWhere(const Component* owner, bool awaited) {
    if (!owner) return;
    // By index and re-reading the size: stopping runs the destructors of a task's locals,
    // which may start or stop other tasks.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        TaskEntry& e = *entries_[i];
        if (!e.stopped && !e.finished && (e.owner == owner || (awaited && runs(e, owner)))) stopEntry(e);
    }
}

void Scheduler::destroyEntry(TaskEntry& entry) {
    entry.leaf = {};
    entry.wait = {};
    // Moving the root out first leaves the entry empty while the destructors of the task's locals
    // run.
    Task dead = std::move(entry.root);  // destroys the coroutine frames, children included
}

std::string Scheduler::describe(const TaskEntry& e) {
    const GameObject* g = e.owner ? e.owner->gameObject() : nullptr;
    return g ? "a frame task of \"" + g->name + "\"" : std::string("a frame task");
}

void Scheduler::suspendOn(TaskEntry* entry, WaitState::Kind kind, double value, std::function<bool()> condition) {
    if (!entry) return;
    entry->wait.kind = kind;
    // Tick compares this with the current frame, so a wait begun in frame 7 is first checked in
    // frame 8, even for zero seconds.
    entry->wait.suspendedFrame = clock_.frameCount();
    entry->wait.condition = std::move(condition);
    if (kind == WaitState::Kind::GameTime)
        entry->wait.deadline = clock_.time() + value;
    else if (kind == WaitState::Kind::RealTime)
        entry->wait.deadline = clock_.realTime() + value;
}

void Scheduler::resume(TaskEntry& entry) {
    Scheduler* previous = gCurrent;
    // Saved and restored because a running task may start another, which nests a second resume
    // inside this one.
    gCurrent = this;
    entry.wait.kind = WaitState::Kind::None;
    entry.running = true;
    entry.leaf.resume();
    entry.running = false;
    gCurrent = previous;
    if (entry.finished || entry.stopped) {
        // An error in a child is rethrown into its parent by await_resume, so only one that
        // escaped the root is left to log here.
        Task::Handle root = entry.root.handle();
        if (root && root.promise().error)
            DebugLog::write(describe(entry) + " ended by " + DebugLog::describe(root.promise().error));
        destroyEntry(entry);
    }
}

void Scheduler::tick() {
    const bool outer = !ticking_;
    ticking_ = true;
    const std::int64_t frame = clock_.frameCount();
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        TaskEntry& e = *entries_[i];
        if (e.stopped || e.finished || e.running || !e.leaf) continue;
        const WaitState& w = e.wait;
        if (w.suspendedFrame >= frame) continue;
        bool ready = false;
        switch (w.kind) {
            case WaitState::Kind::None:
            case WaitState::Kind::Frame: ready = true; break;
            case WaitState::Kind::GameTime: ready = clock_.time() >= w.deadline - kTimeSlack; break;
            case WaitState::Kind::RealTime: ready = clock_.realTime() >= w.deadline - kTimeSlack; break;
            case WaitState::Kind::Condition:
                // Held as running while the condition is checked: a condition that stops its
                // own task (destroying its object) must not have itself destroyed under it.
                e.running = true;
                try {
                    ready = !w.condition || w.condition();
                } catch (...) {
                    DebugLog::write("the wait condition of " + describe(e) + " threw " +
                                    DebugLog::describe(std::current_exception()) + "; the task is stopped");
                    e.stopped = true;
                }
                e.running = false;
                if (e.stopped) {
                    destroyEntry(e);
                    continue;
                }
                break;
        }
        if (ready && !e.stopped) resume(e);
    }
    if (outer) {
        ticking_ = false;
        compact();
    }
}

void Scheduler::compact() {
    // Removal keeps the order of the remaining ids, which the binary search in find relies on.
    std::erase_if(entries_, [](const std::unique_ptr<TaskEntry>& e) { return e->stopped || e->finished; });
}

}  // namespace bs::engine
