// Building a course object tree from its file.
#include "course/course_assembly.h"

#include <algorithm>
#include <filesystem>

#include "course/course_units.h"
#include "course/devices/booster.h"
#include "course/instantiate_environment.h"
#include "course/my_ends.h"
#include "course/obstacles/bridge.h"
#include "course/obstacles/course_utilities.h"
#include "course/obstacles/hanging_ball.h"
#include "course/obstacles/moving_platforms.h"
#include "course/obstacles/rotating_bridge.h"
#include "course/obstacles/spinners.h"
#include "course/obstacles/striker.h"
#include "course/piece_catalog.h"
#include "course/piece_parts.h"
#include "course/track_data.h"
#include "platform/render/mesh_renderer.h"

namespace game {

// Turns course data into a live object tree, either straight from a CourseData or by way of a
// template that reads the course file when it is instantiated. LoadCourse reads and checks the
// file and hands the data to BuildCourse, which makes the pieces in file order, then the path,
// fall detector, coin slots, scenery data and felt material, all under one root. The later steps
// scan the whole tree, so they must follow the pieces. Random seeds are derived from the course
// name and piece index, which makes a course behave the same on each run.
std::string PathNodeName(int i) { return (i < 10 ? "00" : "0") + std::to_string(i); }

uint32_t CourseSeed(const std::string& courseName, int pieceIndex) {
  uint32_t h = 2166136261u;  // FNV-1a
  // The "#" keeps name and index apart: without it "Track_1" with piece 12 and "Track_11" with
  // piece 2 would both hash "Track_112". The unsigned multiplication is meant to wrap.
  for (unsigned char ch : courseName + "#" + std::to_string(pieceIndex)) h = (h ^ ch) * 16777619u;
  return h;
}

namespace {

float Num(const nlohmann::json& v, const char* key, float fallback) {
  auto it = v.find(key);
  // A missing key or a value that is not a number gives the fallback. Callers pass the component's
  // current setting, so a value left out of the file keeps what the template set.
  return it != v.end() && it->is_number() ? it->get<float>() : fallback;
}

}  // namespace

void ApplyPieceValues(qf::GameObject* piece, const nlohmann::json& v) {
  // Looks for one component of each kind and sets those it finds. Keys are shared between kinds: a
  // piece holding both a Rotor and a RotatingFan gets the same "Speed" on both.
  if (!piece || !v.is_object() || v.empty()) return;
  if (auto* c = piece->GetComponentInChildren<HangingBall>(true)) {
    c->Speed = Num(v, "Speed", c->Speed);
    c->Delay = Num(v, "Delay", c->Delay);
    c->LeftRotation = Num(v, "LeftRotation", c->LeftRotation);
    c->RightRotation = Num(v, "RightRotation", c->RightRotation);
  }
  if (auto* c = piece->GetComponentInChildren<HangingBall2>(true)) {
    c->Speed = Num(v, "Speed", c->Speed);
    c->LeftRotation = Num(v, "LeftRotation", c->LeftRotation);
    c->RightRotation = Num(v, "RightRotation", c->RightRotation);
  }
  if (auto* c = piece->GetComponentInChildren<MovingPlatforms>(true)) {
    c->Speed = Num(v, "Speed", c->Speed);
    c->DelayDefault = Num(v, "DelayDefault", c->DelayDefault);
    c->DelayState = Num(v, "DelayState", c->DelayState);
  }
  if (auto* c = piece->GetComponentInChildren<Striker>(true)) c->SpeedMovement = Num(v, "SpeedMovement", c->SpeedMovement);
  if (auto* c = piece->GetComponentInChildren<RotatingBridge>(true)) {
    c->Speed = Num(v, "Speed", c->Speed);
    c->Delay = Num(v, "Delay", c->Delay);
  }
  if (auto* c = piece->GetComponentInChildren<Bridge>(true)) {
    c->Speed = Num(v, "Speed", c->Speed);
    c->DurationOpen = Num(v, "DurationOpen", c->DurationOpen);
    c->DurationClose = Num(v, "DurationClose", c->DurationClose);
  }
  if (auto* c = piece->GetComponentInChildren<Rotating_Obstacle>(true)) {
    // These fields are integers, so the cast cuts off any fraction.
    c->SpeedMin = static_cast<int>(Num(v, "SpeedMin", static_cast<float>(c->SpeedMin)));
    c->SpeedMax = static_cast<int>(Num(v, "SpeedMax", static_cast<float>(c->SpeedMax)));
  }
  if (auto* c = piece->GetComponentInChildren<Rotor>(true)) c->Speed = Num(v, "Speed", c->Speed);
  if (auto* c = piece->GetComponentInChildren<RotatingFan>(true)) c->Speed = Num(v, "Speed", c->Speed);
}

qf::GameObject* BuildCourse(const CourseData& course, std::string* error) {
  // The pieces below are loaded by template name, so the templates have to be registered first.
  RegisterPieceTemplates();
  qf::GameObject* root = nullptr;
  std::string fault;
  qf::BuildBatch([&] {
    root = qf::GameObject::Create(course.name);
    auto* td = root->AddComponent<Track_Data>();
    td->LD = course.details;
    for (size_t index = 0; index < course.pieces.size(); ++index) {
      const CoursePiece& p = course.pieces[index];
      qf::Template t = qf::Resources::Load(p.templateName);
      qf::GameObject* go = t ? qf::Instantiate(t, p.position, qf::Quat::Euler(p.rotation), root->transform()) : nullptr;
      // Covers both an unknown template and one whose instantiation gave nothing. The return
      // leaves only the batch function, so the reason is kept in fault and dealt with after the
      // batch.
      if (!go) {
        fault = course.name + ": piece template \"" + p.templateName + "\" could not be made";
        return;
      }
      go->SetName(p.name);
      go->transform()->localScale = p.scale;
      ApplyPieceValues(go, p.values);
      // Every random choice of a course comes from the course itself.
      uint32_t seed = CourseSeed(course.name, static_cast<int>(index));
      // Each component gets the next seed, Rotating_Obstacle first and then StrikerRotation: from
      // a seed of 100, two obstacles and one striker get 100, 101 and 102. Changing this order
      // changes how existing courses play.
      for (auto* r : go->GetComponentsInChildren<Rotating_Obstacle>(true)) r->Seed = seed++;
      for (auto* r : go->GetComponentsInChildren<StrikerRotation>(true)) r->Seed = seed++;
    }
    // Walkthrough path: parent above the first node, nodes at their stored places.
    qf::GameObject* path = qf::GameObject::Create("_WalkthroughPath_" + course.name.substr(course.name.rfind('_') + 1),
                                                  root->transform());
    // Needs at least one path node, which the file reader guarantees; data built in code must
    // provide it too. The parent is placed before its nodes exist, since moving it later would
    // carry them along.
    path->transform()->SetPosition(course.path.front());
    auto* spline = path->AddComponent<qf::Spline>();
    for (size_t i = 0; i < course.path.size(); ++i) {
      qf::GameObject* node = qf::GameObject::Create(PathNodeName(static_cast<int>(i)), path->transform());
      node->transform()->SetPosition(course.path[i]);
      node->AddComponent<qf::SplineControlNode>();
    }
    td->S = spline;
    qf::GameObject* fall = qf::GameObject::Create(PieceObjects::FallDetector, root->transform());
    fall->SetTag(PieceObjects::FallDetector);
    // Sits below the first piece in x and z, at the height given by the course.
    fall->transform()->SetPosition({course.pieces.front().position.x, course.fallHeight, course.pieces.front().position.z});
    const char* slots[] = {PieceObjects::CoinSlot0, PieceObjects::CoinSlot1};
    // Single-player courses read from a file have no coins, so they get no slots.
    for (size_t i = 0; i < course.coins.size() && i < 2; ++i)
      AddEmpty(root->transform(), slots[i], course.coins[i]);
    // The scenery keeps its trees off this course's tiles and its lawn below its lowest piece.
    auto* fit = root->AddComponent<Fit_Environment>();
    fit->Lowest = course.pieces.front().position.y;
    for (const CoursePiece& p : course.pieces) {
      fit->Lowest = std::min(fit->Lowest, p.position.y);
      const PieceInfo* info = FindPiece(p.templateName);
      if (!info) continue;
      qf::Quaternion q = qf::Quat::Euler(p.rotation);
      // A tile's centre lies half a tile forward of its cell corner in z but on the cell's line in
      // x: cell (1, 0) of an unrotated piece is one tile across and half a tile ahead. The offset
      // is turned with the piece before its position is added.
      for (auto [i, j] : info->cells) fit->Tiles.push_back(p.position + q * qf::Vector3(kTileSize * i, 0, kTileSize * (j + 0.5f)));
    }
    // One felt material per course, so the level start can put the chosen skin on all of it.
    auto felt = std::make_shared<qf::Material>(*LookMaterial(Look::Felt));
    // A copy, so changing this course's felt leaves the shared material alone. Only renderers that
    // still point at the shared felt are switched; other looks keep theirs.
    felt->name = "Felt";
    for (auto* r : root->GetComponentsInChildren<qf::MeshRenderer>(true))
      if (r->sharedMaterial() == LookMaterial(Look::Felt)) r->SetSharedMaterial(felt);
  });
  if (!fault.empty()) {
    // The pieces made before the fault already hang under the root, so destroying it removes the
    // partial course.
    if (root) qf::Destroy(root);
    if (error) *error = fault;
    return nullptr;
  }
  return root;
}

qf::GameObject* LoadCourse(const std::string& name, std::string* error) {
  CourseData data;
  if (!ReadCourseFile(CoursePath(name), &data, error)) return nullptr;
  // The name inside the file also seeds the random choices and labels the root, so it must agree
  // with the name the course is loaded by.
  if (data.name != name) {
    if (error) *error = CoursePath(name) + ": field 'name': \"" + data.name + "\" does not match the file name";
    return nullptr;
  }
  return BuildCourse(data, error);
}

bool RegisterCourseTemplate(const std::string& name) {
  RegisterPieceTemplates();
  if (!std::filesystem::exists(CoursePath(name))) return false;
  // A name already registered keeps its first registration, and the call still returns true. The
  // function holds its own copy of the name because it runs later.
  if (!qf::Resources::Has(name))
    qf::Resources::Register(name, [name]() -> qf::GameObject* {
      std::string error;
      qf::GameObject* go = LoadCourse(name, &error);
      if (!go) qf::Debug::LogError(error);
      return go;
    });
  return true;
}

}  // namespace game
