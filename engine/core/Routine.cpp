/*
 * Runs coroutines in steps, from one wait to the next. Starting one ties its promise to a shared
 * RoutineState and resumes it at once; each co_await that suspends records its wait in that state.
 * Later a pass over the list finds the states whose wait is over and resumes them. At the end or
 * on a stop, Finish destroys the coroutine frame, and a normal end also resumes the routine that
 * awaited it. Finished states stay listed until no pass is running, because passes walk the list
 * by index.
 */
#include "engine/core/Routine.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace Engine {

namespace {

// Awaitables carry no scheduler, so a routine must be resumed while the runtime that holds it is
// the current one.
RoutineScheduler& Scheduler() { return Runtime::Current().routines; }

// Records what a suspending routine waits for.
RoutineState& Suspend(std::coroutine_handle<Routine::promise_type> h, WaitKind kind) {
    RoutineState& s = *h.promise().state;
    const Clock& clock = Runtime::Current().clock;
    RoutineScheduler& scheduler = Scheduler();
    s.wait = kind;
    scheduler.NoteWait(kind);
    s.waitFrame = clock.frameCount;
    s.waitFixedStep = clock.fixedStepCount;
    s.waitPass = scheduler.PassSerial();
    return s;
}

// Names a routine in a log line by what owns it.
std::string RoutineCallee(const char* what, const Component* owner) {
    if (!owner || owner->IsDestroyed()) return what;
    return Log::Format(what, " of ", owner->TypeName(), " on '", owner->gameObject().name(), "'");
}

}  // namespace

// Only marks the end. The coroutine stays suspended here, so its frame still exists for Finish to
// destroy.
void Routine::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
    if (RoutineState* s = h.promise().state) s->done = true;
}

// Returning normally leads on to the final suspend, so a routine that threw counts as finished and
// its awaiter continues.
void Routine::promise_type::unhandled_exception() {
    Log::CallbackError(RoutineCallee("a routine", state ? state->owner : nullptr));
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (_handle) _handle.destroy();
        _handle = o._handle;
        o._handle = {};
    }
    return *this;
}

Routine::~Routine() {
    // A handle is left here only if the routine was never started, since Release clears it.
    if (_handle) _handle.destroy();
}

bool Routine::ChildAwaiter::await_suspend(std::coroutine_handle<promise_type> parent) {
    RoutineState& p = *parent.promise().state;
    started = Scheduler().StartState(child, p.owner);
    child = {};
    // A parent that was asked to stop meanwhile must still suspend, so that Resume can destroy it.
    if (started->done && !p.stopRequested) return false;  // finished without waiting: go straight on
    p.wait = WaitKind::Routine;
    Scheduler().NoteWait(WaitKind::Routine);
    p.child = started;
    p.waitFrame = Runtime::Current().clock.frameCount;
    p.waitPass = Scheduler().PassSerial();
    // Linked only after the child's first run: a child that ends during StartState finds no
    // awaiter and cannot resume the parent, which is still running.
    started->awaiter = p.weak_from_this();
    return true;
}

void RoutineHandle::Awaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    RoutineState& s = Suspend(h, WaitKind::Routine);
    s.child = target;
    // A target remembers one awaiter. If a second routine awaits it, the first is picked up by a
    // frame pass instead, through the child test in Ready.
    target->awaiter = s.weak_from_this();
}

void WaitSeconds::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    Suspend(h, WaitKind::GameSeconds).resumeAt = Runtime::Current().clock.time + seconds;
}

void WaitRealSeconds::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    Suspend(h, WaitKind::RealSeconds).resumeAt = Runtime::Current().clock.unscaledTime + seconds;
}

void NextFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    Suspend(h, WaitKind::NextFrame);
}

void NextFixedStep::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    Suspend(h, WaitKind::FixedStep);
}

void EndOfFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    Suspend(h, WaitKind::EndOfFrame);
}

void WaitUntil::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
    // The predicate moves into the state, so a wait that has suspended once cannot be awaited
    // again. It is negated because keepWaiting is true while the wait lasts.
    auto pred = std::move(predicate);
    Suspend(h, WaitKind::Condition).keepWaiting = [pred = std::move(pred)] { return !pred(); };
}

