// One course, from the catalogue to file data.
#include "course/authoring/course_builder.h"

#include <algorithm>

#include "course/authoring/assign_and_generate_walkthrough_path.h"
#include "course/authoring/construct_track.h"
#include "course/authoring/start_and_end_wiring.h"
#include "course/course_units.h"
#include "course/piece_catalog.h"

namespace game {

bool BuildCourseData(const BuildRequest& req, CourseData* out, std::string* error) {
  RegisterPieceTemplates();
  LevelPlan plan = PlanForLevel(req.number, req.multiplayer);
  if (req.pieces > 0) plan.pieces = req.pieces;
  if (req.seed != 0) plan.seed = req.seed;

  qf::GameObject* cam = nullptr;
  Construct_Track* ct = nullptr;
  // In a batch, so the builder sees its fields when it is enabled; it builds once, then switches
  // itself off.
  qf::BuildBatch([&] {
    cam = qf::GameObject::Create("Main Camera");
    auto* tl = cam->AddComponent<Track_List>();
    for (const std::string& n : plan.pool) tl->Track_Objs.push_back(qf::Resources::Load(n));
    for (const std::string& n : plan.ends) tl->End_Objss.push_back(qf::Resources::Load(n));
    tl->Start_Obj = qf::Resources::Load(Pieces::Start);
    ct = cam->AddComponent<Construct_Track>();
    ct->TL = tl;
    ct->Max_Objs = plan.pieces;
    ct->Track_Number = req.number;
    ct->Seed = plan.seed;
    ct->Requirement = [plan](const std::vector<std::string>& chain) { return ChainFitsPlan(plan, chain); };
  });

  bool ok = !ct->Failed && ct->Track_Parent;
  if (!ok) {
    if (error) *error = "no course of " + std::to_string(plan.pieces) + " pieces fits level " + std::to_string(req.number);
    qf::Destroy(cam);
    return false;
  }
  qf::GameObject* root = ct->Track_Parent.get();
  std::vector<qf::GameObject*> pieces;
  for (auto& o : ct->Current_Track_Objs) pieces.push_back(o.get());
  // Start block and end anchors, as a designer would wire them.
  pieces.front()->AddComponent<AssignStartBlock>();
  for (qf::GameObject* p : pieces) p->AddComponent<Assign_End>();
  auto* path = root->AddComponent<AssignAndGenerateWalkthroughPath>();
  for (qf::GameObject* p : pieces) path->TrackObjs.push_back(p->transform());
  path->TrackNumber = req.number;
  path->GeneratePathNow();

  CourseData c;
  c.name = (req.multiplayer ? "Track_Multiplayer_" : "Track_") + std::to_string(req.number);
  std::vector<std::string> chain;
  float low = 0.0f;
  for (qf::GameObject* p : pieces) {
    CoursePiece cp;
    cp.name = p->name();
    cp.templateName = !cp.name.empty() && cp.name[0] == '_' ? cp.name.substr(1) : cp.name;
    cp.position = p->transform()->position();
    cp.rotation = {0, std::round(p->transform()->eulerAngles().y), 0};
    if (cp.rotation.y >= 360.0f) cp.rotation.y -= 360.0f;
    cp.values = TunedValues(cp.templateName, req.number);
    chain.push_back(cp.templateName);
    low = std::min(low, cp.position.y);
    c.pieces.push_back(std::move(cp));
  }
  for (auto& node : path->PathObjs)
    if (node && node.get() != path->goParent.get()) c.path.push_back(node->transform()->position());
  c.fallHeight = low - 3.0f;
  c.details = BudgetFor(chain, req.number);
  if (req.multiplayer && pieces.size() >= 4) {
    // Coins on two middle pieces, a third and two thirds of the way along.
    size_t a = pieces.size() / 3, b = std::max(a + 1, pieces.size() * 2 / 3);
    for (size_t i : {a, b}) {
      qf::Vector3 at = pieces[i]->transform()->TransformPoint({0, kBallRadius + 0.25f, kTileSize * 0.5f});
      c.coins.push_back(at);
    }
  }
  qf::Destroy(root);
  qf::Destroy(cam);
  *out = std::move(c);
  return true;
}

}  // namespace game
