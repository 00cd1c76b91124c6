/*
 * Fades scenery while it stays in the volume: each stay finds or adds the object's
 * BlockingObjects_New, and leaving tells that component to restore the look.
 */
#include "camera/blocking_prevention.h"

#include "camera/associate_objects.h"
#include "camera/blocking_objects_new.h"
#include "platform/physics/collider.h"
#include "platform/render/renderer.h"

namespace game {
using namespace qf;

void Blocking_Prevention::OnTriggerStay(Collider* other) {
  if (!IsActive || !other) return;
  GameObject* go = other->gameObject();
  // Without either component there is no material to switch, so the object is left alone.
  if (!go->GetComponent<Renderer>() && !go->GetComponent<AssociateObjects>()) return;
  if (auto* bon = go->GetComponent<BlockingObjects_New>()) {
    bon->MakeTransparent();
    BON = bon;
  } else {
    BON = go->AddComponent<BlockingObjects_New>();
  }
}

void Blocking_Prevention::OnTriggerExit(Collider* other) {
  if (!other) return;
  if (auto* bon = other->gameObject()->GetComponent<BlockingObjects_New>()) bon->MakeDefault();
}

}  // namespace game
