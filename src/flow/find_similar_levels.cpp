/*
 * Compares the first entry with the rest, logs the matches, then removes them all, until at most
 * one is left. Three roots A, B and C at one spot log "A = B" and "A = C".
 */
#include "flow/find_similar_levels.h"

namespace game {
using namespace qf;

void FindSimilarLevels::OnEnable() {
  // Entries already freed cannot be compared; drop them first.
  std::erase_if(Levels205, [](const Ref<Transform>& t) { return !t; });
  while (Levels205.size() > 1) {
    Transform* first = Levels205.front().get();
    Vector3 at = first->position();
    Numbers.clear();
    for (size_t i = 1; i < Levels205.size(); ++i) {
      if (Levels205[i]->position() != at) continue;
      Debug::Log(first->gameObject()->name() + " = " + Levels205[i]->gameObject()->name());
      Numbers.push_back(static_cast<int>(i));
    }
    // Erased from the back so the smaller indices stay valid.
    for (auto it = Numbers.rbegin(); it != Numbers.rend(); ++it) Levels205.erase(Levels205.begin() + *it);
    Levels205.erase(Levels205.begin());
    Numbers.clear();
  }
}

}  // namespace game
