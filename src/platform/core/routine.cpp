/*
 * Passes control between a routine and the child it awaits, keeping the shared RoutineState
 * pointed at the innermost frame so that the frame that is resumed is the right one.
 */
#include "platform/core/routine.h"

namespace qf {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  promise_type& p = h.promise();
  if (p.continuation) {
    // A child finished: the parent continues at once in the same pass.
    p.state->current = p.continuation;
    p.state->wait = WaitKind::None;
    return p.continuation;
  }
  p.state->done = true;
  return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<promise_type> parent) noexcept {
  promise_type& child = handle_.promise();
  // Child and parent share one state, so a wait inside the child holds up the whole chain.
  child.state = parent.promise().state;
  child.continuation = parent;
  child.state->current = handle_;
  child.state->wait = WaitKind::None;
  return handle_;
}

}  // namespace qf
