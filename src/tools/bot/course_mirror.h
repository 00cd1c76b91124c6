// CourseMirror: keeps the shot lab's scratch course an exact copy of the game's course. Both are
// built from the same template, so their trees pair up object by object. Capture() takes, on the
// game's thread, everything that decides where a struck ball goes: the engine's clock (with the
// fixed-step phase), every object's pose and active flag, the state of each moving part and
// device (its state machine's fields) and their pending timers. Apply() puts that on the scratch
// course, as often as needed, so every trial starts from the same moment of the game. A capture is
// plain data: it can be applied on another thread while the game plays on.
#pragma once

#include <functional>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/core.h"

namespace game {

class CourseMirror {
 public:
  CourseMirror() = default;
  // Pairs the game's course with the scratch copy. The game's course may carry extra objects of
  // its own (the flag cloth); those stay unpaired.
  CourseMirror(qf::GameObject* gameCourse, qf::GameObject* scratchCourse);

  // True for a component type the scratch course keeps: colliders, bodies, the path and every
  // part that moves or acts on the ball. Anything else (meshes, animations of looks) is dropped.
  static bool Keeps(const qf::Component& c);

  void Capture(const qf::Engine& game);
  void Apply(qf::Engine& scratch) const;
  bool captured() const { return captured_; }
  // The course has parts whose state changes as the game runs (moving parts, timed devices).
  bool hasMovingParts() const { return moving_; }
  // Some object of the scratch course is shown or hidden unlike at the capture (a pane broke).
  bool ShownDiffers() const;
  // The scratch counterpart of a game object of the course (null when it has none).
  qf::Object* Counterpart(const qf::Object* gameObjectOrComponent) const;

 private:
  struct ObjectPair {
    qf::Ref<qf::GameObject> from;
    qf::GameObject* to;
    qf::Vector3 position{0.0f};
    qf::Quaternion rotation{1, 0, 0, 0};
    bool active = true;
  };
  struct PartPair {
    qf::Ref<qf::Component> from;
    qf::Component* to;
    std::function<void(qf::Component*)> state;  // puts the captured fields on `to`
    std::vector<qf::TimerState> timers;
  };
  void Pair(qf::Transform* from, qf::Transform* to);

  std::vector<ObjectPair> objects_;
  std::vector<PartPair> parts_;
  std::unordered_map<const qf::Object*, qf::Object*> counterpart_;
  qf::Engine::Clock clock_;
  bool captured_ = false;
  bool moving_ = false;
};

}  // namespace game
