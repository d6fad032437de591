// Resumable routines: C++20 coroutines started on a component.
//
//   Routine Blink(float seconds) { co_await WaitSeconds(seconds); ... }
//   StartRoutine(Blink(0.5f));
//
// A started routine runs at once until its first wait. Waits follow game time, so under a time
// scale of 0 a WaitSeconds never ends. A routine stops (its frame is destroyed, locals run their
// destructors) when it returns, when its owner component is destroyed, when the owner's object is
// deactivated, or on StopRoutine / StopAllRoutines of the owner.
// Awaiting another unstarted Routine runs it as a child on the same owner and waits for it.
//
// Keep a co_await expression free of temporaries other than the awaitable itself (strings,
// lambdas, std::function): g++ 12 destroys such temporaries twice, so whatever a temporary lambda
// captured is released once too often. Build them in a statement of their own first:
//   auto done = [request] { return request->done; };
//   co_await WaitUntil(done);
//   RoutineHandle load = owner->StartRoutine(Load(KeyFor(name), [got](auto a) { ... }));
//   co_await WaitFor(load);
// WaitUntil and WaitWhile refuse a temporary condition at compile time, and a test scans the
// sources for a lambda written inside any co_await expression.
#pragma once

#include "engine/core/Coroutine.h"
#include <functional>
#include <memory>
#include <type_traits>

namespace sky {

class Component;
struct RoutineState;

// An operation finishing some frames later (scene load, asset load, download).
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    virtual bool IsDone() const = 0;
    virtual float Progress() const { return IsDone() ? 1.0f : 0.0f; }
};

enum class WaitKind { NextFrame, Seconds, RealSeconds, EndOfFrame, FixedStep, Until, Routine, Async };

struct WaitCondition {
    WaitKind kind = WaitKind::NextFrame;
    double until = 0;                       // Seconds / RealSeconds: resume at this time
    std::function<bool()> predicate;        // Until
    std::shared_ptr<RoutineState> child;    // Routine
    std::shared_ptr<AsyncOperation> op;     // Async
};

class Routine {
public:
    struct promise_type {
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        RoutineState* state = nullptr;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    ~Routine();

    // Take the coroutine out; the scheduler owns it from then on.
    Handle Release() { auto h = handle_; handle_ = {}; return h; }
    bool Valid() const { return bool(handle_); }

    // co_await on an unstarted routine: run it as a child and wait for it to end.
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<promise_type> parent);
    void await_resume() const noexcept {}

private:
    Handle handle_;
};

// Shared between the scheduler and whoever keeps a RoutineHandle.
struct RoutineState {
    Routine::Handle handle;
    Component* owner = nullptr;  // valid while !finished: owners stop their routines on death
    WaitCondition wait;
    long long suspendFrame = 0;
    bool finished = false;
    bool running = false;        // inside resume(); destruction waits until it returns
    bool stopRequested = false;
    std::weak_ptr<RoutineState> self;
    std::weak_ptr<RoutineState> waiter;  // a parent routine waiting for this one to end
};

using RoutineHandle = std::shared_ptr<RoutineState>;

// Awaitables. Each stores its condition on the awaiting routine's state.
struct WaitAwaiter {
    WaitCondition condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h);
    void await_resume() const noexcept {}
};

WaitAwaiter NextFrame();                        // resumes in the next frame's update
WaitAwaiter WaitSeconds(double seconds);        // game seconds; 0 still waits for the next frame
WaitAwaiter WaitRealSeconds(double seconds);    // unscaled seconds
WaitAwaiter EndOfFrame();                       // after this frame's rendering
WaitAwaiter NextFixedStep();                    // after the next physics step
WaitAwaiter WaitFor(RoutineHandle routine);     // a routine started elsewhere
WaitAwaiter WaitFor(std::shared_ptr<AsyncOperation> op);

namespace detail {
WaitAwaiter Until(std::function<bool()> condition);
WaitAwaiter While(std::function<bool()> condition);
}  // namespace detail

// Resumes once condition() is true (checked each frame). The condition must be a named object
// (copied here), never a temporary: see the note at the top.
template <class F>
WaitAwaiter WaitUntil(F&& condition) {
    static_assert(std::is_lvalue_reference_v<F>,
                  "name the condition first: auto done = [...] { ... }; co_await WaitUntil(done);");
    return detail::Until(std::function<bool()>(condition));
}
template <class F>
WaitAwaiter WaitWhile(F&& condition) {
    static_assert(std::is_lvalue_reference_v<F>,
                  "name the condition first: auto busy = [...] { ... }; co_await WaitWhile(busy);");
    return detail::While(std::function<bool()>(condition));
}
}  // namespace sky
