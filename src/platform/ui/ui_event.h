// UiEvent: a list of listeners an interface control raises (onClick, onValueChanged...).
// Invoking works on a copy, so a listener may add or remove listeners (or destroy the control)
// while the event is being delivered.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace qf {

template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  int AddListener(Listener fn) {
    listeners_.emplace_back(next_, std::move(fn));
    return next_++;
  }
  void RemoveListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  int listenerCount() const { return static_cast<int>(listeners_.size()); }
  void Invoke(Args... args) const {
    auto copy = listeners_;
    for (auto& l : copy) l.second(args...);
  }

 private:
  std::vector<std::pair<int, Listener>> listeners_;
  int next_ = 1;
};

}  // namespace qf