void WaitWhile::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
    Suspend(h, WaitKind::Condition).keepWaiting = std::move(predicate);
}

// ---- scheduler ----

RoutineScheduler::~RoutineScheduler() { StopAll(); }

RoutineHandle RoutineScheduler::Start(Routine routine, Component* owner) {
    if (!routine.Valid()) return {};
    return RoutineHandle(StartState(routine.Release(), owner));
}

std::shared_ptr<RoutineState> RoutineScheduler::StartState(Routine::Handle h, Component* owner) {
    auto state = std::make_shared<RoutineState>();
    state->handle = h;
    state->owner = owner;
    if (owner) owner->_ownsRoutines = true;
    // The link and the list entry must exist before Resume, as the first run may already suspend,
    // stop itself or start other routines.
    h.promise().state = state.get();
    _routines.push_back(state);
    Resume(*state);
    return state;
}

// The state stays alive throughout: the routine list holds it, and the list only drops finished states outside
// every pass (Compact), while a start from outside a pass holds its own reference.
void RoutineScheduler::Resume(RoutineState& state) {
    // Resuming a coroutine that is not suspended is undefined behaviour, so a running one is
    // refused.
    if (state.done || state.running || state.stopRequested) return;
    // Cleared before resuming, because the coroutine may record its next wait before resume()
    // returns.
    state.wait = WaitKind::None;
    if (state.keepWaiting) state.keepWaiting = nullptr;
    if (state.child) state.child.reset();
    state.running = true;
    state.handle.resume();
    state.running = false;
    if (state.done || state.stopRequested) {
        // Read before Finish, which sets done for stopped routines too. The awaiter of a stopped
        // routine is not resumed here but by a later frame pass.
        bool finishedNormally = state.done && !state.stopRequested;
        Finish(state);
        if (finishedNormally) ResumeAwaiter(state);
    }
}

void RoutineScheduler::ResumeAwaiter(RoutineState& finished) {
    auto parent = finished.awaiter.lock();  // held: the awaiter may have been stopped and dropped
    // The awaiter may by now wait for something else. Otherwise it resumes at once, so when C
    // ends, B awaiting C and A awaiting B can both go on in the same pass.
    if (parent && !parent->done && parent->wait == WaitKind::Routine && parent->child.get() == &finished)
        Resume(*parent);
}

void RoutineScheduler::Finish(RoutineState& state) {
    state.done = true;
    state.wait = WaitKind::None;
    state.keepWaiting = nullptr;
    // Drops the reference only; a child still running its course is not stopped by this.
    state.child.reset();
    if (state.handle) {
        auto h = state.handle;
        // Cleared before destroy(), since destructors of the locals may call back into the
        // scheduler. With done already set, a Stop from there returns at once.
        state.handle = {};
        h.destroy();  // destroys the routine's locals
    }
}

void RoutineScheduler::Stop(const std::shared_ptr<RoutineState>& state) {
    if (!state || state->done) return;
    if (state->running) {
        state->stopRequested = true;  // destroyed once it suspends
        return;
    }
    Finish(*state);
}

void RoutineScheduler::StopAllOwnedBy(const Component* owner) {
    // Walks by index and copies the pointer, because destroying a routine's locals may start
    // others and grow the list. Those are visited as well.
    for (std::size_t i = 0; i < _routines.size(); ++i) {
        auto s = _routines[i];
        if (s->owner == owner) Stop(s);
    }
}

void RoutineScheduler::StopAll() {
    for (std::size_t i = 0; i < _routines.size(); ++i) {
        auto s = _routines[i];
        Stop(s);
    }
    // Inside a pass the list must not shrink, as the pass relies on the size it read at its start.
    if (_passDepth == 0) Compact();
}

