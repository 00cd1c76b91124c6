// Path reversal.
#include "course/authoring/correct_path_direction.h"

namespace game {

// Collects the path's nodes, mirrors their local positions across the list, numbers them afresh
// and disables the component. Either TotalNodes and the naming flag, or a filled Objs with
// ManualObjs on, must be set before it is enabled. Run clears Objs, ManualObjs and TotalNodes at
// the end, so another run needs them set again.
void CorrectPathDirection::OnEnable() { Run(); }

qf::Transform* CorrectPathDirection::FindNode(const std::string& name) const {
  // Nodes of this component's own path first, then anywhere in the scene.
  std::vector<qf::Transform*> stack{transform()};
  while (!stack.empty()) {
    qf::Transform* t = stack.back();
    stack.pop_back();
    if (t != transform() && t->gameObject()->name() == name) return t;
    for (qf::Transform* c : t->children()) stack.push_back(c);
  }
  qf::GameObject* go = qf::GameObject::Find(name);
  return go ? go->transform() : nullptr;
}

void CorrectPathDirection::Run() {
  if (!ManualObjs) {
    Objs.clear();
    if (AwakwardNumbers) {
      // This naming has an unnumbered first node, so up to TotalNodes + 1 nodes are collected.
      // Names that are not found are skipped.
      if (auto* t = FindNode("0000")) Objs.push_back(t);
      for (int k = 1; k <= TotalNodes; ++k) {
        qf::Transform* t = FindNode("0000 (" + std::to_string(k) + ")");
        if (!t) t = FindNode("0001 (" + std::to_string(k) + ")");
        if (t) Objs.push_back(t);
      }
    } else {
      for (int i = 0; i < TotalNodes; ++i)
        if (auto* t = FindNode((i <= 9 ? "000" : "00") + std::to_string(i))) Objs.push_back(t);
    }
  } else if (Objs.empty()) {
    ManualObjs = false;
    TotalNodes = 0;
    qf::Debug::Log("Objects not assigned");
    SetEnabled(false);
    return;
  }
  int n = static_cast<int>(Objs.size());
  LocalPos.clear();
  // Every position is copied before one is overwritten; with three nodes, the first and last swap
  // and the middle one stays.
  for (int i = 0; i < n; ++i) {
    LocalPos.push_back(Objs[i] ? Objs[i]->localPosition : qf::Vector3(0.0f));
    if (Objs[i]) Objs[i]->gameObject()->SetName(std::to_string(i + 500));
  }
  for (int j = 0; j < n; ++j) {
    if (Objs[n - 1 - j]) Objs[n - 1 - j]->localPosition = LocalPos[j];
    if (Objs[j]) Objs[j]->gameObject()->SetName(j < 10 ? "0" + std::to_string(j) : std::to_string(j));
  }
  Objs.clear();
  LocalPos.clear();
  ManualObjs = false;
  TotalNodes = 0;
  qf::Debug::Log("Done");
  SetEnabled(false);
}

}  // namespace game
