// One course, from the catalogue to file data.
#include "course/authoring/course_builder.h"

#include <algorithm>

#include "course/authoring/assign_and_generate_walkthrough_path.h"
#include "course/authoring/construct_track.h"
#include "course/authoring/course_layout.h"
#include "course/authoring/course_recipes.h"
#include "course/authoring/start_and_end_wiring.h"
#include "course/course_units.h"
#include "course/piece_catalog.h"

namespace game {

namespace {

// The pieces of a recipe's layout, created under a root as Construct_Track would have made them.
qf::GameObject* CreateLayout(const std::string& rootName, const std::vector<PlannedPiece>& plan,
                             std::vector<qf::GameObject*>* pieces) {
  qf::GameObject* root = qf::GameObject::Create(rootName);
  for (const PlannedPiece& p : plan) {
    qf::GameObject* go = qf::Instantiate(qf::Resources::Load(p.templateName), p.position, qf::Quat::Euler(0, p.yaw, 0),
                                         root->transform());
    // On null, the caller's list may still hold entries added before the failure, so the caller
    // must not use it.
    if (!go) {
      qf::Destroy(root);
      return nullptr;
    }
    const PieceInfo* info = FindPiece(p.templateName);
    // Start and end pieces carry a leading underscore, which BuildCourseData strips again to
    // recover the template name.
    go->SetName(info && info->role != PieceRole::Middle ? "_" + p.templateName : p.templateName);
    pieces->push_back(go);
  }
  return root;
}

}  // namespace

// Two routes, a recipe layout or a run of Construct_Track, both end with a root and its pieces
// from start to end; the rest is shared. On failure out stays untouched, and error may be null.
bool BuildCourseData(const BuildRequest& req, CourseData* out, std::string* error) {
  RegisterPieceTemplates();
  // A requested piece count bypasses the recipe, whose steps settle the length themselves.
  const CourseRecipe* recipe = req.pieces > 0 ? nullptr : RecipeForLevel(req.number, req.multiplayer);
  std::string rootName = (req.multiplayer ? "Track_Multiplayer_" : "Track_") + std::to_string(req.number);
  qf::GameObject* root = nullptr;
  qf::GameObject* cam = nullptr;
  std::vector<qf::GameObject*> pieces;
  if (recipe) {
    // A designed course: its recipe laid out with the shipped seed, or with the one asked for.
    std::vector<PlannedPiece> plan;
    std::string why;
    // A given seed is laid out directly, without ShippedLayout's check against the shapes of
    // earlier courses.
    bool laid = req.seed != 0 ? LayOutRecipe(recipe->steps, req.number, req.seed, &plan, &why)
                              : ShippedLayout(req.number, req.multiplayer, &plan, nullptr, &why);
    if (!laid) {
      if (error) *error = why;
      return false;
    }
    root = CreateLayout(rootName, plan, &pieces);
    if (!root) {
      if (error) *error = "a piece of the recipe has no template";
      return false;
    }
  } else {
    LevelPlan plan = PlanForLevel(req.number, req.multiplayer);
    if (req.pieces > 0) plan.pieces = req.pieces;
    if (req.seed != 0) plan.seed = req.seed;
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
      // The plan is captured by value because the component outlives this branch: cam is destroyed
      // only at the end of the function.
      ct->Requirement = [plan](const std::vector<std::string>& chain) { return ChainFitsPlan(plan, chain); };
    });
    if (ct->Failed || !ct->Track_Parent) {
      if (error) *error = "no course of " + std::to_string(plan.pieces) + " pieces fits level " + std::to_string(req.number);
      qf::Destroy(cam);
      return false;
    }
    root = ct->Track_Parent.get();
    for (auto& o : ct->Current_Track_Objs) pieces.push_back(o.get());
  }
  // Start block and end anchors, as a designer would wire them.
  pieces.front()->AddComponent<AssignStartBlock>();
  for (qf::GameObject* p : pieces) p->AddComponent<Assign_End>();
  auto* path = root->AddComponent<AssignAndGenerateWalkthroughPath>();
  // The path component needs its pieces, in course order, and its number before GeneratePathNow is
  // called.
  for (qf::GameObject* p : pieces) path->TrackObjs.push_back(p->transform());
  path->TrackNumber = req.number;
  path->GeneratePathNow();

  CourseData c;
  c.name = rootName;
  std::vector<std::string> chain;
  float low = 0.0f;
  for (qf::GameObject* p : pieces) {
    CoursePiece cp;
    cp.name = p->name();
    // The bare template name is what TunedValues and BudgetFor compare against; with the
    // underscore left on, an end piece would not match its catalogue name.
    cp.templateName = !cp.name.empty() && cp.name[0] == '_' ? cp.name.substr(1) : cp.name;
    cp.position = p->transform()->position();
    cp.rotation = {0, std::round(p->transform()->eulerAngles().y), 0};
    // Rounding can reach a full turn: 359.7 becomes 360 and is stored as 0.
    if (cp.rotation.y >= 360.0f) cp.rotation.y -= 360.0f;
    cp.values = TunedValues(cp.templateName, req.number);
    chain.push_back(cp.templateName);
    low = std::min(low, cp.position.y);
    c.pieces.push_back(std::move(cp));
  }
  for (auto& node : path->PathObjs)
    if (node && node.get() != path->goParent.get()) c.path.push_back(node->transform()->position());
  // low starts at 0, so a course that only climbs gets -3, while one whose lowest piece sits at -2
  // gets -5.
  c.fallHeight = low - 3.0f;
  c.details = BudgetFor(chain, req.number);
  // BudgetFor stops at 15 shots; the spare ones from the recipe may raise that to 20 at most.
  if (recipe) c.details.Max_Hits = std::min(c.details.Max_Hits + recipe->extraShots, 20);
  if (req.multiplayer && pieces.size() >= 4) {
    // Coins on two middle pieces, a third and two thirds of the way along.
    size_t a = pieces.size() / 3, b = std::max(a + 1, pieces.size() * 2 / 3);
    for (size_t i : {a, b}) {
      // The offset is in the piece's own space, half a tile along its z axis, so the coin follows
      // the piece's yaw.
      qf::Vector3 at = pieces[i]->transform()->TransformPoint({0, kBallRadius + 0.25f, kTileSize * 0.5f});
      c.coins.push_back(at);
    }
  }
  // The scene objects were only scaffolding: names, positions and values are already copied into
  // c. cam is null when a recipe was used.
  qf::Destroy(root);
  if (cam) qf::Destroy(cam);
  *out = std::move(c);
  return true;
}

}  // namespace game
