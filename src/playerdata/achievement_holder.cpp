/*
 * Finds the run's AchievementManager by type and caches it on the main camera's holder.
 */
#include "playerdata/achievement_holder.h"

namespace game {
using namespace qf;

void AchievementHolder::Awake() {
  if (!AM) AM = Engine::Current().FindObjectOfType<AchievementManager>();
}

AchievementManager* AchievementHolder::Manager() {
  GameObject* cam = GameObject::FindWithTag("MainCamera");
  AchievementHolder* h = cam ? cam->GetComponent<AchievementHolder>() : nullptr;
  if (!h) return nullptr;
  // A manager created after this holder woke is still picked up here.
  if (!h->AM) h->AM = Engine::Current().FindObjectOfType<AchievementManager>();
  return h->AM.get();
}

}  // namespace game
