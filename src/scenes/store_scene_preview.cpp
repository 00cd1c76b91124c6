#include "scenes/store_scene_preview.h"

#include "course/course_units.h"
#include "platform/render/render.h"
#include "store/turntable.h"

namespace game {
using namespace qf;

namespace {

// Where the previews stand: in front of the camera, a little right of the screen's centre line
// (the category tabs take the left), at a distance where one unit is about 130 pixels.
constexpr float kDepth = 10.0f;
const Vector3 kPreviewCentre{0.25f, 0.05f, kDepth};

MeshRenderer* Solid(const std::string& name, Transform* parent, MeshData mesh, Color colour, Vector3 pos,
                    std::shared_ptr<Texture> tex = nullptr) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform()->localPosition = pos;
  go->AddComponent<MeshFilter>()->SetMesh(std::make_shared<MeshData>(std::move(mesh)));
  auto* r = go->AddComponent<MeshRenderer>();
  r->materials = {Material::Make(colour, MaterialMode::Opaque, std::move(tex))};
  return r;
}

void SetupLook() {
  RenderSettings::Reset();
  auto& s = RenderSettings::state();
  s.skyTopColor = Color::Hex(0x142647);
  s.skyHorizonColor = Color::Hex(0x3B5F9A);
  s.skyGroundColor = Color::Hex(0x1A2C4C);
  s.ambientLight = Color::Hex(0xB7C4DC);
  s.ambientGroundColor = Color::Hex(0x4A4660);
  s.ambientIntensity = 0.9f;
  s.fog = false;
  GameObject* sun = GameObject::Create("Directional Light");
  sun->transform()->SetEulerAngles(Vector3(38.0f, -30.0f, 0.0f));
  auto* light = sun->AddComponent<Light>();
  light->color = Color::Hex(0xFFF3E2);
  light->intensity = 1.1f;
}

void SetLayerDeep(Transform* t, int layer) {
  t->gameObject()->SetLayer(layer);
  for (int i = 0; i < t->childCount(); ++i) SetLayerDeep(t->GetChild(i), layer);
}

// A round stand under a preview: a dark disc with a lighter rim.
void Stand(Transform* parent, float radius, float y) {
  Solid("Stand", parent, Primitives::Cylinder(radius, 0.12f, 64), Color::Hex(0x24385A), {0, y, 0});
  Solid("StandTop", parent, Primitives::Cylinder(radius * 0.92f, 0.13f, 64), Color::Hex(0x2F4A75), {0, y + 0.01f, 0});
}

}  // namespace

