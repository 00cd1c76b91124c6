#include "tools/bot/shot_lab.h"

#include "course/course_units.h"
#include "course/enable_track.h"
#include "course/piece_catalog.h"
#include "course/track_data.h"
#include "gameplay/ball_template.h"
#include "gameplay/input_control.h"
#include "gameplay/magnet_hole_trigger.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/spline/spline.h"

#include <algorithm>

namespace game {
using namespace qf;

namespace {

// Makes an engine current for a scope and puts the previous one back.
class CurrentEngine {
 public:
  explicit CurrentEngine(Engine& e) : previous_(Engine::CurrentOrNull()) { e.MakeCurrent(); }
  ~CurrentEngine() {
    if (previous_) previous_->MakeCurrent();
  }

 private:
  Engine* previous_;
};

GameObject* FindUnder(Transform* root, const std::string& name) {
  if (!root) return nullptr;
  if (root->gameObject()->name() == name) return root->gameObject();
  for (Transform* c : root->children())
    if (GameObject* g = FindUnder(c, name)) return g;
  return nullptr;
}

// Copies the local poses of `from` onto `to`, child by child, where the two trees agree by name
// (the game's course carries a few additions of its own, such as the flag cloth).
// Returns true when some pose differed.
bool CopyPoses(Transform* from, Transform* to) {
  bool changed = false;
  if (to->localPosition != from->localPosition) {
    changed = changed || Vec3::Distance(to->localPosition, from->localPosition) > 1e-4f;
    to->localPosition = from->localPosition;
  }
  if (to->localRotation != from->localRotation) {
    changed = changed || Quat::Angle(to->localRotation, from->localRotation) > 0.01f;
    to->localRotation = from->localRotation;
  }
  int n = std::min(from->childCount(), to->childCount());
  for (int i = 0; i < n; ++i)
    if (from->GetChild(i)->gameObject()->name() == to->GetChild(i)->gameObject()->name())
      changed = CopyPoses(from->GetChild(i), to->GetChild(i)) || changed;
  return changed;
}

const Vector3 kParked{0.0f, -1000.0f, 0.0f};

}  // namespace

StrikeModel StrikeModel::Of(const Input_Control& ic) {
  StrikeModel m;
  m.minForce = ic.MinForce;
  m.maxForce = ic.MaxForce;
  m.mode = ic.FM;
  if (ic.OutputVector) m.spin = ic.OutputVector->forward();
  ResponseCurve curve = ic.PowerCurve;
  m.curve = [curve](float p) { return curve.Evaluate(p); };
  return m;
}

ShotLab::ShotLab(Engine& game, GameObject* gameCourse, int level) : game_(game), gameCourse_(gameCourse) {
  CurrentEngine guard(game);
  scratch_ = std::make_unique<Engine>();
  Engine& s = *scratch_;
  s.MakeCurrent();
  s.AddSystem<PhysicsWorld>();
  // The course comes the way the level got it: the game's template of that name, or the file.
  std::string name = "Track_" + std::to_string(level);
  if (auto it = game.templates.find(name); it != game.templates.end()) s.templates[name] = it->second;
  for (auto& [key, build] : game.templates)
    if (key.rfind("Track_", 0) == 0 || key == "Ball_1_Prefab") s.templates[key] = build;
  RegisterPieceTemplates();

  Enable_Track* loader = nullptr;
  BuildBatch([&] { loader = GameObject::Create("Track_Loader")->AddComponent<Enable_Track>(); });
  course_ = loader->Track.get();
  if (!course_) {
    error_ = loader->LoadError.empty() ? "the course did not load" : loader->LoadError;
    return;
  }
  if (GameObject* fall = FindUnder(course_->transform(), PieceObjects::FallDetector)) fallHeight_ = fall->transform()->position().y;
  if (GameObject* cup = FindUnder(course_->transform(), PieceObjects::EndTrigger)) {
    hole_ = cup->transform()->position();
    if (auto* box = cup->GetComponent<BoxCollider>()) cup_ = box->bounds();
    // The capture volume acts on the trial ball as it does in play.
    BuildBatch([&] {
      GameObject* magnet = GameObject::Create("Magnet_Hole");
      magnet->transform()->SetPosition(hole_);
      auto* sc = magnet->AddComponent<SphereCollider>();
      sc->isTrigger = true;
      sc->radius = kCupRadius + 0.16f;
      magnet->AddComponent<Magnet_Hole_Trigger>();
    });
    if (cup_.extents == Vector3(0.0f)) cup_ = Bounds{hole_, Vector3(kCupRadius, 0.12f, kCupRadius)};
  } else {
    error_ = "the course has no cup";
    return;
  }
  BuildBatch([&] {
    ball_ = BuildPlayerBall();
    ball_->transform()->SetPosition(kParked);
  });
  s.RunFrames(2);
  ball_->GetComponent<Rigidbody>()->Sleep();
}

ShotLab::~ShotLab() {
  if (!scratch_) return;
  CurrentEngine guard(*scratch_);
  scratch_.reset();
}

Spline* ShotLab::path() const {
  auto* td = course_ ? course_->GetComponent<Track_Data>() : nullptr;
  return td ? td->S.get() : nullptr;
}

void ShotLab::SyncMovingParts() {
  GameObject* gc = gameCourse_.get();
  if (!gc || !course_) return;
  if (CopyPoses(gc->transform(), course_->transform())) moving_ = true;
}

bool ShotLab::InCup(const Vector3& p) const {
  Bounds grown = cup_;
  grown.extents += Vector3(0.02f);
  return grown.Contains(p);
}

TrialResult ShotLab::Try(const Vector3& from, float yawDegrees, float power, const StrikeModel& strike, float lead,
                         float maxSeconds) {
  TrialResult r;
  if (!ready()) return r;
  ++trials_;
  CurrentEngine guard(*scratch_);
  Engine& s = *scratch_;
  SyncMovingParts();
  // The ball waits on its spot, asleep, while the course runs on, as it does in play.
  auto* rb = ball_->GetComponent<Rigidbody>();
  ball_->transform()->SetPosition(from);
  ball_->transform()->SetRotation(Quat::Identity());
  rb->Sleep();
  const float frame = s.headlessFrameTime;
  for (float t = 0.0f; t < lead; t += frame) {
    s.Frame(frame);
    ++frames_;
  }
  Vector3 dir = Quat::Euler(0.0f, yawDegrees, 0.0f) * Vec3::Forward();
  float magnitude = strike.minForce + (strike.maxForce - strike.minForce) * strike.curve(power);
  rb->WakeUp();
  rb->AddForce(dir * magnitude, strike.mode);
  rb->SetAngularVelocity(strike.spin);

  float t = 0.0f;
  bool moved = false;
  while (t < maxSeconds) {
    s.Frame(frame);
    ++frames_;
    t += frame;
    Vector3 p = ball_->transform()->position();
    if (InCup(p)) {
      r.end = TrialResult::End::Holed;
      r.restPosition = p;
      r.seconds = t;
      break;
    }
    if (p.y <= fallHeight_) {
      r.end = TrialResult::End::Fell;
      r.restPosition = p;
      r.seconds = t;
      break;
    }
    if (!rb->IsSleeping()) moved = true;
    if (moved && rb->IsSleeping()) {
      r.end = TrialResult::End::Rest;
      r.restPosition = p;
      r.seconds = t;
      break;
    }
  }
  if (r.end == TrialResult::End::Timeout) {
    r.restPosition = ball_->transform()->position();
    r.seconds = t;
  }
  // Park the ball out of the way, asleep, until the next trial.
  ball_->transform()->SetPosition(kParked);
  rb->Sleep();
  return r;
}

}  // namespace game
