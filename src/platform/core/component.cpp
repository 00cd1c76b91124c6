/*
 * Forwards timers, routines and enable changes to the component's Engine, which keeps the actual
 * lists. The timer and routine calls, name and tag need engine_ or gameObject_ to be set already,
 * while transform and SetEnabled tolerate a component that is not attached yet.
 */
#include "platform/core/component.h"

#include "platform/core/debug.h"
#include "platform/core/engine.h"

namespace qf {

Component::~Component() = default;

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }
const std::string& Component::name() const { return gameObject_->name(); }
const std::string& Component::tag() const { return gameObject_->tag(); }

void Component::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  // Without an engine only the flag changes, and a later RefreshLive reads it.
  if (engine_) engine_->RefreshLive(this);
}

void Component::AddTimer(MethodKey key, TimerCall call, float delay, float period) {
  engine_->AddTimer(this, key, call, delay, period);
}
void Component::CancelTimers(const MethodKey& key, bool all) { engine_->CancelTimers(this, key, all); }
bool Component::HasTimers(const MethodKey& key, bool all) const { return engine_->HasTimers(this, key, all); }

RoutineHandle Component::StartCoroutine(Routine routine) { return engine_->StartRoutine(this, std::move(routine)); }
void Component::StopCoroutine(RoutineHandle handle) { engine_->StopRoutine(this, handle); }
void Component::StopAllCoroutines() { engine_->StopRoutines(this); }

}  // namespace qf
