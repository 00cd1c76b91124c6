#include "tools/bot/shot_lab.h"

#include "course/course_units.h"
#include "course/devices/breaking_glass.h"
#include "course/enable_track.h"
#include "course/piece_catalog.h"
#include "course/track_data.h"
#include "gameplay/ball_body.h"
#include "gameplay/ball_fall_control.h"
#include "gameplay/ball_template.h"
#include "gameplay/input_control.h"
#include "gameplay/magnet_hole_trigger.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/spline/spline.h"

#include <algorithm>
#include <cmath>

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
  Transform* t = root ? root->FindInTree(name) : nullptr;
  return t ? t->gameObject() : nullptr;
}

// Drops every component the physics-only world does not keep, in the whole tree.
void StripTo(Transform* t, const std::function<bool(const Component&)>& keep) {
  for (auto& c : t->gameObject()->components())
    if (!keep(*c)) Destroy(c.get());
  for (Transform* k : t->children()) StripTo(k, keep);
}

// The cup's own trigger: in play the level is won the moment the ball touches it.
class CupWatch : public Component {
 public:
  bool entered = false;
  void OnTriggerEnter(Collider* other) override {
    if (other && other->gameObject()->CompareTag("Ball_1")) entered = true;
  }
};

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

ShotLab::ShotLab(Engine& game, GameObject* gameCourse, int level) : game_(game) {
  CurrentEngine guard(game);
  scratch_ = std::make_unique<Engine>();
  Engine& s = *scratch_;
  s.MakeCurrent();
  s.AddSystem<PhysicsWorld>();
  // Trials use the game's own physics settings.
  if (auto* gameWorld = game.GetSystem<PhysicsWorld>()) s.GetSystem<PhysicsWorld>()->settings() = gameWorld->settings();
  exactSubsteps_ = s.GetSystem<PhysicsWorld>()->settings().substeps;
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
    if (cup_.extents == Vector3(0.0f)) cup_ = Bounds{hole_, Vector3(kCupRadius, 0.12f, kCupRadius)};
    cupWatch_ = cup->AddComponent<CupWatch>();
    // The capture volume acts on the trial ball as it does in play.
    BuildBatch([&] {
      GameObject* magnet = GameObject::Create("Magnet_Hole");
      magnet->transform()->SetPosition(hole_);
      magnet->transform()->SetRotation(cup->transform()->rotation());
      auto* sc = magnet->AddComponent<SphereCollider>();
      sc->isTrigger = true;
      sc->radius = kCupRadius + 0.16f;
      magnet_ = magnet->AddComponent<Magnet_Hole_Trigger>();
    });
  } else {
    error_ = "the course has no cup";
    return;
  }
  BuildBatch([&] {
    ball_ = BuildPlayerBall();
    ball_->transform()->SetPosition(kParked);
  });
  // Physics only: the ball keeps its body and its rest rule, the course what moves or acts.
  StripTo(ball_->transform(), [](const Component& c) { return CourseMirror::Keeps(c) || dynamic_cast<const Ball_Fall_Control*>(&c); });
  StripTo(course_->transform(), [this](const Component& c) { return CourseMirror::Keeps(c) || &c == cupWatch_; });
  s.RunFrames(2);
  ball_->GetComponent<Rigidbody>()->Sleep();
  for (BreakingGlass* g : s.FindObjectsOfType<BreakingGlass>(true))
    if (g->WholeGlass) panes_.push_back(g->WholeGlass.get());
  mirror_ = CourseMirror(gameCourse, course_);
}

