/*
 * Runs coroutines on behalf of behaviours: a started Routine becomes a task that the fixed-step,
 * update and end-of-frame passes resume. An awaiter stores its wait in the task, and the pass for
 * that kind tests it and calls Resume. The task's leaf is the innermost routine of a chain of
 * awaits, the one Resume continues, while root owns the outermost frame. Finished tasks are merely
 * flagged, and erased when the outermost pass ends.
 */
#include "engine/core/Routine.h"

#include <algorithm>
#include <new>
#include <string>

#include "engine/core/Assert.h"
#include "engine/core/BlockPool.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

// Never destroyed: a routine held by a static may end after every other static.
BlockPool& RoutineMemory() {
  static BlockPool* pool = new BlockPool(0x5C0F0000u, 4u << 20, 16);  // blocks up to 64 KB
  return *pool;
}

void* TakeRoutineMemory(std::size_t size) {
  void* p = RoutineMemory().Allocate(size, alignof(std::max_align_t));
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) { return TakeRoutineMemory(size); }
void Routine::promise_type::operator delete(void* frame, std::size_t) noexcept {
  RoutineMemory().Free(frame);
}
void* detail::RoutineTask::operator new(std::size_t size) { return TakeRoutineMemory(size); }
void detail::RoutineTask::operator delete(void* task, std::size_t) noexcept {
  RoutineMemory().Free(task);
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

// Runs when a routine ends. The leaf moves back to the parent along with control, so that the next
// Resume continues the parent and not the finished child. A root has no parent, and the no-op
// handle returns control to Resume.
std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  promise_type& p = h.promise();
  if (p.parent) {
    if (p.task != nullptr) p.task->leaf = p.parent;
    return p.parent;  // symmetric transfer back into the awaiting routine
  }
  return std::noop_coroutine();
}

// The child joins the parent's task and starts within the same resume, so awaiting a sub-routine
// costs no frame by itself.
std::coroutine_handle<> Routine::SubAwaiter::await_suspend(Handle parent) noexcept {
  promise_type& p = child.promise();
  p.parent = parent;
  p.task = parent.promise().task;
  if (p.task != nullptr) p.task->leaf = child;
  return child;
}

// A child's exception is rethrown inside the awaiting routine, which can catch it; one stored in
// the root is logged by Resume.
void Routine::SubAwaiter::await_resume() const {
  if (child && child.promise().exception) std::rethrow_exception(child.promise().exception);
}

namespace detail {
void WaitAwaiter::await_suspend(Routine::Handle h) {
  RoutineTask* task = h.promise().task;
  SB_ASSERT(task != nullptr, "a routine waited outside a scheduler");
  const RoutineScheduler& s = *task->scheduler;
  // minFrame keeps a wait from ending in the pass it began in. In frame 10, NextFrame, Seconds and
  // Until get 11, even for Seconds(0); EndOfFrame gets 10, or 11 when asked for during the
  // end-of-frame pass.
  switch (wait.kind) {
    case WaitKind::FixedStep: wait.minFrame = s.fixedStep + 1; break;
    case WaitKind::EndOfFrame: wait.minFrame = s.inEndOfFrame ? s.frame + 1 : s.frame; break;
    default: wait.minFrame = s.frame + 1; break;
  }
  task->wait = std::move(wait);
}
}  // namespace detail

using detail::Wait;
using detail::WaitAwaiter;
using detail::WaitKind;

// The deadline is fixed when Seconds is called, not when it is awaited: at time 10, Seconds(2.5)
// gives until = 12.5.
WaitAwaiter Seconds(float seconds) {
  return {Wait{WaitKind::Seconds, Time::timeAsDouble() + seconds, 0, {}}};
}
WaitAwaiter RealSeconds(float seconds) {
  return {Wait{WaitKind::RealSeconds, Time::realtimeAsDouble() + seconds, 0, {}}};
}
WaitAwaiter NextFrame() { return {Wait{WaitKind::NextFrame, 0.0, 0, {}}}; }
WaitAwaiter EndOfFrame() { return {Wait{WaitKind::EndOfFrame, 0.0, 0, {}}}; }
WaitAwaiter FixedStep() { return {Wait{WaitKind::FixedStep, 0.0, 0, {}}}; }
WaitAwaiter Until(std::function<bool()> predicate) {
  return {Wait{WaitKind::Until, 0.0, 0, std::move(predicate)}};
}

// ---- scheduler ----

