// Start block and end anchor wiring.
#include "course/authoring/start_and_end_wiring.h"

#include "course/my_ends.h"
#include "course/piece_catalog.h"

namespace game {

// Two components that do their wiring as soon as they are enabled and then retire: the start block
// wiring disables itself at the end of its run, and the end anchor wiring destroys itself, whether
// or not they found their objects.
void AssignStartBlock::OnEnable() { Run(); }

void AssignStartBlock::Run() {
  qf::Transform* sp = transform()->FindInTree(PieceObjects::StartPosition);
  if (!sp) {
    qf::GameObject* go = qf::GameObject::Find(PieceObjects::StartPosition);
    sp = go ? go->transform() : nullptr;
  }
  qf::Transform* start = nullptr;
  if (sp) {
    auto contains = [](qf::Transform* t) { return t && t->gameObject()->name().find("Start") != std::string::npos; };
    qf::Transform* p = sp->parent();
    qf::Transform* gp = p ? p->parent() : nullptr;
    qf::Transform* ggp = gp ? gp->parent() : nullptr;
    // The great-grandparent is taken without looking at its name, so the name is tested again
    // below before Piece is created.
    start = contains(p) ? p : (contains(gp) ? gp : ggp);
    if (start) sp->SetParent(start, true);
  }
  if (start && start->gameObject()->name().find("Start") != std::string::npos) {
    if (Piece) {
      qf::GameObject* made = qf::Instantiate(Piece, start);
      made->SetName(Piece.name);
      made->transform()->localPosition = LocalPos;
      made->transform()->localScale = LocalScale;
      made->transform()->SetLocalEulerAngles(LocalEuler);
    }
    // Emptied so that enabling the component again does not create a second copy.
    Piece = qf::Template{};
    qf::Debug::Log("Done");
  } else {
    qf::Debug::Log("Start Object is not assigned");
  }
  SetEnabled(false);
}

void Assign_End::OnEnable() {
  // The piece's own "End" (a scene-wide search would wire every piece to the first piece's end).
  qf::Transform* end = transform()->FindInTree(PieceObjects::EndAnchor);
  if (auto* ends = GetComponent<My_Ends>(); ends && end) {
    // Ends[0] must exist before it is assigned; entries after the first are kept.
    if (ends->Ends.empty()) ends->Ends.emplace_back();
    ends->Ends[0] = end;
  }
  qf::Destroy(this);
}

}  // namespace game
