#pragma once
// Routines: C++20 coroutines owned by a component and resumed by the runtime once per frame (or physics step,
// or end of frame) when their wait is over.
//
//   Routine Blink(float period) {          // a member function of a Component
//       while (true) {
//           co_await WaitSeconds(period);    // game time; WaitRealSeconds for real time
//           Toggle();
//       }
//   }
//   RoutineHandle h = StartRoutine(Blink(0.5f));
//   StopRoutine(h);
//
// Waits: WaitSeconds, WaitRealSeconds, NextFrame, NextFixedStep, EndOfFrame, WaitUntil(pred), WaitWhile(pred),
// and another routine (co_await a Routine to run it to its end, or co_await a RoutineHandle).
// A routine runs synchronously from StartRoutine to its first wait. A stopped routine never resumes: its frame
// (and so its locals) is destroyed, deferred until it has suspended if it stops itself. Write routines as member
// functions or free functions taking parameters by value; a lambda coroutine's captures do not live in its frame.
// g++ 12 destroys a temporary awaitable twice when its predicate captures more than a pointer, so give such
// waits a name first:   WaitWhile open{[handle] { return handle && handle->IsOpen(); }};  co_await open;
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class Component;
struct RoutineState;
struct Clock;

enum class WaitKind { None, NextFrame, GameSeconds, RealSeconds, FixedStep, EndOfFrame, Condition, Routine };

class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;  // set when the routine is started

        Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            void await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& o) noexcept : _handle(o._handle) { o._handle = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Hands the coroutine over to whoever starts it.
    Handle Release() {
        Handle h = _handle;
        _handle = {};
        return h;
    }
    bool Valid() const { return static_cast<bool>(_handle); }

    // Awaiting a Routine starts it with the awaiting routine's owner and waits until it has finished.
    struct ChildAwaiter {
        Handle child;
        std::shared_ptr<RoutineState> started;
        bool await_ready() const noexcept { return !child; }
        bool await_suspend(std::coroutine_handle<promise_type> parent);
        void await_resume() const noexcept {}
    };
    ChildAwaiter operator co_await() && { return ChildAwaiter{Release(), nullptr}; }

private:
    explicit Routine(Handle h) : _handle(h) {}
    Handle _handle;
};

// Everything the scheduler knows about one started routine.
struct RoutineState : std::enable_shared_from_this<RoutineState> {
    Routine::Handle handle;
    Component* owner = nullptr;  // may be null for routines of the runtime itself
    WaitKind wait = WaitKind::None;
    double resumeAt = 0;            // game or real time for the timed waits
    std::int64_t waitFrame = 0;     // frame in which the wait began
    std::int64_t waitFixedStep = 0;  // physics step in which the wait began
    std::uint64_t waitPass = 0;      // scheduler pass during which the wait began
    std::function<bool()> keepWaiting;
    std::shared_ptr<RoutineState> child;
    std::weak_ptr<RoutineState> awaiter;  // the routine waiting for this one to end
    bool running = false;
    bool stopRequested = false;
    bool done = false;
};

// A reference to a started routine; empty or finished handles are harmless to stop.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> s) : _state(std::move(s)) {}
    bool IsRunning() const { return _state && !_state->done; }
    explicit operator bool() const { return IsRunning(); }
    const std::shared_ptr<RoutineState>& State() const { return _state; }
    void Reset() { _state.reset(); }

    struct Awaiter {
        std::shared_ptr<RoutineState> target;
        bool await_ready() const noexcept { return !target || target->done; }
        void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() const { return Awaiter{_state}; }

private:
    std::shared_ptr<RoutineState> _state;
};

// The awaitable waits.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};

struct WaitRealSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};

struct NextFixedStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};

// Waits until the predicate holds; tested at once, then once per frame.
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h);
    void await_resume() const noexcept {}
};

// Waits as long as the predicate holds; tested at once, then once per frame.
struct WaitWhile {
    std::function<bool()> predicate;
    bool await_ready() const { return !predicate(); }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h);
    void await_resume() const noexcept {}
};

// Resumes routines at the moments of the frame; one per runtime.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    // Starts the routine and runs it to its first wait.
    RoutineHandle Start(Routine routine, Component* owner);
    std::shared_ptr<RoutineState> StartState(Routine::Handle h, Component* owner);
    void Stop(const std::shared_ptr<RoutineState>& state);
    void StopAllOwnedBy(const Component* owner);
    void StopAll();

    // The passes of a frame.
    void ResumeFixedStep();
    void ResumeFrame();  // timed, next-frame, condition and routine waits
    void ResumeEndOfFrame();

    std::size_t Count() const;
    std::uint64_t PassSerial() const { return _passSerial; }
    // Records that a routine now waits for `kind` (every suspension calls it).
    void NoteWait(WaitKind kind);

private:
    void Resume(RoutineState& state);
    void ResumeAwaiter(RoutineState& finished);
    void Finish(RoutineState& state);
    bool Ready(RoutineState& state, const Clock& clock);
    void ResumePass(unsigned kinds);  // bits 1 << WaitKind
    void Compact();

    std::vector<std::shared_ptr<RoutineState>> _routines;
    int _passDepth = 0;
    std::uint64_t _passSerial = 0;
    unsigned _kindsWaiting = 0;  // bits 1 << WaitKind that some routine may wait for
};

}  // namespace Engine