void ShotLab::SetRough(bool rough) {
  rough_ = rough;
  if (!scratch_) return;
  if (auto* world = scratch_->GetSystem<PhysicsWorld>()) world->settings().substeps = rough ? 1 : exactSubsteps_;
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

void ShotLab::Capture(GameObject* gameBall) {
  if (!ready()) return;
  mirror_.Capture(game_);
  base_.reset();
  if (!gameBall) return;
  if (auto* bfc = gameBall->GetComponent<Ball_Fall_Control>()) {
    ballRules_.minHeight = bfc->MinHeight;
    ballRules_.started = bfc->isStarted;
  }
  if (auto* rb = gameBall->GetComponent<Rigidbody>()) {
    ballRules_.drag = rb->drag;
    ballRules_.angularDrag = rb->angularDrag;
    ballRules_.mass = rb->mass;
  }
  ballRules_.rotation = gameBall->transform()->rotation();
}

bool ShotLab::AgainstPane(const Vector3& p) const {
  for (GameObject* pane : panes_) {
    auto* box = pane->GetComponent<BoxCollider>();
    if (!box || !pane->activeInHierarchy()) continue;
    Bounds b = box->bounds();
    b.extents += Vector3(kBallRadius + 0.03f);
    if (b.Contains(p)) return true;
  }
  return false;
}

bool ShotLab::InCup(const Vector3& p) const {
  Bounds grown = cup_;
  grown.extents += Vector3(0.02f);
  return grown.Contains(p);
}

// The ball as the game's rests: asleep on its spot, nothing pending, its own rules as in play;
// the capture volume and the cup between captures.
void ShotLab::ResetBall(const Vector3& at) {
  Engine& s = *scratch_;
  auto* rb = ball_->GetComponent<Rigidbody>();
  ReleaseBody(rb);
  rb->drag = ballRules_.drag;
  rb->angularDrag = ballRules_.angularDrag;
  rb->mass = ballRules_.mass;
  rb->useGravity = true;
  ball_->transform()->SetPosition(at);
  ball_->transform()->SetRotation(ballRules_.rotation);
  if (auto* bfc = ball_->GetComponent<Ball_Fall_Control>()) {
    bfc->MinHeight = ballRules_.minHeight;
    bfc->isStarted = ballRules_.started;
    bfc->TempTimer = 0.0f;
    bfc->TempChecks = 0;
    s.SetTimers(bfc, {});
  }
  auto* magnet = static_cast<Magnet_Hole_Trigger*>(magnet_);
  magnet->R = nullptr;
  magnet->ball = nullptr;
  s.SetTimers(magnet, {});
  if (auto* world = s.GetSystem<PhysicsWorld>()) {
    world->SyncTransforms();
    // One step in place, so the ball starts touching what it rests against as the game's ball
    // does (a pane it lies on is no fresh hit when it is struck), then back on its spot.
    rb->WakeUp();
    world->Simulate(s.time.fixedDeltaTime);
    ball_->transform()->SetPosition(at);
    ball_->transform()->SetRotation(ballRules_.rotation);
    world->SyncTransforms();
  }
  static_cast<CupWatch*>(cupWatch_)->entered = false;
  rb->Sleep();
}

void ShotLab::RunOn(const Vector3& at, int frames) {
  base_.reset();
  if (!ready() || frames <= 0) return;
  CurrentEngine guard(*scratch_);
  Engine& s = *scratch_;
  // The course's own run-on is what every trial starts from: always exact.
  const bool wasRough = rough_;
  SetRough(false);
  mirror_.Apply(s);
  ResetBall(at);
  for (int i = 0; i < frames; ++i) {
    s.Frame(s.headlessFrameTime);
    ++frames_;
  }
  base_ = KeepScratchState();
  SetRough(wasRough);
}

std::shared_ptr<CourseMirror> ShotLab::KeepScratchState() {
  auto state = std::make_shared<CourseMirror>(course_, course_);
  state->Capture(*scratch_);
  return state;
}

TrialResult ShotLab::Try(const Vector3& from, float yawDegrees, float power, const StrikeModel& strike, int leadFrames,
                         const TrialLimits& limits, const CourseMirror* start) {
  TrialResult r;
  if (!ready()) return r;
  ++trials_;
  CurrentEngine guard(*scratch_);
  Engine& s = *scratch_;
  const bool magnetWas = Magnet_Hole_Trigger::MagnetActive;
  const CourseMirror& base = start ? *start : (base_ ? *base_ : mirror_);
  base.Apply(s);
  ResetBall(from);
  auto* rb = ball_->GetComponent<Rigidbody>();
  const float frame = s.headlessFrameTime;
  // The ball waits on its spot, asleep, while the course runs on, as it does in play.
  for (int i = 0; i < leadFrames; ++i) {
    s.Frame(frame);
    ++frames_;
  }
  Vector3 dir = Quat::Euler(0.0f, yawDegrees, 0.0f) * Vec3::Forward();
  float magnitude = strike.minForce + (strike.maxForce - strike.minForce) * strike.curve(power);
  rb->WakeUp();
  rb->AddForce(dir * magnitude, strike.mode);
  rb->SetAngularVelocity(strike.spin);

  auto* cup = static_cast<CupWatch*>(cupWatch_);
  int n = 0;
  bool moved = false;
  const int maxFrames = static_cast<int>(std::ceil(limits.maxSeconds / frame));
  while (n < maxFrames) {
    s.Frame(frame);
    ++frames_;
    if (rough_) ++roughFrames_;
    ++n;
    Vector3 p = ball_->transform()->position();
    r.restPosition = p;
    r.velocity = rb->velocity();
    r.seconds = static_cast<float>(n) * frame;
    if (cup->entered || InCup(p)) {
      r.end = TrialResult::End::Holed;
      break;
    }
    if (p.y <= fallHeight_) {
      r.end = TrialResult::End::Fell;
      break;
    }
    if (!rb->IsSleeping()) moved = true;
    if (moved && rb->IsSleeping()) {
      r.end = TrialResult::End::Rest;
      break;
    }
    if (limits.giveUp && n % 6 == 0 && limits.giveUp(p, Vec3::Magnitude(rb->velocity()))) {
      r.end = TrialResult::End::GaveUp;
      break;
    }
  }
  // Park the ball out of the way, asleep, until the next trial.
  ReleaseBody(rb);
  ball_->transform()->SetPosition(kParked);
  rb->Sleep();
  Magnet_Hole_Trigger::MagnetActive = magnetWas;
  changed_ = base.ShownDiffers();
  return r;
}

}  // namespace game
