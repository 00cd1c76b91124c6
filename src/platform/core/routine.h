// Routines: C++20 coroutines run by the engine's frame loop, owned by a component.
//   Routine Load_Now() { co_await WaitForSeconds(0.5f); ... co_await NextFrame(); }
// A routine starts at once and runs until its first wait. WaitForSeconds uses scaled time
// (it stands still while timeScale is 0); WaitForSecondsRealtime does not. NextFrame resumes in
// the next frame's routine pass (after Update), EndOfFrame after rendering. A Routine can await
// another Routine (it runs as a child) and any WaitUntil condition (async operations, web requests).
// A routine stops when its object is deactivated or destroyed, or by StopCoroutine.
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace qf {

struct RoutineState;

class Routine {
 public:
  struct promise_type {
    RoutineState* state = nullptr;
    std::coroutine_handle<> continuation;  // parent awaiting this routine as a child

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  Routine(const Routine&) = delete;

  Handle release() { return std::exchange(handle_, {}); }
  bool valid() const { return static_cast<bool>(handle_); }

  // Awaiting a routine runs it as a child of the awaiting one.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> parent) noexcept;
  void await_resume() const noexcept {}

 private:
  Handle handle_;
};

enum class WaitKind { None, ScaledTime, RealTime, NextFrame, EndOfFrame, Condition };

// What the innermost running frame of a routine waits for.
struct RoutineState {
  int id = 0;
  std::coroutine_handle<> top;      // outermost frame, destroyed when the routine ends or stops
  std::coroutine_handle<> current;  // innermost frame, resumed when the wait is over
  WaitKind wait = WaitKind::None;
  double until = 0.0;
  long long frame = 0;
  std::function<bool()> condition;
  bool done = false;
  bool running = false;
  bool stopRequested = false;
};

namespace detail {
// Installed by the engine: the current scaled time, real time and frame number.
double ScaledNow();
double RealNow();
long long FrameNow();
}  // namespace detail

struct WaitForSeconds {
  float seconds;
  explicit WaitForSeconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept {
    RoutineState* s = h.promise().state;
    s->wait = WaitKind::ScaledTime;
    s->until = detail::ScaledNow() + seconds;
  }
  void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
  float seconds;
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept {
    RoutineState* s = h.promise().state;
    s->wait = WaitKind::RealTime;
    s->until = detail::RealNow() + seconds;
  }
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept {
    RoutineState* s = h.promise().state;
    s->wait = WaitKind::NextFrame;
    s->frame = detail::FrameNow();
  }
  void await_resume() const noexcept {}
};

struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept {
    h.promise().state->wait = WaitKind::EndOfFrame;
  }
  void await_resume() const noexcept {}
};

// Resumes in the first routine pass in which the condition holds (checked once per frame).
struct WaitUntil {
  std::function<bool()> condition;
  explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
  bool await_ready() const { return condition(); }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept {
    RoutineState* s = h.promise().state;
    s->wait = WaitKind::Condition;
    s->condition = std::move(condition);
  }
  void await_resume() const noexcept {}
};

}  // namespace qf
