/*
 * Pairs two course trees once and then copies state across the pairs as often as asked. The
 * constructor walks both trees and fills the object pairs, the part pairs and the lookup from
 * source to target. Capture reads the sources into those pairs, turning a part's fields into a
 * closure that holds the values; Apply runs the closures on the targets. Apply does nothing until
 * a first Capture. The table of copiers also decides which component types count as worth keeping,
 * so both questions share one list.
 */
#include "tools/bot/course_mirror.h"

#include <algorithm>

#include "course/devices/booster.h"
#include "course/devices/breaking_glass.h"
#include "course/devices/portal_script.h"
#include "course/obstacles/auto_door.h"
#include "course/obstacles/bridge.h"
#include "course/obstacles/course_utilities.h"
#include "course/obstacles/hanging_ball.h"
#include "course/obstacles/moving_platforms.h"
#include "course/obstacles/rotating_bridge.h"
#include "course/obstacles/spinners.h"
#include "course/obstacles/striker.h"
#include "course/track_data.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/spline/spline.h"

namespace game {
using namespace qf;

namespace {

using StateOf = std::function<std::function<void(Component*)>(const Component& from, const CourseMirror& mirror)>;

// Each part that moves or keeps state: the fields its behaviour reads next, taken by value.
template <class T, class Fields>
std::pair<std::type_index, StateOf> Copies(Fields fields) {
  // The cast needs no check because Capture looks copiers up by the exact runtime type. A class
  // derived from T has another key and finds no copier here.
  return {typeid(T), [fields](const Component& from, const CourseMirror& mirror) -> std::function<void(Component*)> {
            return fields(static_cast<const T&>(from), mirror);
          }};
}

const std::unordered_map<std::type_index, StateOf>& StateCopiers() {
  static const std::unordered_map<std::type_index, StateOf> copiers = {
      Copies<MovingPlatforms>([](const MovingPlatforms& f, const CourseMirror&) {
        return [s1 = f.State_1, s2 = f.State_2, count = f.Count](Component* c) {
          auto* t = static_cast<MovingPlatforms*>(c);
          t->State_1 = s1;
          t->State_2 = s2;
          t->Count = count;
        };
      }),
      Copies<Auto_Door>([](const Auto_Door& f, const CourseMirror& m) {
        // This pointer leads into the source course, so it is swapped for its paired Transform, or
        // null when that has no pair. The swap happens at capture, so applying needs no lookup.
        auto* target = static_cast<Transform*>(m.Counterpart(f.Target_Pos.get()));
        return [target, pos = f.New_Pos](Component* c) {
          auto* t = static_cast<Auto_Door*>(c);
          t->Target_Pos = target;
          t->New_Pos = pos;
        };
      }),
      Copies<Bridge>([](const Bridge& f, const CourseMirror&) {
        return [state = f.State](Component* c) { static_cast<Bridge*>(c)->State = state; };
      }),
      Copies<HangingBall>([](const HangingBall& f, const CourseMirror&) {
        return [dir = f.Direction, target = f.TargetRotation](Component* c) {
          auto* t = static_cast<HangingBall*>(c);
          t->Direction = dir;
          t->TargetRotation = target;
        };
      }),
      Copies<HangingBall2>([](const HangingBall2& f, const CourseMirror&) {
        return [dir = f.Direction, target = f.TargetRotation](Component* c) {
          auto* t = static_cast<HangingBall2*>(c);
          t->Direction = dir;
          t->TargetRotation = target;
        };
      }),
      Copies<RotatingBridge>([](const RotatingBridge& f, const CourseMirror&) {
        return [target = f.TargetRot](Component* c) { static_cast<RotatingBridge*>(c)->TargetRot = target; };
      }),
      Copies<Striker>([](const Striker& f, const CourseMirror&) {
        return [target = f.CurrentTarget](Component* c) { static_cast<Striker*>(c)->CurrentTarget = target; };
      }),
      Copies<Rotating_Obstacle>([](const Rotating_Obstacle& f, const CourseMirror&) {
        return [speed = f.Speed](Component* c) { static_cast<Rotating_Obstacle*>(c)->Speed = speed; };
      }),
      Copies<StrikerRotation>([](const StrikerRotation& f, const CourseMirror&) {
        return [speed = f.SpeedRotation](Component* c) { static_cast<StrikerRotation*>(c)->SpeedRotation = speed; };
      }),
      Copies<Booster>([](const Booster& f, const CourseMirror&) {
        return [active = f.IsActive](Component* c) { static_cast<Booster*>(c)->IsActive = active; };
      }),
  };
  return copiers;
}

template <class... T>
bool IsAny(const Component& c) {
  // Unlike the exact lookup in the table, dynamic_cast also accepts derived classes, so one base
  // such as Collider covers every shape of it.
  return ((dynamic_cast<const T*>(&c) != nullptr) || ...);
}

}  // namespace

bool CourseMirror::Keeps(const Component& c) {
  if (StateCopiers().count(typeid(c))) return true;
  // Stateless parts that act on the ball, and what the physics and the planner read.
  return IsAny<Transform, Collider, Rigidbody, Track_Data, Spline, SplineControlNode, Portal_Script, BreakingGlass, Rotor,
               RotatingFan>(c);
}

CourseMirror::CourseMirror(GameObject* gameCourse, GameObject* scratchCourse) {
  if (gameCourse && scratchCourse) Pair(gameCourse->transform(), scratchCourse->transform());
}

void CourseMirror::Pair(Transform* from, Transform* to) {
  GameObject* f = from->gameObject();
  GameObject* t = to->gameObject();
  // With the same course passed on both sides, as ShotLab::KeepScratchState does, each object
  // pairs with itself and the mirror becomes a snapshot of that one tree.
  objects_.push_back({Ref<GameObject>(f), t});
  counterpart_[f] = t;
  counterpart_[from] = to;
  // Components pair up by type and by their order among those of that type.
  std::unordered_map<std::type_index, int> seen;
  for (auto& tc : t->components()) {
    // The transform is already mapped above, and its pose travels with the object pair.
    if (tc.get() == to) continue;
    std::type_index type = typeid(*tc);
    // For the second target component of a type nth is 1: the first source match lowers it to 0,
    // the second is taken. The type test comes first, so other types don't use up the count.
    int nth = seen[type]++;
    for (auto& fc : f->components())
      if (std::type_index(typeid(*fc)) == type && nth-- == 0) {
        counterpart_[fc.get()] = tc.get();
        parts_.push_back({Ref<Component>(fc.get()), tc.get(), nullptr, {}});
        break;
      }
  }
  // Children must share both index and name. With 5 against 4 children the fifth stays unpaired,
  // and a name mismatch leaves out that whole subtree.
  int n = std::min(from->childCount(), to->childCount());
  for (int i = 0; i < n; ++i)
    if (from->GetChild(i)->gameObject()->name() == to->GetChild(i)->gameObject()->name()) Pair(from->GetChild(i), to->GetChild(i));
}

Object* CourseMirror::Counterpart(const Object* o) const {
  auto it = o ? counterpart_.find(o) : counterpart_.end();
  return it == counterpart_.end() ? nullptr : it->second;
}

void CourseMirror::Capture(const Engine& game) {
  clock_ = game.clock();
  for (ObjectPair& p : objects_) {
    GameObject* f = p.from.get();
    if (!f) continue;
    if (p.position != f->transform()->localPosition || p.rotation != f->transform()->localRotation) {
      // The first capture compares against default poses, so a difference there proves nothing.
      // From the second on it means the object moved.
      if (captured_) moving_ = true;
      p.position = f->transform()->localPosition;
      p.rotation = f->transform()->localRotation;
    }
    // Read even when the pose is unchanged, since an object can be hidden without moving.
    p.active = f->activeSelf();
  }
  const auto& copiers = StateCopiers();
  for (PartPair& p : parts_) {
    const Component* f = p.from.get();
    if (!f) continue;
    auto it = copiers.find(typeid(*f));
    p.state = it == copiers.end() ? nullptr : it->second(*f, *this);
    p.timers = game.TimersOf(f);
    // A part with a copier or a pending timer counts as moving even while it stands still, and
    // nothing clears the flag later.
    if (p.state || !p.timers.empty()) moving_ = true;
  }
  captured_ = true;
}

bool CourseMirror::ShownDiffers() const {
  for (const ObjectPair& p : objects_)
    if (p.from && p.to->activeSelf() != p.active) return true;
  return false;
}

void CourseMirror::Apply(Engine& scratch) const {
  // Without a capture the pairs hold default poses, which would pull every object to its parent's
  // origin.
  if (!captured_) return;
  scratch.SetClock(clock_);
  for (const ObjectPair& p : objects_) {
    if (!p.from) continue;
    p.to->transform()->localPosition = p.position;
    p.to->transform()->localRotation = p.rotation;
    if (p.to->activeSelf() != p.active) p.to->SetActive(p.active);
  }
  // Parts come after the objects, so captured fields and timers overwrite whatever switching an
  // object on or off did to them.
  for (const PartPair& p : parts_) {
    if (!p.from) continue;
    if (p.state) p.state(p.to);
    // An empty list is handed over too, so timers left from an earlier trial don't carry into the
    // next.
    scratch.SetTimers(p.to, p.timers);
  }
}

}  // namespace game
