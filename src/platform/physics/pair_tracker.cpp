/*
 * Compares the pairs touched in this step with those of the step before and turns the difference
 * into enter, stay and exit records. Touches collect in current_; ending the step merges both
 * ordered maps and makes current_ the new previous_. Taking out a participant's pairs removes them
 * from both maps, so they cause no later exit.
 */
#include "platform/physics/pair_tracker.h"

namespace qf {

PairRecord& PairTracker::Touch(const Key& key, bool& fresh) {
  auto [it, inserted] = current_.try_emplace(key);
  fresh = inserted;
  return it->second;
}

std::vector<PairEventRecord> PairTracker::EndStep() {
  std::vector<PairEventRecord> out;
  out.reserve(current_.size() + 4);
  // Trigger events all come before collision events, each group in key order.
  for (int pass = 0; pass < 2; ++pass) {
    const bool triggers = pass == 0;
    auto cur = current_.begin();
    auto prev = previous_.begin();
    // Merge the two ordered maps: enter/stay from this step, exit from the last.
    while (cur != current_.end() || prev != previous_.end()) {
      if (prev == previous_.end() || (cur != current_.end() && cur->first < prev->first)) {
        if (cur->second.trigger == triggers) out.push_back({PairEvent::Enter, cur->second});
        ++cur;
      } else if (cur == current_.end() || prev->first < cur->first) {
        if (prev->second.trigger == triggers) out.push_back({PairEvent::Exit, prev->second});
        ++prev;
      } else {
        if (cur->second.trigger == triggers) out.push_back({PairEvent::Stay, cur->second});
        ++cur;
        ++prev;
      }
    }
  }
  previous_.swap(current_);
  current_.clear();
  return out;
}

std::vector<PairRecord> PairTracker::TakePairsOf(uint64_t id) {
  std::vector<PairRecord> out;
  for (auto* m : {&previous_, &current_})
    for (auto it = m->begin(); it != m->end();) {
      if (it->first.first == id || it->first.second == id) {
        // A pair found only in current_ has had no Enter yet, so it is dropped without being
        // returned.
        if (m == &previous_) out.push_back(it->second);
        it = m->erase(it);
      } else {
        ++it;
      }
    }
  return out;
}

}  // namespace qf