bool RoutineScheduler::Ready(RoutineState& s, const Clock& clock) {
    switch (s.wait) {
        case WaitKind::NextFrame: return clock.frameCount > s.waitFrame;
        // The frame test makes even a zero wait last until a later frame: begun in frame 7, it
        // ends in frame 8 at the earliest.
        case WaitKind::GameSeconds: return clock.frameCount > s.waitFrame && clock.time >= s.resumeAt;
        case WaitKind::RealSeconds: return clock.frameCount > s.waitFrame && clock.unscaledTime >= s.resumeAt;
        case WaitKind::Routine: return !s.child || s.child->done;
        case WaitKind::Condition:
            try {
                return !s.keepWaiting();
            } catch (...) {
                Log::CallbackError(RoutineCallee("a routine's wait condition", s.owner));
                // A condition that throws ends its routine, which would otherwise throw again in
                // every frame.
                Finish(s);
                return false;
            }
        case WaitKind::FixedStep: return clock.fixedStepCount > s.waitFixedStep;
        // The pass serial in ResumePass keeps a wait begun during this pass for the next one.
        case WaitKind::EndOfFrame: return true;
        case WaitKind::None: return false;
    }
    return false;
}

namespace {

constexpr unsigned KindBit(WaitKind kind) { return 1u << static_cast<unsigned>(kind); }

constexpr unsigned FIXED_STEP_KINDS = KindBit(WaitKind::FixedStep);
// The three sets together cover every kind but None. A new kind must join one of them, or its
// routines would never resume.
constexpr unsigned FRAME_KINDS = KindBit(WaitKind::NextFrame) | KindBit(WaitKind::GameSeconds) |
                                 KindBit(WaitKind::RealSeconds) | KindBit(WaitKind::Condition) |
                                 KindBit(WaitKind::Routine);
constexpr unsigned END_OF_FRAME_KINDS = KindBit(WaitKind::EndOfFrame);

}  // namespace

void RoutineScheduler::NoteWait(WaitKind kind) { _kindsWaiting |= KindBit(kind); }

// A pass for kinds no routine waits for is skipped. `_kindsWaiting` holds every kind a routine may wait for: each
// suspension adds its kind, and the frame pass (which visits every routine) starts it over from what it sees.
void RoutineScheduler::ResumePass(unsigned kinds) {
    const bool recount = kinds == FRAME_KINDS;
    if (!recount && !(_kindsWaiting & kinds)) return;
    // Reset before the loop, so that kinds noted by suspensions during the pass are kept,
    // including those of newly started routines beyond count.
    if (recount) _kindsWaiting = 0;
    const Clock& clock = Runtime::Current().clock;
    ++_passDepth;
    const std::uint64_t serial = ++_passSerial;
    std::size_t count = _routines.size();  // routines started during the pass wait for the next one
    for (std::size_t i = 0; i < count; ++i) {
        // Refers to the state, not to the list slot, so it stays valid when the list grows.
        RoutineState& s = *_routines[i];
        const unsigned bit = KindBit(s.wait);
        if (s.done) continue;
        // In pass 12, a parent that its child resumed and that waits again carries waitPass 12 and
        // is skipped until pass 13. Ready comes last because it may run the routine's predicate.
        if (!s.running && (bit & kinds) && s.waitPass < serial && Ready(s, clock)) {
            Resume(s);
            if (!recount || s.done) continue;
        }
        // The wait it holds now (its own suspension noted a new one already).
        if (recount) _kindsWaiting |= KindBit(s.wait);
    }
    --_passDepth;
    if (_passDepth == 0) Compact();
}

void RoutineScheduler::ResumeFixedStep() { ResumePass(FIXED_STEP_KINDS); }

void RoutineScheduler::ResumeFrame() { ResumePass(FRAME_KINDS); }

void RoutineScheduler::ResumeEndOfFrame() { ResumePass(END_OF_FRAME_KINDS); }

void RoutineScheduler::Compact() {
    std::erase_if(_routines, [](const std::shared_ptr<RoutineState>& s) { return s->done; });
}

std::size_t RoutineScheduler::Count() const {
    std::size_t n = 0;
    // Finished states may still be listed until the next Compact.
    for (auto& s : _routines)
        if (!s->done) ++n;
    return n;
}

}  // namespace Engine
