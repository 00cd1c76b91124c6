/*
 * Combines the group settings that apply to an object by walking from it towards the root.
 */
#include "platform/ui/canvas_group.h"

#include "platform/core/game_object.h"

namespace qf {

CanvasGroup::Inherited CanvasGroup::Resolve(const GameObject* object) {
  Inherited out;
  for (Transform* t = object ? object->transform() : nullptr; t; t = t->parent()) {
    bool stop = false;
    for (CanvasGroup* g : t->gameObject()->GetComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      out.alpha *= g->alpha;
      out.interactable = out.interactable && g->interactable;
      out.blocksRaycasts = out.blocksRaycasts && g->blocksRaycasts;
      // The flag ends the climb only after this object's other groups are counted; a disabled
      // group's flag is ignored.
      stop = stop || g->ignoreParentGroups;
    }
    if (stop) break;
  }
  return out;
}

}  // namespace qf