StorePreviews BuildStorePreviews() {
  SetupLook();
  StorePreviews p;

  // The ball: large, tilted a little so the dimples catch the light, turning.
  GameObject* ballRoot = GameObject::Create("Preview_Ball");
  ballRoot->transform()->localPosition = kPreviewCentre;
  p.ballRoot = ballRoot;
  Stand(ballRoot->transform(), 1.25f, -1.42f);
  GameObject* ball = GameObject::Create("Ball", ballRoot->transform());
  // 2.1 units across and set a little low, so its top stays clear of the section tabs.
  const float ballScale = 1.04f / kBallRadius;
  ball->transform()->localPosition = Vector3(0.0f, -0.08f, 0.0f);
  ball->transform()->localScale = Vector3(ballScale);
  ball->transform()->localRotation = Quat::Euler(-18.0f, 0.0f, 0.0f);
  p.ballMesh = ball->AddComponent<MeshFilter>();
  auto* br = ball->AddComponent<MeshRenderer>();
  br->materials = {Material::Make(Color::White())};
  br->materials[0]->specular = 0.45f;
  p.ballRenderer = br;
  auto* spin = ball->AddComponent<Turntable>();
  spin->DegreesPerSecond = 45.0f;

  // The course: four felt tiles in an L with white rails and the cup, seen from above.
  GameObject* trackRoot = GameObject::Create("Preview_Track");
  trackRoot->transform()->localPosition = kPreviewCentre + Vector3(0.0f, -0.1f, 0.0f);
  trackRoot->transform()->localRotation = Quat::Euler(-42.0f, 0.0f, 0.0f);
  p.trackRoot = trackRoot;
  GameObject* course = GameObject::Create("Course", trackRoot->transform());
  auto* turn = course->AddComponent<Turntable>();
  turn->DegreesPerSecond = 12.0f;
  const float tile = 0.85f;
  const Vector3 cells[4] = {{-tile, 0, -tile * 0.5f}, {0, 0, -tile * 0.5f}, {tile, 0, -tile * 0.5f}, {tile, 0, tile * 0.5f}};
  for (int i = 0; i < 4; ++i) {
    MeshRenderer* felt = Solid("R" + std::to_string(i + 1), course->transform(), Primitives::Box({tile, 0.16f, tile}),
                               Color::White(), cells[i]);
    p.tiles[i] = felt;
  }
  Color rail = Color::Hex(0xF2F4F7);
  const float h = 0.16f, t = 0.09f;
  Solid("Rail_Front", course->transform(), Primitives::Box({tile * 3 + t, h, t}), rail, {0, 0.12f, -tile - t * 0.5f});
  Solid("Rail_Back", course->transform(), Primitives::Box({tile * 2, h, t}), rail, {-tile * 0.5f, 0.12f, t * 0.5f});
  Solid("Rail_Left", course->transform(), Primitives::Box({t, h, tile}), rail, {-tile * 1.5f - t * 0.5f, 0.12f, -tile * 0.5f});
  Solid("Rail_Right", course->transform(), Primitives::Box({t, h, tile * 2 + t}), rail, {tile * 1.5f + t * 0.5f, 0.12f, 0});
  Solid("Rail_Inner", course->transform(), Primitives::Box({t, h, tile}), rail, {tile * 0.5f - t * 0.5f, 0.12f, tile * 0.5f});
  Solid("Rail_End", course->transform(), Primitives::Box({tile + t, h, t}), rail, {tile, 0.12f, tile + t * 0.5f});
  Solid("Cup", course->transform(), Primitives::Cylinder(0.16f, 0.02f, 40), Color::Hex(0x101418), {tile, 0.085f, tile * 0.6f});
  Solid("Pin", course->transform(), Primitives::Cylinder(0.02f, 0.9f, 12), rail, {tile, 0.5f, tile * 0.6f});
  MeshRenderer* pennant = Solid("Pennant", course->transform(), Primitives::Box({0.36f, 0.22f, 0.02f}), Color::Hex(0xE5484D),
                                {tile + 0.18f, 0.83f, tile * 0.6f});
  (void)pennant;
  Solid("Ball", course->transform(), Primitives::UVSphere(0.1f, 24, 16), Color::White(), {-tile, 0.18f, -tile * 0.5f});

  // The flag: a tall pole on a stand and the cloth facing the camera.
  GameObject* flagRoot = GameObject::Create("Preview_Flag");
  flagRoot->transform()->localPosition = kPreviewCentre;
  p.flagRoot = flagRoot;
  const float poleX = -0.75f;
  GameObject* stand = GameObject::Create("StandRoot", flagRoot->transform());
  stand->transform()->localPosition = {poleX, 0, 0};
  Stand(stand->transform(), 0.55f, -1.42f);
  Solid("Pole", flagRoot->transform(), Primitives::Cylinder(0.045f, 2.5f, 16), rail, {poleX, -0.17f, 0});
  Solid("Knob", flagRoot->transform(), Primitives::UVSphere(0.085f, 16, 12), Color::Hex(0xFFC83D), {poleX, 1.1f, 0});
  GameObject* cloth = GameObject::Create("Flag", flagRoot->transform());
  cloth->transform()->localPosition = {poleX + 0.93f, 0.42f, 0.0f};
  // The plane faces +Y; stand it up to face the camera (-Z).
  cloth->transform()->localRotation = Quat::Euler(-90.0f, 0.0f, 0.0f);
  cloth->AddComponent<MeshFilter>()->SetMesh(std::make_shared<MeshData>(Primitives::Plane(1.8f, 1.2f)));
  auto* fr = cloth->AddComponent<MeshRenderer>();
  fr->materials = {Material::Make(Color::White(), MaterialMode::Unlit)};
  fr->materials[0]->doubleSided = true;
  p.flag = fr;
  for (GameObject* root : {ballRoot, trackRoot, flagRoot}) SetLayerDeep(root->transform(), kStorePreviewLayer);
  return p;
}

}  // namespace game
