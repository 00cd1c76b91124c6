/*
 * Assembles the whole course scene in code: templates, lighting, camera, ball rig, play-screen UI
 * and game components. BuildRig and BuildHud create objects and return structs of plain pointers,
 * which BuildCourseScene then spreads over the components' public fields and event listeners.
 * Input_Control, UI_Manager and Instruction_Manager sit on one object, "Cam_UI", and hold
 * references to one another. Order matters: templates are registered before they are loaded, the
 * managers exist before the screens hung on them, and the ball container comes last. Canvas
 * sorting orders decide who gets a touch, from the swipe area at 1 up to the black fade at 20.
 */
#include "scenes/course_scene.h"

#include "playerdata/achievement_holder.h"
#include "playerdata/save_game_manager.h"
#include "scenes/course_extras.h"
#include "scenes/course_powerups.h"
#include "scenes/course_screens.h"
#include "scenes/match_screens.h"
#include "platform/prefs/player_prefs.h"
#include "playerdata/player_keys.h"

#include "camera/ball_follow.h"
#include "camera/blocking_prevention.h"
#include "camera/blocking_properties.h"
#include "camera/camera_animation.h"
#include "camera/check_cam_path.h"
#include "camera/hole_view.h"
#include "camera/hud_flag_clearance.h"
#include "course/course_units.h"
#include "course/enable_track.h"
#include "course/instantiate_environment.h"
#include "flow/back_key.h"
#include "flow/ui_manager.h"
#include "services/global_share.h"
#include "gameplay/ball_container.h"
#include "gameplay/ball_template.h"
#include "gameplay/ball_vector.h"
#include "gameplay/detect_ball.h"
#include "gameplay/flags_container.h"
#include "gameplay/hole_setup.h"
#include "gameplay/input_control.h"
#include "gameplay/magnet_hole_trigger.h"
#include "gameplay/skins_container.h"
#include "gameplay/start_game.h"
#include "gameplay/swipe_touch_area.h"
#include "localization/dynamic_translation.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/sounds.h"
#include "platform/core/core.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "powerups/powerup_jump_inuse.h"
#include "powerups/powerup_laser_inuse.h"
#include "powerups/powerup_stop_inuse.h"
#include "rewards/ad_rewarded.h"
#include "rewards/check_rewarded_video.h"
#include "rewards/video_ad_handlers.h"
#include "tutorial/instruction_manager.h"
#include "tutorial/strike_hint.h"

