/*
 * Connects coroutines to the scheduler: co_await stores a WaitCondition on the awaiting routine's
 * RoutineState, where the resuming side finds it. A Routine destroys its coroutine frame only
 * while it still holds it; Release passes that duty on. Timed waits become absolute times when the
 * awaitable is made, so a current World must exist by then.
 */
#include "engine/core/Routine.h"

#include <exception>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace sky {

void Routine::promise_type::unhandled_exception() {
    try {
        // Rethrowing the exception in flight is how its type is found. Since it is swallowed here,
        // the routine goes on to its final suspend and the code that resumed it sees no exception.
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Routine stopped by an exception: ") + e.what());
    } catch (...) {
        Log::Error("Routine stopped by an unknown exception");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

bool Routine::await_suspend(std::coroutine_handle<promise_type> parent) {
    RoutineState* parentState = parent.promise().state;
    if (!parentState || !parentState->owner || !handle_) return false;
    RoutineHandle child = parentState->owner->world().StartChild(*parentState->owner, Release());
    // Returning false resumes the parent at once, without leaving a wait condition on it.
    if (!child || child->finished) return false;  // ran to its end at once: carry on
    parentState->wait = WaitCondition{WaitKind::Routine, 0, {}, child, {}};
    child->waiter = parentState->self;
    return true;
}

void WaitAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
    RoutineState* state = h.promise().state;
    if (!state) return;
    state->wait = std::move(condition);
}

namespace {
World& W() { return *World::Current(); }
}  // namespace

WaitAwaiter NextFrame() { return {WaitCondition{WaitKind::NextFrame}}; }
WaitAwaiter WaitSeconds(double seconds) {
    // The end time is fixed here: at game time 10, a wait of 2 seconds stores 12.
    return {WaitCondition{WaitKind::Seconds, W().GetTime().time + seconds}};
}
WaitAwaiter WaitRealSeconds(double seconds) {
    return {WaitCondition{WaitKind::RealSeconds, W().GetTime().unscaledTime + seconds}};
}
WaitAwaiter EndOfFrame() { return {WaitCondition{WaitKind::EndOfFrame}}; }
WaitAwaiter NextFixedStep() { return {WaitCondition{WaitKind::FixedStep}}; }
WaitAwaiter detail::Until(std::function<bool()> condition) {
    return {WaitCondition{WaitKind::Until, 0, std::move(condition)}};
}
WaitAwaiter detail::While(std::function<bool()> condition) {
    // There is no kind for While; it is an Until on the negated condition.
    return {WaitCondition{WaitKind::Until, 0, [c = std::move(condition)] { return !c(); }}};
}
WaitAwaiter WaitFor(RoutineHandle routine) {
    // With no routine to wait for, the caller still gives up one frame.
    if (!routine) return NextFrame();
    return {WaitCondition{WaitKind::Routine, 0, {}, std::move(routine)}};
}
WaitAwaiter WaitFor(std::shared_ptr<AsyncOperation> op) {
    if (!op) return NextFrame();
    return {WaitCondition{WaitKind::Async, 0, {}, {}, std::move(op)}};
}

}  // namespace sky