RoutineHandle RoutineScheduler::Start(Behaviour& owner, Routine routine) {
  if (!routine.valid()) return {};
  const GameObject& go = owner.gameObject();
  if (go.scene().isAssetScene() || !go.activeInHierarchy() || go.isDestroying()) {
    Log::Warning(
        "Routine couldn't be started because the game object '" + go.name() + "' is inactive",
        &owner);
    return {};
  }
  auto task = std::make_unique<detail::RoutineTask>();
  task->scheduler = this;
  task->id = nextId_++;
  task->owner = Ref<Behaviour>(&owner);
  task->leaf = routine.handle_;
  routine.handle_.promise().task = task.get();
  task->root = std::move(routine);
  detail::RoutineTask& t = *task;
  tasks_.push_back(std::move(task));
  // Runs the routine up to its first wait, so the returned handle may name one that has already
  // finished. t stays valid if that code starts more routines, since tasks_ holds pointers.
  Resume(t);
  return {t.id};
}

void RoutineScheduler::Resume(detail::RoutineTask& task) {
  // Cleared first, because an awaiter reached during the resume writes the next wait here.
  task.wait = Wait{};
  task.running = true;
  task.leaf.resume();
  task.running = false;
  if (task.root.done()) {
    task.finished = true;
    // Reported before root is reset below, which frees the promise holding the exception.
    if (const auto& error = task.root.handle_.promise().exception) {
      try {
        std::rethrow_exception(error);
      } catch (const std::exception& e) {
        detail::LogCallbackException("a routine", task.owner.Get(), e.what());
      } catch (...) {
        detail::LogCallbackException("a routine", task.owner.Get(), "unknown exception");
      }
    }
  }
  if (task.stopRequested) task.finished = true;
  if (task.finished) task.root = Routine();
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  for (auto& t : tasks_) {
    if (t->id != handle.id || t->finished) continue;
    if (t->running) {
      t->stopRequested = true;  // it is on the stack: drop it when it next suspends
    } else {
      t->finished = true;
      t->root = Routine();
    }
  }
}

void RoutineScheduler::StopAll(const Behaviour& owner) {
  for (auto& t : tasks_) {
    if (!t->finished && t->owner == &owner) Stop({t->id});
  }
}

void RoutineScheduler::StopAllRoutines() {
  for (auto& t : tasks_) {
    if (!t->finished) Stop({t->id});
  }
}

// A routine with a stop pending counts as stopped here, though count() includes it until it
// suspends.
bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  return std::any_of(tasks_.begin(), tasks_.end(), [&](const auto& t) {
    return t->id == handle.id && !t->finished && !t->stopRequested;
  });
}

std::size_t RoutineScheduler::count() const {
  return static_cast<std::size_t>(
      std::count_if(tasks_.begin(), tasks_.end(), [](const auto& t) { return !t->finished; }));
}

template <class Ready>
void RoutineScheduler::ResumeWhere(Ready&& ready) {
  // Passes can nest, and erasing would shift the indices of an outer loop, so only the outermost
  // pass compacts.
  ++depth_;
  // Index loop: routines resumed here may start new ones (appended, already run once).
  for (std::size_t i = 0; i < tasks_.size(); ++i) {
    detail::RoutineTask& t = *tasks_[i];
    if (t.finished || t.running) continue;
    if (!t.owner) {
      t.finished = true;
      t.root = Routine();
      continue;
    }
    bool go = false;
    detail::Guarded("a routine's wait condition", t.owner.Get(), [&] { go = ready(t.wait); });
    if (go) Resume(t);
  }
  if (--depth_ == 0) Compact();
}

void RoutineScheduler::ResumeFixedStep() {
  ResumeWhere(
      [this](const Wait& w) { return w.kind == WaitKind::FixedStep && fixedStep >= w.minFrame; });
}

void RoutineScheduler::ResumeUpdate() {
  ResumeWhere([this](const Wait& w) {
    // Tested first, so that an Until predicate is not called in the frame its wait began.
    if (frame < w.minFrame) return false;
    switch (w.kind) {
      case WaitKind::NextFrame: return true;
      case WaitKind::Seconds: return Time::timeAsDouble() >= w.until;
      case WaitKind::RealSeconds: return Time::realtimeAsDouble() >= w.until;
      // An empty predicate is never ready: the routine stays until it is stopped or its owner is
      // destroyed.
      case WaitKind::Until: return w.predicate && w.predicate();
      default: return false;
    }
  });
}

void RoutineScheduler::ResumeEndOfFrame() {
  // WaitAwaiter reads this flag to move waits made during the pass to the next frame. Otherwise a
  // routine started in the pass, and so appended to tasks_, could be resumed again by the same
  // loop.
  inEndOfFrame = true;
  ResumeWhere(
      [this](const Wait& w) { return w.kind == WaitKind::EndOfFrame && frame >= w.minFrame; });
  inEndOfFrame = false;
}

void RoutineScheduler::Compact() {
  std::erase_if(tasks_, [](const auto& t) { return t->finished && !t->running; });
}

}  // namespace engine