namespace game {
using namespace qf;

namespace {

// Layer of the see-through volume: it meets scenery but never the balls.
constexpr int kSeeThroughLayer = 2;

// --- templates ------------------------------------------------------------------------------

GameObject* BuildSound(const char* name, const char* clip) {
  // Gives the object its clip and nothing more; nothing here starts the sound.
  GameObject* go = GameObject::Create(name);
  go->AddComponent<AudioSource>()->clip = Sounds::Get(clip);
  return go;
}

// The trigger reaches 0.16 beyond the cup's radius, so a ball is noticed before it gets to the
// rim. Being a trigger, the sphere reports the ball without pushing it.
GameObject* BuildMagnet() {
  GameObject* go = GameObject::Create("Magnet_Hole");
  auto* sc = go->AddComponent<SphereCollider>();
  sc->isTrigger = true;
  sc->radius = kCupRadius + 0.16f;
  go->AddComponent<Magnet_Hole_Trigger>();
  return go;
}

// Loads by name, so the name must have been registered first; RegisterCourseTemplates does that at
// the start of the scene.
Template MakeTemplate(const std::string& name) { return Resources::Load(name); }

// --- 3D pieces ------------------------------------------------------------------------------

// A flat arrow on the ground pointing along +Z, starting just ahead of the ball.
std::shared_ptr<MeshData> ArrowMesh() {
  auto m = std::make_shared<MeshData>();
  m->name = "Aim_Arrow";
  // Adds four vertices of its own and two triangles, a-b-c and a-c-d. The index base i is read
  // before the vertices are pushed, so it points at the first of them however many the mesh
  // already holds.
  auto quad = [&](Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
    uint32_t i = static_cast<uint32_t>(m->positions.size());
    for (Vector3 p : {a, b, c, d}) {
      m->positions.push_back(p);
      m->normals.push_back({0, 1, 0});
      m->uvs.push_back({p.x, p.z});
    }
    m->indices.insert(m->indices.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
  };
  const float y = 0.0f, w = 0.055f, z0 = 0.17f, z1 = 0.9f, hw = 0.16f, tip = 1.18f;
  // The shaft runs from z 0.17 to 0.9 and is 0.11 wide. The head goes on from 0.9 to a tip at 1.18
  // and is 0.32 wide at its base.
  quad({-w, y, z0}, {-w, y, z1}, {w, y, z1}, {w, y, z0});
  // i is 4 here, after the shaft's four vertices. With the head's three the mesh ends up with 7
  // vertices and 9 indices.
  uint32_t i = static_cast<uint32_t>(m->positions.size());
  for (Vector3 p : {Vector3(-hw, y, z1), Vector3(0, y, tip), Vector3(hw, y, z1)}) {
    m->positions.push_back(p);
    m->normals.push_back({0, 1, 0});
    m->uvs.push_back({p.x, p.z});
  }
  m->indices.insert(m->indices.end(), {i, i + 1, i + 2});
  return m;
}

// The parts of the ball rig that BuildCourseScene hands to other components. The pointers are null
// until BuildRig fills them, and the struct does not own what they point to.
struct Rig {
  Transform* pivot = nullptr;
  Transform* ballVector = nullptr;
  Transform* outputVector = nullptr;
  Transform* endVector = nullptr;
  Transform* hitDetector = nullptr;
  Transform* hitBallPosition = nullptr;
  LineRenderer* line = nullptr;
  SphereCollider* marker = nullptr;
  Detect_Ball* detect = nullptr;
  MeshRenderer* arrow = nullptr;
  Blocking_Prevention* seeThrough = nullptr;
  Ball_Follow* follow = nullptr;
};

// The trail, the camera target and the see-through volume hang from the pivot and move with it.
// The ball vector, the aim line, the output vector and the hit detector are separate roots, so
// turning or moving the pivot does not drag them along.
Rig BuildRig() {
  Rig rig;
  GameObject* pivot = GameObject::Create("Ball_Follower");
  pivot->SetTag("Ball_Follow");
  rig.pivot = pivot->transform();
  rig.follow = pivot->AddComponent<Ball_Follow>();
  rig.follow->PropogationType = Ball_Follow::Propogation::Sudden;

  GameObject* trail = GameObject::Create("Ball_Trail", pivot->transform());
  auto* tr = trail->AddComponent<TrailRenderer>();
  tr->time = 0.45f;
  // The trail starts 1.3 ball radii wide, about two thirds of the ball's diameter, and narrows to
  // nothing at its end.
  tr->startWidth = kBallRadius * 1.3f;
  tr->endWidth = 0.0f;
  tr->color = Color(1.0f, 1.0f, 1.0f, 0.55f);

  // The camera's place on the pivot: behind and above the ball, looking down at it.
  GameObject* target = GameObject::Create("Cam_Target", pivot->transform());
  target->SetTag("Cam_Target");
  // The pivot itself pitches up by 10 degrees once the level opens, so the view settles at
  // about 22 degrees down from 1.1 units up and 2.8 back.
  target->transform()->localPosition = Vector3(0.0f, 1.6f, -2.6f);
  // A pitch of 32 degrees less the pivot's 10 gives the 22. Turning the offset by the same 10
  // degrees gives 1.6 x 0.985 - 2.6 x 0.174, about 1.12 up, and 2.6 x 0.985 + 1.6 x 0.174, about
  // 2.84 back.
  target->transform()->localRotation = Quat::Euler(32.0f, 0.0f, 0.0f);

  // The see-through volume: a slim box along the line of sight, from just short of the camera
  // to just short of the ball, so the ground under the ball is never caught.
  GameObject* volume = GameObject::Create("SeeThrough_Volume", target->transform());
  volume->SetLayer(kSeeThroughLayer);
  // Just the length is used: the root of 1.6 squared plus 2.6 squared, about 3.05. It follows the
  // target's offset, so moving the target resizes the volume too.
  Vector3 toBall = -target->transform()->localPosition;  // pivot origin seen from the target
  float dist = Vec3::Magnitude(toBall);
  volume->transform()->localPosition = Vector3(0.0f, 0.0f, 0.0f);
  // The box follows the target's forward direction, not the exact line to the pivot. The two
  // nearly agree: the pivot lies about 31.6 degrees down, the target looks 32 degrees down. A
  // change to the offset needs a matching change to the pitch, or the box drifts off the line of
  // sight.
  volume->transform()->SetRotation(Quat::LookRotation(target->transform()->TransformDirection(Vec3::Forward())));
  auto* box = volume->AddComponent<BoxCollider>();
  box->isTrigger = true;
  // The centre and the size work together: the box begins at 0.225 from the target and ends at
  // dist - 0.525. With dist at 3.05 that is from 0.225 to about 2.53.
  box->center = Vector3(0.0f, 0.0f, dist * 0.5f - 0.15f);
  box->size = Vector3(0.5f, 0.3f, dist - 0.75f);
  auto* vrb = volume->AddComponent<Rigidbody>();
  // Trigger contacts need a rigid body on one side, and scenery may have none, so the volume
  // carries its own. Kinematic and without gravity, it goes where its parent takes it and is not
  // moved by the physics.
  vrb->SetKinematic(true);
  vrb->useGravity = false;
  rig.seeThrough = volume->AddComponent<Blocking_Prevention>();

  GameObject* bv = GameObject::Create("BallVector");
  rig.ballVector = bv->transform();
  bv->AddComponent<Ball_Vector>()->Pivot = pivot->transform();

  GameObject* arrow = GameObject::Create("Aim_Arrow", bv->transform());
  // With the ball vector at the ball's centre, one radius down is the ground; the extra 0.006
  // lifts the arrow off it, so the two surfaces do not flicker through each other.
  arrow->transform()->localPosition = Vector3(0.0f, -kBallRadius + 0.006f, 0.0f);
  arrow->AddComponent<MeshFilter>()->SetMesh(ArrowMesh());
  auto arrowMat = Material::Make(Color::Hex(0xFFE14D), MaterialMode::Unlit);
  // The arrow is a single flat layer, so both faces are drawn and it does not vanish when seen
  // from the other side.
  arrowMat->doubleSided = true;
  rig.arrow = arrow->AddComponent<MeshRenderer>();
  rig.arrow->materials = {arrowMat};

  // Aim line of the laser power-up and its redirect marker.
  GameObject* line = GameObject::Create("Aim_Line");
  rig.line = line->AddComponent<LineRenderer>();
  rig.line->startWidth = 0.05f;
  rig.line->endWidth = 0.03f;
  rig.line->color = Color::Hex(0xFF3B5C, 0.9f);
  rig.line->endAlpha = 0.5f;
  // Three points allow for one bend in the line.
  rig.line->SetPositionCount(3);
  line->SetActive(false);

  GameObject* out = GameObject::Create("OutputVector");
  rig.outputVector = out->transform();
  rig.marker = out->AddComponent<SphereCollider>();
  rig.marker->isTrigger = true;
  rig.marker->radius = 0.08f;
  rig.detect = out->AddComponent<Detect_Ball>();
  rig.detect->Bounciness = 0.8f;
  GameObject* end = GameObject::Create("EndVector", out->transform());
  rig.endVector = end->transform();
  // Switching the object off also takes the trigger, the Detect_Ball and the EndVector child out
  // of play, until the object is activated.
  out->SetActive(false);

  GameObject* hit = GameObject::Create("HitDetector");
  rig.hitDetector = hit->transform();
  GameObject* hitBall = GameObject::Create("HitBallPosition", hit->transform());
  // A ball centred at this point has its surface 0.01 away from the detector's origin, so it
  // stands just clear of whatever the detector sits on.
  hitBall->transform()->localPosition = Vector3(0.0f, 0.0f, kBallRadius + 0.01f);
  rig.hitBallPosition = hitBall->transform();
  return rig;
}

// --- play screen ----------------------------------------------------------------------------

struct Hud {
  GameObject* inGame = nullptr;
  GameObject* gizmos = nullptr;
  Slider* sliderLeft = nullptr;
  Slider* sliderRight = nullptr;
  CanvasGroup* leftCG = nullptr;
  CanvasGroup* rightCG = nullptr;
  Text* readLeft = nullptr;
  Text* readRight = nullptr;
  Slider* markLeft = nullptr;
  Slider* markRight = nullptr;
  GameObject* powerLeft = nullptr;
  GameObject* powerRight = nullptr;
  Canvas* shootCanvas = nullptr;
  GameObject* buttonsH = nullptr;
  GameObject* buttonsV = nullptr;
  Canvas* buttonsHCanvas = nullptr;
  Canvas* buttonsVCanvas = nullptr;
  Canvas* swipeCanvas = nullptr;
  GameObject* swipeArea = nullptr;
  SwipeTouchArea* swipe = nullptr;
  Text* shots = nullptr;
  Text* level = nullptr;
  Text* zoom = nullptr;
  Button* zoomButton = nullptr;
  Button* viewHole = nullptr;
  // One group per readout pill, placed on the pill's panel. BuildCourseScene passes them on to
  // Hud_Flag_Clearance.
  std::vector<CanvasGroup*> pillGroups;
  Button* turnLeft = nullptr;
  Button* turnRight = nullptr;
  Button* tiltUp = nullptr;
  Button* tiltDown = nullptr;
  GameObject* powerParent = nullptr;
  Image* powerGauge = nullptr;
  GameObject* extraShots = nullptr;
  Button* extraShotsWatch = nullptr;
  GameObject* strikeHint = nullptr;
  Text* extraShotsNote = nullptr;
  GameObject* completed = nullptr;
  GameObject* failed = nullptr;
  Text* completedTitle = nullptr;
  Text* completedCurrent = nullptr;
  Text* completedBest = nullptr;
  Text* completedCredits = nullptr;
  Text* failedTitle = nullptr;
  Image* black = nullptr;
  GameObject* overlay = nullptr;
  GameObject* tipShoot = nullptr;
  GameObject* tipButtonsH = nullptr;
  GameObject* tipButtonsV = nullptr;
  Canvas* tipSwipeH = nullptr;
  Canvas* tipSwipeV = nullptr;
  Button* tipSwipeHOk = nullptr;
  Button* tipSwipeVOk = nullptr;
  Button* tipButtonsHOk = nullptr;
  Button* tipButtonsVOk = nullptr;
  // The layer whose transform becomes the parent of the power-up tray.
  Canvas* powerups = nullptr;
};

// Text id in the player's language; the English wording when there is no table.
std::string Tr(int id, const char* english) {
  std::string t = DynamicTranslation::TranslateTextOnIndex(id);
  return t.empty() ? english : t;
}

// Above every layer the tips rearrange (the swipe area goes up to 4 while a swipe tip shows).
constexpr int kTipButtonOrder = 5;
// The offer of extra shots: over the controls and the tips, under the result screens.
constexpr int kOfferOrder = 6;
// The ride's skip area: over the play screen, under the opening's black fade.
constexpr int kRideSkipOrder = 19;

// A nested canvas takes its parent's order unless overrideSorting is set. It also needs a
// raycaster of its own, or buttons inside it would get no touches.
Canvas* SubCanvas(GameObject* go, int order) {
  Canvas* c = go->AddComponent<Canvas>();
  c->overrideSorting = true;
  c->sortOrder = order;
  go->AddComponent<GraphicRaycaster>();
  return c;
}

// A pill-shaped readout: dark translucent background with a bold label.
Text* Pill(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size, int fontSize) {
  // A corner radius of half the height makes the ends round: 28 for a pill 56 high. The label is
  // what gets returned, so a caller that wants the panel takes the label's parent, as BuildHud
  // does for the groups.
  RectTransform* panel = UiFactory::CreatePanel(name, parent, UiTheme::Panel(), size.y * 0.5f, true);
  panel->Place(anchor, pos, size);
  Text* t = UiFactory::CreateText("Label", panel->transform(), "", fontSize, UiTheme::TextLight(), TextAnchor::MiddleCenter, true);
  t->rectTransform()->Stretch(14, 4, 14, 4);
  t->shadow = true;
  // Longer words in other languages shrink to one line instead of spilling out of the pill.
  t->horizontalOverflow = HorizontalWrapMode::Overflow;
  t->resizeTextForBestFit = true;
  t->resizeTextMinSize = 14;
  // The upper limit is the starting size, so best fit may shrink the text but does not enlarge it.
  t->resizeTextMaxSize = t->fontSize;
  return t;
}

// A vertical power slider with its readout above and the last-strike mark beside it.
void PowerSlider(Transform* parent, bool left, Slider** slider, CanvasGroup** group, Text** readout, Slider** mark,
                 GameObject** holder) {
  RectTransform* root = UiFactory::CreateRect(left ? "Power_Left" : "Power_Right", parent);
  // The two sides are mirror images: the left one is measured from the left edge of the screen,
  // the right one from the right edge with the sign turned. The results go back through the
  // pointer arguments, which are written without a test and so must not be null.
  float x = left ? 86.0f : -86.0f;
  root->Place({left ? 0.0f : 1.0f, 0.5f}, {x, -30.0f}, {92, 440});
  *holder = root->gameObject();
  *group = root->gameObject()->AddComponent<CanvasGroup>();

  RectTransform* body = UiFactory::CreateRect("Slider", root->transform());
  body->Place({0.5f, 0.0f}, {0, 0}, {72, 360}, {0.5f, 0.0f});
  Image* track = UiFactory::CreateImage("Background", body->transform(), UiFactory::RoundedSprite(30), UiTheme::Track(),
                                        Image::Type::Sliced);
  track->rectTransform()->Stretch(8, 0, 8, 0);
  RectTransform* fillArea = UiFactory::CreateRect("Fill Area", body->transform());
  fillArea->Stretch(12, 4, 12, 4);
  Image* fill = UiFactory::CreateImage("Fill", fillArea->transform(), UiFactory::RoundedSprite(24), UiTheme::Accent(),
                                       Image::Type::Sliced);
  // Anchored along the bottom edge with no height, which matches the value 0 set below; the slider
  // stretches the fill as its value grows.
  fill->rectTransform()->anchorMin = {0, 0};
  fill->rectTransform()->anchorMax = {1, 0};
  fill->rectTransform()->sizeDelta = {0, 0};
  fill->raycastTarget = false;
  RectTransform* slideArea = UiFactory::CreateRect("Handle Slide Area", body->transform());
  // The insets hold the handle's centre between 20 and 340 of the 360, a travel of 320. The handle
  // is 64 high, so at either end it stands 12 beyond the body.
  slideArea->Stretch(0, 20, 0, 20);
  Image* handle = UiFactory::CreateImage("Handle", slideArea->transform(), UiFactory::CircleSprite(64), UiTheme::TextLight());
  handle->rectTransform()->anchorMin = {0, 0.5f};
  handle->rectTransform()->anchorMax = {1, 0.5f};
  handle->rectTransform()->sizeDelta = {0, 64};
  // A fully transparent image still takes the pointer, so a press anywhere on the 72 by 360 body
  // reaches the slider, not just one on the handle.
  Image* hitArea = body->gameObject()->AddComponent<Image>();
  hitArea->color = Color::Clear();
  Slider* s = body->gameObject()->AddComponent<Slider>();
  s->direction = Slider::Direction::BottomToTop;
  s->fillRect = fill->rectTransform();
  s->handleRect = handle->rectTransform();
  s->targetGraphic = handle;
  // Sets the starting value without raising onValueChanged.
  s->SetValueWithoutNotify(0.0f);
  *slider = s;

  // Last strike: a small marker slider alongside the track (not interactable).
  RectTransform* markRoot = UiFactory::CreateRect("Last_Strike", root->transform());
  // The mark sits on the inner side of its slider, towards the middle of the screen. It has the
  // same height and the same 20-unit insets as the slider, so equal values stand at equal heights.
  // Change one of the two and the mark no longer points at the power it stands for.
  markRoot->Place({left ? 1.0f : 0.0f, 0.0f}, {left ? 4.0f : -4.0f, 0}, {22, 360}, {0.5f, 0.0f});
  RectTransform* markArea = UiFactory::CreateRect("Handle Slide Area", markRoot->transform());
  markArea->Stretch(0, 20, 0, 20);
  Image* tick = UiFactory::CreateImage("Handle", markArea->transform(), UiFactory::RoundedSprite(4), UiTheme::Gold());
  tick->rectTransform()->anchorMin = {0, 0.5f};
  tick->rectTransform()->anchorMax = {1, 0.5f};
  tick->rectTransform()->sizeDelta = {0, 8};
  tick->raycastTarget = false;
  Slider* m = markRoot->gameObject()->AddComponent<Slider>();
  m->direction = Slider::Direction::BottomToTop;
  m->handleRect = tick->rectTransform();
  // For show: it takes no input and has no pressed look. It stays hidden until a strike gives it
  // something to mark, and Input_Control receives it as S_Bar_L or S_Bar_R.
  m->interactable = false;
  m->transition = Selectable::Transition::None;
  m->SetValueWithoutNotify(0.0f);
  markRoot->gameObject()->SetActive(false);
  *mark = m;

  Text* pct = Pill("Readout", root->transform(), {0.5f, 1.0f}, {0, 4}, {92, 50}, 30);
  pct->text = "00";
  *readout = pct;
  Text* label = UiFactory::CreateText("Label", root->transform(), Tr(139, "Power"), 18, UiTheme::TextLight(), TextAnchor::MiddleCenter, true);
  label->rectTransform()->Place({0.5f, 0.0f}, {0, -44}, {120, 26});
  label->shadow = true;
}

Button* RoundButton(const std::string& name, Transform* parent, const std::string& label, Vector2 anchor, Vector2 pos, float size) {
  Button* b = UiFactory::CreateButton(name, parent, label, UiTheme::Panel());
  auto* rt = b->GetComponent<RectTransform>();
  rt->Place(anchor, pos, {size, size});
  if (auto* img = b->GetComponent<Image>()) img->sprite = UiFactory::CircleSprite(size);
  // The font is 0.42 of the button's size, cut to a whole number: 80 gives 33. The best-fit limit
  // is set along with the size, since the old limit would otherwise go on capping the text.
  if (Text* t = b->GetComponentInChildren<Text>()) t->resizeTextMaxSize = t->fontSize = static_cast<int>(size * 0.42f);
  b->pressedScale = 0.9f;
  return b;
}

// A round button with an arrowhead picture pointing at `degrees` (0 right, 90 up).
Button* ArrowButton(const std::string& name, Transform* parent, float degrees, Vector2 anchor, Vector2 pos, float size) {
  // The label is made empty and switched off, and a picture takes its place, so the arrow does not
  // depend on the font. It scales with the button: 104 gives an arrow of about 44.
  Button* b = RoundButton(name, parent, "", anchor, pos, size);
  if (Text* t = b->GetComponentInChildren<Text>()) t->gameObject()->SetActive(false);
  Image* arrow = UiFactory::CreateImage("Arrow", b->transform(), UiSprites::Arrow(size * 0.42f, degrees), UiTheme::TextLight());
  arrow->rectTransform()->Place({0.5f, 0.5f}, {0, 0}, {size * 0.42f, size * 0.42f});
  arrow->raycastTarget = false;
  return b;
}

// Builds a dimmed full-screen layer with a card on it and returns it hidden. titleText must not be
// null, while a null line pointer means that line is not wanted.
GameObject* ResultPanel(Transform* parent, const std::string& name, const std::string& title, Color titleColor, Text** titleText,
                        Text** line1, Text** line2, Text** line3) {
  RectTransform* dim = UiFactory::CreateRect(name, parent);
  dim->Stretch();
  dim->gameObject()->AddComponent<Image>()->color = Color(0.02f, 0.04f, 0.1f, 0.45f);
  RectTransform* card = UiFactory::CreatePanel("Card", dim->transform(), UiTheme::Panel(), UiTheme::kPanelRadius, true);
  card->Place({0.5f, 0.5f}, {0, 0}, {560, 360});
  Text* t = UiFactory::CreateText("Title", card->transform(), title, UiTheme::kTitleSize + 6, titleColor, TextAnchor::MiddleCenter, true);
  t->rectTransform()->Place({0.5f, 1.0f}, {0, -58}, {520, 70});
  t->shadow = true;
  *titleText = t;
  Text** lines[] = {line1, line2, line3};
  for (int i = 0; i < 3; ++i) {
    // A skipped line leaves its slot empty instead of moving the later ones up: the slots are at
    // -140, -196 and -252. The third, in gold, is used for the credits.
    if (!lines[i]) continue;
    Text* l = UiFactory::CreateText("Line_" + std::to_string(i), card->transform(), "", UiTheme::kBodySize + 4,
                                    i == 2 ? UiTheme::Gold() : UiTheme::TextLight(), TextAnchor::MiddleCenter, i == 2);
    l->rectTransform()->Place({0.5f, 1.0f}, {0, -140.0f - 56.0f * i}, {520, 48});
    *lines[i] = l;
  }
  dim->gameObject()->SetActive(false);
  return dim->gameObject();
}

// Creates the play screen and returns pointers to its parts. Apart from the offer's "No thanks" no
// control does anything yet; the listeners are added in BuildCourseScene, once the shot controller
// and the managers exist.
Hud BuildHud() {
  Hud h;
  Canvas* canvas = UiFactory::CreateCanvas("Canvas_Play", 0);
  Transform* root = canvas->transform();

  // Behind everything: the touch area for swipes and taps.
  RectTransform* swipe = UiFactory::CreateRect("Swipe_Area", root);
  swipe->Stretch();
  // Transparent, yet necessary: without a graphic the area would receive no touches.
  swipe->gameObject()->AddComponent<Image>()->color = Color::Clear();
  h.swipe = swipe->gameObject()->AddComponent<SwipeTouchArea>();
  h.swipeArea = swipe->gameObject();
  // The lowest of the layers that take touches, so a press on a control above it does not also
  // count as a swipe. The canvas is kept because the Instruction_Manager raises it during swipe
  // tips.
  h.swipeCanvas = SubCanvas(swipe->gameObject(), 1);

  // Play HUD: level, shots or time, zoom.
  RectTransform* inGame = UiFactory::CreateRect("Panel_In_Game_UI", root);
  inGame->Stretch();
  h.inGame = inGame->gameObject();
  SubCanvas(inGame->gameObject(), 2);  // above the swipe area, so the zoom button takes taps
  h.level = Pill("Level", inGame->transform(), {0.0f, 1.0f}, {120, -44}, {200, 56}, 28);
  h.shots = Pill("Shots", inGame->transform(), {0.0f, 1.0f}, {400, -44}, {330, 56}, 28);
  h.zoomButton = RoundButton("Zoom", inGame->transform(), "x1", {1.0f, 1.0f}, {-60, -52}, 80);
  // The button's own text doubles as the zoom readout, which Input_Control gets as T_Zoom.
  h.zoom = h.zoomButton->GetComponentInChildren<Text>();
  // Hold to look at the hole: a flag on a pole, beside the pause button.
  h.viewHole = RoundButton("View_Hole", inGame->transform(), "", {1.0f, 1.0f}, {-260, -52}, 80);
  if (Text* t = h.viewHole->GetComponentInChildren<Text>()) t->gameObject()->SetActive(false);
  Image* pole = UiFactory::CreateImage("Pole", h.viewHole->transform(), nullptr, UiTheme::TextLight());
  pole->rectTransform()->Place({0.5f, 0.5f}, {-10, -2}, {4, 40});
  pole->raycastTarget = false;
  Image* cloth = UiFactory::CreateImage("Cloth", h.viewHole->transform(), UiSprites::Arrow(24, 0.0f), UiTheme::Danger());
  cloth->rectTransform()->Place({0.5f, 0.5f}, {2, 10}, {24, 24});
  cloth->raycastTarget = false;
  // Pill returned the label, so the group is put on its parent, the panel, where it covers
  // background and text together.
  for (Text* pill : {h.level, h.shots})
    h.pillGroups.push_back(pill->transform()->parent()->gameObject()->AddComponent<CanvasGroup>());

  // Aiming aids: power sliders, turn and tilt buttons.
  RectTransform* gizmos = UiFactory::CreateRect("Panel_Gizmos", root);
  gizmos->Stretch();
  h.gizmos = gizmos->gameObject();
  RectTransform* shoot = UiFactory::CreateRect("Shoot", gizmos->transform());
  shoot->Stretch();
  // The sliders, the turn buttons, the tilt buttons and the power-ups each get a canvas of their
  // own at order 2. That lets the Instruction_Manager bring one set forward for a tip while the
  // others stay where they are.
  h.shootCanvas = SubCanvas(shoot->gameObject(), 2);
  PowerSlider(shoot->transform(), true, &h.sliderLeft, &h.leftCG, &h.readLeft, &h.markLeft, &h.powerLeft);
  PowerSlider(shoot->transform(), false, &h.sliderRight, &h.rightCG, &h.readRight, &h.markRight, &h.powerRight);

  RectTransform* bh = UiFactory::CreateRect("Buttons_Horizontal", gizmos->transform());
  bh->Stretch();
  h.buttonsH = bh->gameObject();
  h.buttonsHCanvas = SubCanvas(bh->gameObject(), 2);
  h.turnLeft = ArrowButton("Turn_Left", bh->transform(), 180.0f, {0.5f, 0.0f}, {-190, 80}, 104);
  h.turnRight = ArrowButton("Turn_Right", bh->transform(), 0.0f, {0.5f, 0.0f}, {190, 80}, 104);
  RectTransform* bv = UiFactory::CreateRect("Buttons_Vertical", gizmos->transform());
  bv->Stretch();
  h.buttonsV = bv->gameObject();
  h.buttonsVCanvas = SubCanvas(bv->gameObject(), 2);
  h.tiltUp = ArrowButton("Tilt_Up", bv->transform(), 90.0f, {0.5f, 0.0f}, {0, 146}, 84);
  h.tiltDown = ArrowButton("Tilt_Down", bv->transform(), -90.0f, {0.5f, 0.0f}, {0, 52}, 84);

  // How to strike, for whoever has not found it yet.
  RectTransform* hint = UiFactory::CreatePanel("Strike_Hint", gizmos->transform(), Color(0.06f, 0.1f, 0.18f, 0.55f), 20, false);
  // Above the turn and tilt buttons, clear of both power sliders.
  hint->Place({0.5f, 0.0f}, {0, 206}, {560, 44});
  Text* ht = UiFactory::CreateText("Text", hint->transform(), Tr(144, "Pull the power slider and let go to strike the ball."), 22, UiTheme::TextLight(),
                                   TextAnchor::MiddleCenter, true);
  ht->rectTransform()->Stretch(10, 2, 10, 2);
  ht->horizontalOverflow = HorizontalWrapMode::Overflow;
  ht->resizeTextForBestFit = true;
  ht->resizeTextMinSize = 12;
  ht->resizeTextMaxSize = ht->fontSize;

  // Handed over as a bare object; the Strike_Hint component that receives it sits on "Cam_UI", so
  // hiding the hint does not stop that component.
  h.strikeHint = hint->gameObject();

  RectTransform* tray = UiFactory::CreateRect("Powerups", gizmos->transform());
  tray->Stretch();
  h.powerups = SubCanvas(tray->gameObject(), 2);

  // The power gauge group (its fill is the power value; it stays hidden during play).
  RectTransform* pp = UiFactory::CreateRect("Power_Parent", root);
  pp->Place({0.5f, 0.0f}, {0, 30}, {200, 16});
  h.powerParent = pp->gameObject();
  h.powerGauge = UiFactory::CreateImage("Image_Power", pp->transform(), UiFactory::RoundedSprite(8), UiTheme::Accent(), Image::Type::Filled);
  h.powerGauge->rectTransform()->Stretch();
  h.powerGauge->fillAmount = 0.0f;

  // The offer of extra shots: its own layer above the controls and the tips, in the upper half
  // of the screen so the ball and the aim arrow stay in sight.
  RectTransform* offer = UiFactory::CreatePanel("ExtraShotsPrompt", root, UiTheme::Panel(), UiTheme::kPanelRadius, true);
  offer->Place({0.5f, 0.5f}, {0, 150}, {600, 200});
  SubCanvas(offer->gameObject(), kOfferOrder);
  // Adds a centred line to the offer, placed by its distance from the top edge. The text may
  // shrink from the given size down to 14 so that longer translations fit.
  auto fitted = [&](const char* name, const std::string& text, int size, Color colour, float top, float height) {
    Text* t = UiFactory::CreateText(name, offer->transform(), text, size, colour, TextAnchor::MiddleCenter, true);
    t->rectTransform()->Place({0.5f, 1.0f}, {0, top}, {560, height});
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 14;
    t->resizeTextMaxSize = size;
    return t;
  };
  fitted("Title", Tr(153, "Only 2 shots left!"), UiTheme::kBodySize + 6, UiTheme::Gold(), -12, 44);
  h.extraShotsNote = fitted("Text", Tr(154, "Watch a video for 3 extra shots?"), UiTheme::kBodySize, UiTheme::TextLight(), -58, 64);
  h.extraShotsWatch = UiFactory::CreateButton("Watch", offer->transform(), Tr(177, "Watch Video"), UiTheme::Accent());
  h.extraShotsWatch->GetComponent<RectTransform>()->Place({0.5f, 0.0f}, {-140, 14}, {250, 58});
  Button* close = UiFactory::CreateButton("Close", offer->transform(), Tr(216, "No thanks"), UiTheme::Secondary());
  close->GetComponent<RectTransform>()->Place({0.5f, 0.0f}, {140, 14}, {250, 58});
  // Both captions get the same shrinking range, because translated wording can be longer than the
  // English.
  for (Button* b : {h.extraShotsWatch, close})
    if (Text* t = b->GetComponentInChildren<Text>()) {
      t->resizeTextForBestFit = true;
      t->resizeTextMinSize = 14;
      t->resizeTextMaxSize = t->fontSize;
    }
  GameObject* offerGo = offer->gameObject();
  // Declining needs nothing beyond the offer itself, so it is wired here and not with the rest.
  // The offer is hidden, not destroyed, and can be shown again.
  close->onClick.AddListener([ref = Ref<GameObject>(offerGo)] {
    if (ref) ref->SetActive(false);
  });
  offerGo->SetActive(false);
  h.extraShots = offerGo;

  h.completed = ResultPanel(root, "Panel_Level_Completed", "LEVEL COMPLETE", UiTheme::Gold(), &h.completedTitle, &h.completedCurrent,
                            &h.completedBest, &h.completedCredits);
  Text* unusedLine = nullptr;
  // The failed panel asks for one line; the two null pointers drop the others. Its text is set
  // right here and does not change through Hud, so the pointer is not kept.
  h.failed = ResultPanel(root, "Panel_Level_Failed", "LEVEL FAILED", UiTheme::Danger(), &h.failedTitle, &unusedLine, nullptr, nullptr);
  if (unusedLine) unusedLine->text = "Out of shots";

  // First-time tips, over a dimming overlay.
  Canvas* tips = UiFactory::CreateCanvas("Canvas_Tips", 5);
  RectTransform* overlay = UiFactory::CreateRect("Overlay", tips->transform());
  overlay->Stretch();
  overlay->gameObject()->AddComponent<Image>()->color = Color(0.0f, 0.0f, 0.05f, 0.55f);
  // A canvas of its own gives the dim an order apart from the tip cards. It gets no raycaster,
  // unlike what SubCanvas makes, so the dim darkens the screen without taking touches from what
  // lies below.
  overlay->gameObject()->AddComponent<Canvas>()->overrideSorting = true;
  h.overlay = overlay->gameObject();
  auto tip = [&](const std::string& name, const std::string& text, Button** ok) {
    RectTransform* card = UiFactory::CreatePanel(name, tips->transform(), UiTheme::PanelLight(), UiTheme::kPanelRadius, true);
    // With an OK button the card is 200 high and the text leaves 100 free for the button; without
    // one, when ok is null, 120 is enough.
    card->Place({0.5f, 0.5f}, {0, 150}, {620, ok ? 200.0f : 120.0f});
    Text* t = UiFactory::CreateText("Text", card->transform(), text, UiTheme::kBodySize, UiTheme::TextLight(), TextAnchor::MiddleCenter, true);
    t->rectTransform()->Stretch(24, ok ? 100.0f : 16.0f, 24, 12);
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 14;
    t->resizeTextMaxSize = t->fontSize;
    if (ok) {
      *ok = UiFactory::CreateButton("OK", card->transform(), Tr(22, "NEXT"), UiTheme::Accent());
      (*ok)->GetComponent<RectTransform>()->Place({0.5f, 0.0f}, {0, 44}, {200, 60});
      // During a swipe tip the full-screen swipe area is raised above the tip so a swipe
      // anywhere turns the view; the continue button sits above both so it still takes taps.
      SubCanvas((*ok)->gameObject(), kTipButtonOrder);
    }
    return card->gameObject();
  };
  GameObject* sh = tip("Tip_Swipe_H", Tr(140, "Swipe left or right to turn the view."), &h.tipSwipeHOk);
  // Order 3 puts the card under the swipe area, which goes up to 4 during the tip, while its OK
  // button at 5 stays on top. The cards of the button tips have no canvas of their own and stay at
  // the 5 of Canvas_Tips.
  h.tipSwipeH = SubCanvas(sh, 3);
  GameObject* sv = tip("Tip_Swipe_V", Tr(141, "Swipe up or down to tilt the view."), &h.tipSwipeVOk);
  h.tipSwipeV = SubCanvas(sv, 3);
  h.tipButtonsH = tip("Tip_Buttons_H", Tr(142, "Tap the arrows to turn the view."), &h.tipButtonsHOk);
  h.tipButtonsV = tip("Tip_Buttons_V", Tr(143, "Tap up or down to tilt the view."), &h.tipButtonsVOk);
  // Built without a button, so no tap on the card can dismiss it; it goes to the
  // Instruction_Manager as Tip_Shoot.
  h.tipShoot = tip("Tip_Shoot", Tr(144, "Pull the power slider and let go to strike the ball."), nullptr);

  // The opening overlay, above everything.
  Canvas* blackCanvas = UiFactory::CreateCanvas("Canvas_Black", 20);
  h.black = UiFactory::CreateImage("Black", blackCanvas->transform(), nullptr, Color::Black());
  h.black->rectTransform()->Stretch();
  // The black layer hides the scene but lets touches through, so the layers below it, the ride's
  // skip area among them, still get their taps.
  h.black->raycastTarget = false;
  return h;
}

void SetupLook() {
  // The settings are shared by the whole program, so they are reset first; otherwise a value left
  // by another scene that is not set again below would stay in force.
  RenderSettings::Reset();
  auto& s = RenderSettings::state();
  s.ambientLight = Color::Hex(0xA9B8CF);
  s.ambientGroundColor = Color::Hex(0x5E6B4A);
  s.ambientIntensity = 0.95f;
  s.skyTopColor = Color::Hex(0x3C86E0);
  s.skyHorizonColor = Color::Hex(0xBFE0F5);
  s.skyGroundColor = Color::Hex(0x9DB58A);
  s.fog = true;
  s.fogColor = Color::Hex(0xCFE6F7);
  // The fog is complete at 260, well short of the camera's far plane at 400, so distant scenery
  // fades out before it would be cut off.
  RenderSettings::SetFogDistances(70.0f, 260.0f);
  GameObject* sun = GameObject::Create("Directional Light");
  sun->transform()->SetEulerAngles(Vector3(52.0f, -38.0f, 0.0f));
  auto* light = sun->AddComponent<Light>();
  light->color = Color::Hex(0xFFF1DC);
  light->intensity = 1.05f;
}

// Over the ride along the course path: a tap anywhere skips it.
GameObject* BuildRideSkip(Check_Cam_Path* ride) {
  Canvas* canvas = UiFactory::CreateCanvas("Canvas_Ride", kRideSkipOrder);
  RectTransform* area = UiFactory::CreateRect("Skip", canvas->transform());
  area->Stretch();
  // The invisible image gives the button its full-screen press area. As there is nothing to tint,
  // the transition is turned off too.
  area->gameObject()->AddComponent<Image>()->color = Color::Clear();
  Button* skip = area->gameObject()->AddComponent<Button>();
  skip->transition = Selectable::Transition::None;
  skip->onClick.AddListener([r = Ref<Check_Cam_Path>(ride)] { if (r) r->Skip(); });
  RectTransform* pill = UiFactory::CreatePanel("Label", area->transform(), UiTheme::Panel(), 24, false);
  pill->Place({0.5f, 0.0f}, {0, 40}, {300, 48});
  Text* t = UiFactory::CreateText("Text", pill->transform(), Tr(253, "Tap to skip"), 24, UiTheme::TextLight(), TextAnchor::MiddleCenter, true);
  t->rectTransform()->Stretch(10, 2, 10, 2);
  t->resizeTextForBestFit = true;
  t->resizeTextMinSize = 12;
  t->resizeTextMaxSize = 24;
  t->raycastTarget = false;
  // The pill lies over the skip button, so its images have to let the pointer through or a tap on
  // the words would be lost. The argument true includes inactive children.
  for (Image* img : pill->gameObject()->GetComponentsInChildren<Image>(true)) img->raycastTarget = false;
  return canvas->gameObject();
}

// The back key in a course: the popup opened last closes first (the pause menu resumes, the share
// preview is cancelled); with none open it pauses the running level, or leaves for the menu from a
// result screen.
void WireBackKey(GameObject* camUi, UI_Manager* um, Input_Control* ic, GameObject* offer) {
  // One Ref to the manager is copied into the handlers, which test it on each press. The popups
  // themselves are read from the manager right now, so whatever sets them has to run first.
  Ref<UI_Manager> m(um);
  Back_Key::Make(um->Panel_Pause.get(), [m] { if (m) m->On_Click_Resume(); });
  Back_Key::Make(um->PauseMenu_MP.get(), [m] { if (m) m->On_Click_Resume(); });
  // No action is passed here, nor for the offer below, so these two rely on what Make does by
  // default.
  Back_Key::Make(um->PopupNotCoins.get());
  Back_Key::Make(um->PoupRateUs.get(), [m] { if (m) m->OnRateUS_NotNow(); });
  Back_Key::Make(offer);
  // The first choice of controls answers back with the choice a new player gets anyway.
  Back_Key::Make(um->PopupFirstControls.get(), [m] { if (m) m->SetFirst_SwipeControls(); });
  if (um->GS) Back_Key::Make(um->GS->ImObj.get());  // the share preview: back cancels it
  auto* backKey = camUi->AddComponent<Back_Key>();
  backKey->RootAction = [m, c = Ref<Input_Control>(ic)] {
    if (!m) return;
    // The result screens are tested first and lead to the menu. Otherwise the game pauses,
    // provided play is running and the hole is not completed. Between the last putt and the result
    // panel, IsCompleted is already true while no panel shows, so Back does nothing. A missing
    // shot controller counts as not completed.
    bool ended = (m->Panel_Level_Completed && m->Panel_Level_Completed->activeInHierarchy()) ||
                 (m->Panel_Level_Failed && m->Panel_Level_Failed->activeInHierarchy());
    if (ended) m->On_Click_Main_Menu();
    else if (m->ScreenType == UI_Manager::Screen_Type::GamePlay && !(c && c->IsCompleted)) m->On_Click_Pause();
  };
}

}  // namespace

// Stores builder functions under names, for Resources::Load to look up. It has to run before the
// first MakeTemplate, and BuildCourseScene calls it each time a course is built.
void RegisterCourseTemplates() {
  RegisterBallTemplate();
  Resources::Register("Magnet_Hole", BuildMagnet);
  Resources::Register("Audio_Hit", [] { return BuildSound("Audio_Hit", "hit"); });
  Resources::Register("Audio_Applause", [] { return BuildSound("Audio_Applause", "applause"); });
  RegisterEnvironmentTemplate();
}

// Makes the objects first and wires them afterwards, mostly by setting public fields. When moving
// a step, check which earlier pointers it reads: many are used without a null test, since
// everything they name is created further up.
void BuildCourseScene() {
  RegisterCourseTemplates();
  // Program-wide references from a previous course scene go with it.
  Ball_Container::ResetShared();
  // A static flag outlives the scene, so one left on by the last course has to be cleared here.
  Magnet_Hole_Trigger::MagnetActive = false;
  // Without this the ball would count as something in the way of the camera, because it sits at
  // the far end of the see-through volume. Skipped when the engine has no physics world.
  if (auto* world = Engine::Current().GetSystem<PhysicsWorld>()) world->IgnoreLayerCollision(kSeeThroughLayer, kBallLayer, true);

  SetupLook();
  GameObject* env = GameObject::Create("Environment");
  env->AddComponent<Instantiate_Environment>()->Env = MakeTemplate("Course_Environment");

  // Main camera: Start_Game, the see-through look, the skin and flag tables.
  GameObject* camGo = GameObject::Create("Main Camera");
  camGo->SetTag("MainCamera");
  auto* cam = camGo->AddComponent<Camera>();
  cam->fieldOfView = 60.0f;
  cam->nearClipPlane = 0.05f;
  cam->farClipPlane = 400.0f;
  auto* sg = camGo->AddComponent<Start_Game>();
  camGo->AddComponent<SaveGame_Manager>();
  camGo->AddComponent<AchievementHolder>();
  camGo->AddComponent<BlockingProperties>();
  auto* skins = camGo->AddComponent<Skins_Container>();
  auto* flags = camGo->AddComponent<FlagsContainer>();
  sg->SC = skins;
  sg->MagnetPrefab = MakeTemplate("Magnet_Hole");

  Rig rig = BuildRig();
  sg->Ball_Follower = rig.pivot;
  camGo->transform()->SetPosition(Vector3(0.0f, 2.0f, -4.0f));

  Hud hud = BuildHud();

  // "Cam_UI": level manager, shot controller, instructions, the level opening.
  GameObject* camUi = GameObject::Create("Cam_UI");
  // The managers share this object on purpose: BuildCoursePowerups finds the Instruction_Manager
  // with GetComponent on the UI_Manager, so it must be here before that call.
  camUi->SetTag("Cam_UI");
  auto* um = camUi->AddComponent<UI_Manager>();
  auto* ic = camUi->AddComponent<Input_Control>();
  auto* im = camUi->AddComponent<Instruction_Manager>();
  auto* ca = camUi->AddComponent<Camera_Animation>();

  // Course loading, then the hole.
  GameObject* loaderGo = GameObject::Create("Track_Loader");
  auto* loader = loaderGo->AddComponent<Enable_Track>();
  // The level's details arrive when the loader has them, not now. The callback stores them on the
  // manager, and does nothing if the Ref is empty.
  loader->OnLevelDetails = [ref = Ref<UI_Manager>(um)](const Level_Details& ld) {
    if (ref) ref->LD = ld;
  };
  auto* hole = loaderGo->AddComponent<Hole_Setup>();
  hole->Loader = loader;
  hole->SG = sg;
  hole->FC = flags;
  hole->Applause = MakeTemplate("Audio_Applause");

  GameObject* powerups = GameObject::Create("Powerups_InUse");
  auto* pji = powerups->AddComponent<Powerup_Jump_InUse>();
  auto* psi = powerups->AddComponent<Powerup_Stop_InUse>();
  auto* pli = powerups->AddComponent<Powerup_Laser_InUse>();
  // Jump and stop share the full-screen swipe area as their touch object, the same one the shot
  // controller gets as SwipeArea.
  pji->SwipeTouch = psi->SwipeTouch = hud.swipeArea;
  pli->IC = ic;

  GameObject* ads = GameObject::Create("Ad_Rewarded");
  ads->AddComponent<Ad_Rewarded>();

  // The shot controller.
  ic->Ball_Follower = rig.pivot;
  ic->BallVector = rig.ballVector;
  ic->UM = um;
  ic->Power_Parent = hud.powerParent;
  ic->Image_Power = hud.powerGauge;
  ic->MinForce = 0.3f;
  ic->MaxForce = 9.0f;
  // An impulse changes the ball's speed at once, by the force divided by the mass, whatever the
  // length of the physics step. Another force mode would need other limits than 0.3 and 9.
  ic->FM = ForceMode::Impulse;
  // Finer control of short putts: the lower half of the slider covers a third of the force.
  ic->PowerCurve = ResponseCurve({{0.0f, 0.0f}, {0.5f, 0.33f}, {1.0f, 1.0f}});
  ic->Audio_Hit = MakeTemplate("Audio_Hit");
  ic->UpAngle = 22.0f;
  ic->UpSpeed = 28.0f;
  ic->SwipeArea = hud.swipeArea;
  ic->ArrowGismoz = rig.arrow;
  ic->ExtraShotsPrompt = hud.extraShots;
  // The video for the 3 shots: grey while none is ready; the handler closes the offer when it pays.
  auto* watch = hud.extraShotsWatch->gameObject()->AddComponent<VideoAd_For_ExtraShots>();
  watch->UM = um;
  watch->Popup = hud.extraShots;
  watch->ParticlePos = hud.extraShots->transform()->parent();  // the effect outlives the closing offer
  // Keeps the button's state in line with whether a video is available, so the click handler below
  // has no such test.
  hud.extraShotsWatch->gameObject()->AddComponent<Check_RewardedVideo>();
  hud.extraShotsWatch->onClick.AddListener([ref = Ref<VideoAd_For_ExtraShots>(watch)] {
    if (ref) ref->ShowVideoAd();
  });
  ic->BPr = rig.seeThrough;
  ic->SliderLeft = hud.sliderLeft;
  ic->SliderRight = hud.sliderRight;
  ic->SliderLeftCG = hud.leftCG;
  ic->SliderRightCG = hud.rightCG;
  ic->T_SliderLeft = hud.readLeft;
  ic->T_SliderRight = hud.readRight;
  ic->S_Bar_L = hud.markLeft;
  ic->S_Bar_R = hud.markRight;
  ic->ButtonsHorizontal = hud.buttonsH;
  ic->ButtonsVertical = hud.buttonsV;
  ic->LerpSpeed = 8.0f;
  ic->MinSwipeH = 0.01f;
  ic->MinSwipeV = 0.02f;
  ic->SwipeDistanceHMax = 1.2f;
  ic->SwipeDistanceVMax = 1.2f;
  ic->MaxClickDuraton = 0.22f;
  ic->PJI = pji;
  ic->PSI = psi;
  ic->OutputVector = rig.outputVector;
  ic->EndVector = rig.endVector;
  ic->LR = rig.line;
  ic->SC = rig.marker;
  ic->HitDetector = rig.hitDetector;
  ic->HitBallPosition = rig.hitBallPosition;
  ic->StartDistance = 0.2f;
  ic->T_Zoom = hud.zoom;
  // x1 equals the camera's starting field of view, so the first step changes nothing. The names
  // are steps, not true magnification: going from 60 to 48 degrees enlarges the picture about 1.3
  // times, and to 38 degrees about 1.7 times.
  ic->FOV_x1 = 60.0f;
  ic->FOV_x2 = 48.0f;
  ic->FOV_x3 = 38.0f;
  ic->ZoomSpeed_FOV = 45.0f;
  ic->ZoomSpeed_Arrow = 0.9f;
  rig.detect->IC = ic;

  // Controls bound to the shot controller. Letting go of the power slider strikes.
  Ref<Input_Control> icRef(ic);
  // Both sliders call the same two methods, so either hand can play. The new value is not passed
  // on, because the controller has the sliders themselves. A release is reported whatever the
  // value, so deciding whether it makes a strike is left to On_Shoot_Click.
  for (Slider* s : {hud.sliderLeft, hud.sliderRight}) {
    s->onValueChanged.AddListener([icRef](float) {
      if (icRef) icRef->OnSliderChange();
    });
    s->onPointerUp.AddListener([icRef] {
      if (icRef) icRef->On_Shoot_Click();
    });
  }
  // For buttons that act while held: the press calls one member function and the release another.
  // The two must belong together, because a down without its up would leave the turning or tilting
  // switched on.
  auto held = [icRef](Button* b, void (Input_Control::*down)(), void (Input_Control::*up)()) {
    b->onPointerDown.AddListener([icRef, down] {
      if (icRef) (icRef.get()->*down)();
    });
    b->onPointerUp.AddListener([icRef, up] {
      if (icRef) (icRef.get()->*up)();
    });
  };
  held(hud.turnLeft, &Input_Control::LeftPressed, &Input_Control::LeftReleased);
  held(hud.turnRight, &Input_Control::RightPressed, &Input_Control::RightReleased);
  held(hud.tiltUp, &Input_Control::MakeUp_True, &Input_Control::MakeUp_False);
  held(hud.tiltDown, &Input_Control::MakeDown_True, &Input_Control::MakeDown_False);
  hud.zoomButton->onClick.AddListener([icRef] {
    if (icRef) icRef->SwapZoom();
  });
  hud.swipe->IC = ic;

  // The level manager's screens.
  um->Panel_In_Game_UI = hud.inGame;
  um->Panel_Gizmos = hud.gizmos;
  um->Panel_Level_Completed = hud.completed;
  um->Panel_Level_Failed = hud.failed;
  // Both fields get the same label, so a text written through either one appears in the same pill.
  um->T_Shots_Left = hud.shots;
  um->T_Shots = hud.shots;
  um->T_LevelNumber = hud.level;
  um->T_Level_Completed = hud.completedTitle;
  um->T_Current = hud.completedCurrent;
  um->T_Best = hud.completedBest;
  um->T_Level_Credits = hud.completedCredits;
  um->T_Level_Failed = hud.failedTitle;
  um->ButtonsLeft = {hud.powerLeft};
  um->ButtonsRight = {hud.powerRight};
  um->IC = ic;
  um->PJI = pji;
  um->PSI = psi;
  um->PLI = pli;
  // The next three calls depend on their order. WireBackKey and BuildCoursePowerups both read
  // PopupNotCoins from the manager, so the screens are built before them.
  BuildCourseScreens(um);
  WireBackKey(camUi, um, ic, hud.extraShots);
  BuildCoursePowerups(um, hud.powerups->transform(), pli, pji, psi);

  // Instructions.
  im->C_Overlay = hud.overlay;
  im->C_ButtonsHorizontal = hud.buttonsHCanvas;
  im->C_ButtonsVertical = hud.buttonsVCanvas;
  im->C_SwipeHorizontal = hud.tipSwipeH;
  im->C_SwipeVertical = hud.tipSwipeV;
  im->C_Swipe = hud.swipeCanvas;
  im->C_Shoot = hud.shootCanvas;
  im->C_Powerups = hud.powerups;
  im->Tip_Buttons_H = hud.tipButtonsH;
  im->Tip_Buttons_V = hud.tipButtonsV;
  im->Tip_Shoot = hud.tipShoot;
  // BuildHud makes no child of this name, so it is looked up once the other screens are in place.
  // If there is none, PauseGR keeps its initial value.
  if (Transform* pause = hud.inGame->transform()->Find("Pause")) im->PauseGR = pause->gameObject();
  im->HudGR = hud.inGame;
  im->T_Swipe = hud.tipSwipeHOk->GetComponentInChildren<Text>();
  im->T_Button = hud.tipButtonsHOk->GetComponentInChildren<Text>();
  // The tilt buttons are passed as images so that they can be recoloured. ColTrans is the panel
  // colour they were created with, and ColOpeq is the accent colour.
  im->UpDownButtons = {hud.tiltUp->GetComponent<Image>(), hud.tiltDown->GetComponent<Image>()};
  im->ColTrans = UiTheme::Panel();
  im->ColOpeq = UiTheme::Accent();
  im->UM = um;
  im->IC = ic;
  Ref<Instruction_Manager> imRef(im);
  // Connects a tip's OK button to a member function of the Instruction_Manager, so the four calls
  // below differ just in button and method.
  auto bindTip = [imRef](Button* b, void (Instruction_Manager::*fn)()) {
    b->onClick.AddListener([imRef, fn] {
      if (imRef) (imRef.get()->*fn)();
    });
  };
  bindTip(hud.tipSwipeHOk, &Instruction_Manager::OnClick_HorizontalSwipe);
  bindTip(hud.tipSwipeVOk, &Instruction_Manager::OnClick_VerticalSwipe);
  bindTip(hud.tipButtonsHOk, &Instruction_Manager::OnClick_HorizontalButtons);
  bindTip(hud.tipButtonsVOk, &Instruction_Manager::OnClick_VerticalButtons);

  auto* holeView = camUi->AddComponent<Hole_View>();
  // The view moves the main camera itself, so it is given that object's transform, although the
  // component sits on "Cam_UI".
  holeView->Cam = camGo->transform();
  holeView->IC = ic;
  Ref<Hole_View> hv(holeView);
  // The look at the hole lasts as long as the button is held: Press begins it and Release ends it,
  // so both events have to be wired.
  hud.viewHole->onPointerDown.AddListener([hv] { if (hv) hv->Press(); });
  hud.viewHole->onPointerUp.AddListener([hv] { if (hv) hv->Release(); });
  auto* clearance = hud.inGame->AddComponent<Hud_Flag_Clearance>();
  for (CanvasGroup* g : hud.pillGroups) clearance->Pills.push_back(g);

  // Placed on "Cam_UI" and not on the hint panel, so it goes on running while the hint is hidden
  // and can bring it back.
  auto* strikeHint = camUi->AddComponent<Strike_Hint>();
  strikeHint->IC = ic;
  strikeHint->IM = im;
  strikeHint->Hint = hud.strikeHint;

  // The level opening.
  ca->Arrow = rig.arrow->gameObject();
  ca->BPr = rig.seeThrough;
  ca->iBlack = hud.black;
  ca->UM = um;
  ca->FadeStartSpeed = 8.0f;
  ca->FadeEndSpeed = 4.0f;
  GameObject* path = GameObject::Create("Camera_Path_Object");
  auto* ride = path->AddComponent<SplineAnimator>();
  // Disabled, so the camera ride does not start before the course is there; the loader is given it
  // as SA.
  ride->SetEnabled(false);
  loader->SA = ride;
  auto* ccp = path->AddComponent<Check_Cam_Path>();
  ccp->Cam_UI = camUi;
  ccp->CA = ca;
  ccp->OpenWithoutLoadingScreen = true;
  ccp->RideWhenHoleHidden = true;
  // The two refer to each other: the skip button calls Skip on the ride, and the ride holds the
  // canvas. The component therefore has to exist before the canvas is built.
  ccp->Instantiated_Canvas = BuildRideSkip(ccp);
  um->SG = sg;
  um->BPr = rig.seeThrough;
  // With no stored game type the default 0 applies and the match screens are not built.
  if (PlayerPrefs::GetInt(kGameType, 0) == 1) BuildMatchScreens(um, ccp, loader);

  // Gathered after the HUD, the offer, the manager and the ride are finished, because the extras
  // attach themselves to those objects.
  CourseExtrasParts extras;
  extras.um = um;
  extras.ic = ic;
  extras.hud = hud.inGame->transform();
  extras.offer = hud.extraShots;
  extras.sliders[0] = hud.sliderLeft;
  extras.sliders[1] = hud.sliderRight;
  extras.ride = ccp;
  // Instantiated_Canvas is dereferenced here without a test, so this has to stay below the line
  // that sets it.
  extras.rideCanvas = ccp->Instantiated_Canvas->transform();
  BuildCourseExtras(extras);

  // The ball is made last, once everything it is wired to exists.
  GameObject* container = GameObject::Create("Ball_Container");
  auto* bc = container->AddComponent<Ball_Container>();
  // Follower, shot controller, level opening, power-ups and see-through volume are all passed by
  // reference, so the container holds the same objects that were wired above.
  bc->BF = rig.follow;
  bc->IC = ic;
  bc->SG = sg;
  bc->PJI = pji;
  bc->PSI = psi;
  bc->BPr = rig.seeThrough;
}

}  // namespace game
