// Walkthrough path generation.
#include "course/authoring/assign_and_generate_walkthrough_path.h"

#include "course/course_assembly.h"
#include "course/piece_catalog.h"
#include "platform/spline/spline.h"

namespace game {

namespace {
// Instantiates the template at pos, or creates a bare object there when the template is unset or
// yields nothing, so the caller has an object to work with either way.
qf::GameObject* Make(const qf::Template& t, const qf::Vector3& pos) {
  qf::GameObject* go = t ? qf::Instantiate(t, pos, qf::Quat::Identity()) : nullptr;
  if (!go) {
    go = qf::GameObject::Create("node");
    go->transform()->SetPosition(pos);
  }
  return go;
}
}  // namespace

// Rebuilds the path from TrackObjs; with the list empty or its first entry null, it returns before
// removing the old path.
void AssignAndGenerateWalkthroughPath::GeneratePathNow() {
  if (TrackObjs.empty() || !TrackObjs[0]) return;
  for (auto& o : PathObjs)
    if (o) {
      o->SetActive(false);
      o->transform()->SetParent(nullptr);
      qf::Destroy(o.get());
    }
  PathObjs.clear();
  qf::Vector3 first = TrackObjs[0]->position();
  qf::GameObject* parent = Make(PathParentPrefab, first + qf::Vector3(0, 1.5f, 0));
  parent->transform()->SetParent(transform(), true);
  parent->SetName("_WalkthroughPath_" + std::to_string(TrackNumber));
  if (!parent->GetComponent<qf::Spline>()) parent->AddComponent<qf::Spline>();
  goParent = parent;
  PathObjs.push_back(parent);
  int count = 0;
  auto addNode = [&](const qf::Vector3& at) {
    qf::GameObject* node = Make(PathObjPrefab, at);
    node->transform()->SetParent(parent->transform(), true);
    if (!node->GetComponent<qf::SplineControlNode>()) node->AddComponent<qf::SplineControlNode>();
    PathObjs.push_back(node);
    // One counter runs over pieces and their waypoints, so a first piece with two waypoints takes
    // 000 to 002 and the next starts at 003.
    node->SetName(PathNodeName(count++));
  };
  for (size_t i = 0; i < TrackObjs.size(); ++i) {
    qf::Transform* piece = TrackObjs[i].get();
    if (!piece) continue;
    addNode(piece->position());
    // A piece's own waypoints (the way round an island, the middle of a wide turn).
    std::string name = piece->gameObject()->name();
    // Construct_Track puts "_" before the names of start and end pieces, while the catalogue is
    // searched without it.
    if (!name.empty() && name[0] == '_') name.erase(0, 1);
    if (const PieceInfo* info = FindPiece(name))
      for (const qf::Vector3& via : info->via) addNode(piece->TransformPoint(via));
  }
  // The nodes are already children, so raising the parent lifts the whole path.
  parent->transform()->localPosition.y += PathHeight;
  SetEnabled(false);
}

}  // namespace game
