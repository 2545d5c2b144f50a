#pragma once
// Routines: C++20 coroutines that wait over frames, started and owned by a behaviour.
//
//   engine::Routine Blink(Light& light) {
//     for (int i = 0; i < 3; ++i) {
//       light.SetEnabled(!light.enabled());
//       co_await engine::Seconds(0.25f);     // game time; stops while timeScale is 0
//     }
//     co_await Fade(light);                  // runs another routine to its end
//   }
//   handle = StartRoutine(Blink(light));     // runs at once up to its first co_await
//
// Where each wait resumes in the frame (see Engine::Step):
//   FixedStep()            the next fixed step, after FixedUpdate
//   NextFrame(), Seconds(t), RealSeconds(t), Until(pred)
//                          after Update, at the earliest in the next frame
//   EndOfFrame()           after rendering, in this frame if it is not over yet
// A routine ends when its body returns, when it is stopped, or when its behaviour's object
// is deactivated or destroyed. An exception escaping it is logged with the behaviour as
// context; a routine awaiting a failed sub-routine gets the exception rethrown.

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {

class RoutineScheduler;

namespace detail {

enum class WaitKind : uint8_t {
  None,
  FixedStep,
  NextFrame,
  Seconds,
  RealSeconds,
  Until,
  EndOfFrame
};

struct Wait {
  WaitKind kind = WaitKind::None;
  double until = 0.0;     // Seconds: game time; RealSeconds: real time
  uint64_t minFrame = 0;  // earliest frame (or fixed step for FixedStep) to resume in
  std::function<bool()> predicate;
};

struct RoutineTask;

}  // namespace detail

class [[nodiscard]] Routine {
 public:
  struct promise_type {
    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { exception = std::current_exception(); }

    detail::RoutineTask* task = nullptr;
    std::coroutine_handle<promise_type> parent;  // the routine awaiting this one
    std::exception_ptr exception;

    // Frames come from the routines' own block pool: effects, tiles and runners start
    // routines all game long, and a freed frame is handed to the next one of its size.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  bool valid() const { return static_cast<bool>(handle_); }
  bool done() const { return !handle_ || handle_.done(); }

  // co_await on a Routine runs it as a sub-routine and resumes when it ends.
  struct SubAwaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const;
  };
  SubAwaiter operator co_await() & noexcept { return {handle_}; }
  SubAwaiter operator co_await() && noexcept { return {handle_}; }

 private:
  friend class RoutineScheduler;
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

// ---- awaitables ----
namespace detail {
struct WaitAwaiter {
  Wait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};
}  // namespace detail

detail::WaitAwaiter Seconds(float seconds);      // scaled game time
detail::WaitAwaiter RealSeconds(float seconds);  // real time, ignores timeScale
detail::WaitAwaiter NextFrame();
detail::WaitAwaiter EndOfFrame();
detail::WaitAwaiter FixedStep();
detail::WaitAwaiter Until(std::function<bool()> predicate);

namespace detail {
struct RoutineTask {
  RoutineScheduler* scheduler = nullptr;
  uint64_t id = 0;
  Ref<Behaviour> owner;
  Routine root;
  Routine::Handle leaf;  // the innermost routine now suspended
  Wait wait;
  bool finished = false;
  bool running = false;        // on the call stack now (possibly below a nested start)
  bool stopRequested = false;  // stopped while running: dropped when it next suspends

  // From the same pool as the frames.
  static void* operator new(std::size_t size);
  static void operator delete(void* task, std::size_t size) noexcept;
};
}  // namespace detail

// Owns and resumes the routines of one scene. Main thread only.
class RoutineScheduler {
 public:
  RoutineHandle Start(Behaviour& owner, Routine routine);
  void Stop(RoutineHandle handle);
  void StopAll(const Behaviour& owner);
  bool IsRunning(RoutineHandle handle) const;
  std::size_t count() const;

  // Called by the frame loop.
  void ResumeFixedStep();
  void ResumeUpdate();
  void ResumeEndOfFrame();
  void StopAllRoutines();

  // Frame counters the waits are measured against (set by the frame loop).
  uint64_t frame = 0;
  uint64_t fixedStep = 0;
  bool inEndOfFrame = false;

 private:
  template <class Ready>
  void ResumeWhere(Ready&& ready);
  void Resume(detail::RoutineTask& task);
  void Compact();

  std::vector<std::unique_ptr<detail::RoutineTask>> tasks_;
  uint64_t nextId_ = 1;
  int depth_ = 0;  // nested resume passes; finished tasks are erased at the outermost
};

}  // namespace engine
