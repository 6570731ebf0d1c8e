// Signals: callbacks tied to the object that receives them.
//
//   Signal<int> rolled;
//   rolled.connect(this, [this](int total) { show(total); });   // ends with this component
//   ScopedConnection c = scenes.onActiveSceneChanged(...);       // ends with `c`
//   ScopedConnection d = rolled.connectUnbound(...);              // ends with `d` (or the signal)
//
// A connection ends when its receiver (a component or a game object, or any life token) is
// destroyed, when it is disconnected, or when the signal goes; a signal never calls into a
// dead receiver, so a handler may capture `this` of its receiver freely. Objects being torn
// down count as gone already. Emitting is re-entrant: a handler may connect, disconnect or
// emit again; handlers connected during an emission are first called by the next one.
// A handler that throws is logged (one line per failure, with its receiver's name and how many
// times that handler has thrown) and stays connected: one bad moment never leaves a button
// without its listener. The other handlers still run.
// Copying a signal (cloning a template) does not copy its connections: they belong to the
// receivers of the original.
//
// What is safe: a bound handler (`connect(receiver, …)`) may capture its receiver and anything
// that lives as long. An unbound one (`connectUnbound`) is never cut off by anyone's teardown,
// so it must not capture a component, a game object or anything else that may go before the
// signal or the connection's handle: keep the handle (a ScopedConnection in the capturing
// object) or bind the handler instead.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/object.h"

namespace bs::engine {

namespace detail {
// Who receives a slot's calls, and how to tell that it has gone.
struct Receiver {
    bool bound = false;                // false: lives until disconnected or the signal goes
    const GameObject* object = nullptr;  // for the name in the log and the teardown check
    std::weak_ptr<void> life;
    std::string label;

    bool alive() const {
        if (!bound) return true;
        if (life.expired()) return false;
        return !object || !object->destroyed();
    }
    std::string name() const {
        if (object && !life.expired()) return object->name;
        return label.empty() ? std::string("a callback") : label;
    }
};

struct SlotBase {
    bool connected = true;
    int failures = 0;  // how many times the handler has thrown
    Receiver receiver;
    bool live() const { return connected && receiver.alive(); }
};

// Logs an exception that a handler of `receiver` let out, its `failures`th.
void reportCallbackError(const std::string& receiver, int failures, std::exception_ptr error);
}  // namespace detail

// A handle on one connection; disconnecting is safe at any time, any number of times.
class Connection {
public:
    Connection() = default;
    explicit Connection(std::weak_ptr<detail::SlotBase> slot) : slot_(std::move(slot)) {}
    void disconnect() {
        if (auto s = slot_.lock()) s->connected = false;
        slot_.reset();
    }
    bool connected() const {
        auto s = slot_.lock();
        return s && s->live();
    }

private:
    std::weak_ptr<detail::SlotBase> slot_;
};

// A connection that ends when this handle goes (listener tokens).
class ScopedConnection {
public:
    ScopedConnection() = default;
    ScopedConnection(Connection c) : c_(std::move(c)) {}  // NOLINT: implicit by design
    ScopedConnection(ScopedConnection&& o) noexcept : c_(std::exchange(o.c_, {})) {}
    ScopedConnection& operator=(ScopedConnection&& o) noexcept {
        if (this != &o) {
            c_.disconnect();
            c_ = std::exchange(o.c_, {});
        }
        return *this;
    }
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;
    ~ScopedConnection() { c_.disconnect(); }
    void disconnect() { c_.disconnect(); }
    bool connected() const { return c_.connected(); }
    Connection release() { return std::exchange(c_, {}); }

private:
    Connection c_;
};

template <class... Args>
class Signal {
public:
    using Handler = std::function<void(Args...)>;

    Signal() = default;
    // Connections stay with the original's receivers.
    Signal(const Signal&) : Signal() {}
    Signal& operator=(const Signal&) { return *this; }
    Signal(Signal&&) = delete;
    Signal& operator=(Signal&&) = delete;
    ~Signal() {
        disconnectAll();
        state_->gone = true;
    }

    // Ends when the receiving component's object is destroyed.
    Connection connect(const Component* receiver, Handler handler) {
        return connect(receiver ? receiver->gameObject() : nullptr, std::move(handler));
    }
    // Ends when the receiving object is destroyed.
    Connection connect(const GameObject* receiver, Handler handler) {
        detail::Receiver r;
        r.bound = true;
        r.object = receiver;
        if (receiver) r.life = receiver->aliveToken();
        return add(std::move(r), std::move(handler));
    }
    // Ends when the last owner of `life` lets go; `label` names the receiver in the log.
    Connection connect(std::weak_ptr<void> life, Handler handler, std::string label = {}) {
        detail::Receiver r;
        r.bound = true;
        r.life = std::move(life);
        r.label = std::move(label);
        return add(std::move(r), std::move(handler));
    }
    // Unbound: lives until disconnected or the signal goes. It must not capture an object,
    // a component or anything else that may go first, unless the returned connection (or a
    // ScopedConnection made of it) goes with that thing.
    Connection connectUnbound(Handler handler) { return add(detail::Receiver{}, std::move(handler)); }

    // Calls every live handler in connection order. The signal may go during the call (a
    // handler destroying the signal's own object): the emission then simply ends.
    void emit(Args... args) const {
        std::shared_ptr<State> st = state_;
        ++st->depth;
        const std::size_t n = st->slots.size();
        for (std::size_t i = 0; i < n && !st->gone; ++i) {
            std::shared_ptr<Slot> s = st->slots[i];  // stays alive if a handler disconnects it
            if (!s->connected) continue;
            if (!s->receiver.alive()) {
                s->connected = false;
                continue;
            }
            try {
                s->handler(args...);
            } catch (...) {
                detail::reportCallbackError(s->receiver.name(), ++s->failures, std::current_exception());
            }
        }
        if (--st->depth == 0) st->prune();
    }
    void operator()(Args... args) const { emit(std::forward<Args>(args)...); }

    void disconnectAll() {
        for (auto& s : state_->slots) s->connected = false;
        if (state_->depth == 0) state_->slots.clear();
    }
    // Connections whose receivers are still there.
    std::size_t size() const {
        std::size_t live = 0;
        for (const auto& s : state_->slots)
            if (s->connected && s->receiver.alive()) ++live;
        return live;
    }
    bool empty() const { return size() == 0; }

private:
    struct Slot : detail::SlotBase {
        Handler handler;
    };
    struct State {
        std::vector<std::shared_ptr<Slot>> slots;
        int depth = 0;
        bool gone = false;
        void prune() {
            std::erase_if(slots, [](const std::shared_ptr<Slot>& s) { return !s->connected || !s->receiver.alive(); });
        }
    };

    Connection add(detail::Receiver receiver, Handler handler) {
        if (state_->depth == 0) state_->prune();
        auto s = std::make_shared<Slot>();
        s->handler = std::move(handler);
        s->receiver = std::move(receiver);
        state_->slots.push_back(s);
        return Connection(s);
    }

    // Shared with emissions in progress, so that the signal may go while one runs.
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace bs::engine
