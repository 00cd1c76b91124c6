/*
 * Fills the current scene with a small golf-like setting built from generated textures and
 * primitive meshes. Render settings come first, then camera and light, then the objects, most of
 * them made by painting an image, wrapping it in a material and passing both mesh and material to
 * MeshObject. Positions are fixed numbers that depend on one another, such as ball heights that
 * equal their radii and a pole that stands on the cup. After the build, Orbit moves one ball each
 * frame.
 */
#include "platform/render/test_scene_3d.h"

#include <cmath>

#include "platform/core/core.h"
#include "platform/render/render.h"

namespace qf {
namespace {

// Moves its object round a circle so the trail has something to follow.
class Orbit : public Component {
 public:
  Vector3 centre{0.0f};
  float radius = 1.0f;
  float speed = 1.6f;  // radians per second
  // Starting angle in radians; 0 lies on the +X side of the centre.
  float phase = 0.0f;
  void Update() override {
    // The angle comes from absolute time rather than summed steps, so the path doesn't drift with
    // the frame rate. At 1.6 radians per second one lap takes about 3.9 seconds.
    float a = phase + Time::time() * speed;
    transform()->SetPosition(centre + Vector3(std::cos(a) * radius, 0.0f, std::sin(a) * radius));
    // The spin, unlike the position, adds up per frame: 1.6 * 57.3 * 1.5 is about 137.5 degrees
    // per second.
    transform()->Rotate(Vector3(0, 0, -speed * Time::deltaTime() * Mathf::Rad2Deg * 1.5f));
  }
};

// The mesh is moved into a shared pointer of its own, while the material stays shared: both rails
// hold the same woodMat, so a change to it shows on both.
GameObject* MeshObject(const std::string& name, MeshData mesh, std::shared_ptr<Material> mat, const Vector3& pos) {
  GameObject* go = GameObject::Create(name);
  go->transform()->localPosition = pos;
  go->AddComponent<MeshFilter>()->mesh = std::make_shared<MeshData>(std::move(mesh));
  go->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(mat));
  return go;
}

}  // namespace

void BuildTestScene3D() {
  // Has to come before the assignments below, which it would otherwise undo.
  RenderSettings::Reset();
  RenderSettingsState& rs = RenderSettings::state();
  rs.ambientLight = Color::Hex(0xA9C4E6);
  rs.ambientGroundColor = Color::Hex(0x6B6A52);
  rs.ambientIntensity = 0.55f;
  rs.skyTopColor = Color::Hex(0x2F6FD0);
  rs.skyHorizonColor = Color::Hex(0xCFE3F2);
  rs.skyGroundColor = Color::Hex(0x9DB3A0);
  rs.fog = true;
  rs.fogMode = FogMode::Linear;
  // Taken from the horizon colour, so it must follow that assignment; far geometry then fades into
  // the sky instead of ending at a hard edge.
  rs.fogColor = rs.skyHorizonColor;
  rs.fogStartDistance = 14.0f;
  rs.fogEndDistance = 60.0f;

  GameObject* cam = GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform()->localPosition = Vector3(-0.9f, 1.9f, -3.6f);
  // Aims from the current position, so the position has to be set first.
  cam->transform()->LookAt(Vector3(0.25f, 0.1f, 1.0f));
  Camera* camera = cam->AddComponent<Camera>();
  camera->fieldOfView = 55.0f;
  camera->clearFlags = CameraClearFlags::Skybox;

  GameObject* sun = GameObject::Create("Sun");
  sun->transform()->localRotation = Quat::Euler(48.0f, 35.0f, 0.0f);
  Light* light = sun->AddComponent<Light>();
  light->color = Color::Hex(0xFFF1DC);
  light->intensity = 1.15f;

  // The green: mowed felt, tiled.
  auto felt = TextureGen::ToTexture(TextureGen::MowedFelt(512, Color::Hex(0x49A33B), 4, 11), "Felt");
  auto feltMat = Material::Make(Color::White(), MaterialMode::Opaque, felt);
  // The repeats join without a seam because MowedFelt's noise patches and its 4 whole bands wrap
  // at the image edge.
  feltMat->mainTextureScale = Vector2(5.0f, 5.0f);
  feltMat->specular = 0.05f;
  feltMat->glossiness = 0.2f;
  MeshObject("Ground", Primitives::Plane(7.0f, 14.0f, 4, 8), feltMat, Vector3(0.0f, 0.0f, 3.0f));

  // Wooden rails along both sides and brick blocks at the far end.
  auto wood = TextureGen::ToTexture(TextureGen::Wood(256, Color::Hex(0xC58A4E), Color::Hex(0x7A4A25), 5), "Wood");
  auto woodMat = Material::Make(Color::White(), MaterialMode::Opaque, wood);
  woodMat->specular = 0.2f;
  // A rail is 0.25 wide, so its inner face lies at 3.6 - 0.125 = 3.475, just inside the ground's
  // edge at 3.5, and no gap shows.
  for (float side : {-1.0f, 1.0f})
    MeshObject("Rail", Primitives::Box(Vector3(0.25f, 0.3f, 14.0f)), woodMat, Vector3(side * 3.6f, 0.15f, 3.0f));
  auto brick = TextureGen::ToTexture(TextureGen::Brick(256, Color::Hex(0xB5533C), Color::Hex(0xD9CFC0)), "Brick");
  auto brickMat = Material::Make(Color::White(), MaterialMode::Opaque, brick);
  MeshObject("Block", Primitives::Box(Vector3(1.2f, 0.6f, 0.6f)), brickMat, Vector3(-2.0f, 0.3f, 6.5f));

  // The cup.
  auto cupMat = Material::Make(Color::Hex(0x1C2118));
  cupMat->specular = 0.0f;
  // Centred on y = 0 and 0.01 tall, so its top sits 0.005 above the ground and doesn't flicker
  // against it.
  MeshObject("Cup", Primitives::Cylinder(0.17f, 0.01f, 40), cupMat, Vector3(1.4f, 0.0f, 4.2f));

  // The ball.
  auto skin = TextureGen::ToTexture(TextureGen::GolfBallSkin(256), "GolfSkin");
  auto ballMat = Material::Make(Color::White(), MaterialMode::Opaque, skin);
  ballMat->specular = 0.6f;
  ballMat->glossiness = 0.75f;
  Primitives::GolfBallOptions golf;
  golf.radius = 0.2f;
  // The height equals the radius of 0.2, so the ball rests on the ground; change both together.
  GameObject* ball = MeshObject("Ball", Primitives::GolfBall(golf), ballMat, Vector3(0.0f, 0.2f, 0.4f));
  BlobShadow* shadow = ball->AddComponent<BlobShadow>();
  shadow->radius = 0.26f;
  shadow->opacity = 0.6f;

  // Aim line from the ball toward the cup.
  GameObject* aim = GameObject::Create("AimLine");
  LineRenderer* line = aim->AddComponent<LineRenderer>();
  line->SetPositionCount(3);
  // Starts 0.62 - 0.4 = 0.22 from the ball's centre, just outside its surface, and 0.03 up so the
  // felt doesn't hide it.
  line->SetPosition(0, Vector3(0.0f, 0.03f, 0.62f));
  line->SetPosition(1, Vector3(0.6f, 0.03f, 2.2f));
  line->SetPosition(2, Vector3(1.3f, 0.03f, 3.9f));
  line->startWidth = 0.07f;
  line->endWidth = 0.03f;
  line->color = Color::Hex(0xFFE14D);
  line->endAlpha = 0.2f;

  // A basketball circling with a trail.
  auto bskin = TextureGen::ToTexture(TextureGen::BasketballSkin(512), "Basketball");
  auto bMat = Material::Make(Color::White(), MaterialMode::Opaque, bskin);
  bMat->specular = 0.3f;
  GameObject* orbiter = MeshObject("Orbiter", Primitives::SportsBall(0.16f), bMat, Vector3(-1.6f, 0.16f, 3.0f));
  Orbit* orbit = orbiter->AddComponent<Orbit>();
  // The position given to MeshObject lasts until the first Update, which moves the ball onto this
  // circle. The height of 0.16 is the ball's radius.
  orbit->centre = Vector3(-1.1f, 0.16f, 3.2f);
  orbit->radius = 0.9f;
  orbit->phase = 0.4f;
  TrailRenderer* trail = orbiter->AddComponent<TrailRenderer>();
  trail->time = 0.9f;
  trail->startWidth = 0.22f;
  trail->endWidth = 0.02f;
  trail->color = Color(1.0f, 0.62f, 0.25f, 0.85f);
  BlobShadow* oShadow = orbiter->AddComponent<BlobShadow>();
  oShadow->radius = 0.2f;

  // The flag: a striped pole with a cloth flag pinned at its top.
  Vector3 cup(1.4f, 0.0f, 4.2f);
  auto poleTex = TextureGen::ToTexture(TextureGen::Stripes(64, 64, Color::Hex(0xF2F2F2), Color::Hex(0xD7263D), 4, 90.0f), "Pole");
  auto poleMat = Material::Make(Color::White(), MaterialMode::Opaque, poleTex);
  poleMat->specular = 0.5f;
  poleMat->mainTextureScale = Vector2(1.0f, 2.0f);
  // The pole is 1.7 tall and centred on its origin, so lifting it by half, 0.85, stands it on the
  // ground. The cup position here must match the Cup object's.
  MeshObject("Pole", Primitives::Cylinder(0.025f, 1.7f, 16), poleMat, cup + Vector3(0.0f, 0.85f, 0.0f));
  GameObject* flag = GameObject::Create("Flag");
  flag->transform()->localPosition = cup + Vector3(0.0f, 1.18f, 0.0f);
  flag->transform()->localRotation = Quat::Euler(0.0f, 15.0f, 0.0f);
  Cloth* cloth = flag->AddComponent<Cloth>();
  cloth->width = 0.8f;
  cloth->height = 0.5f;
  cloth->resolution = 16;
  // Turned by the flag's rotation so the steady push follows the flag's own X axis and the random
  // one its Z axis; the rotation must be set before this.
  cloth->externalAcceleration = flag->transform()->rotation() * Vector3(11.0f, 0.0f, 0.0f);
  cloth->randomAcceleration = flag->transform()->rotation() * Vector3(0.0f, 0.0f, 3.0f);
  auto flagTex = TextureGen::ToTexture(
      TextureGen::FlagCross(256, 160, Color::Hex(0x1F5FBF), Color::Hex(0xFFFFFF), Color::Hex(0xE23B3B)), "Flag");
  // With the default Repeat, filtering would bleed the opposite edge's colour into the flag's
  // border.
  flagTex->wrapMode = WrapMode::Clamp;
  auto flagMat = Material::Make(Color::White(), MaterialMode::Opaque, flagTex);
  flagMat->doubleSided = true;
  flagMat->specular = 0.1f;
  cloth->SetSharedMaterial(flagMat);

  // Confetti over the cup, launched once the scene starts.
  GameObject* party = GameObject::Create("Confetti");
  party->transform()->localPosition = cup + Vector3(0.0f, 0.1f, 0.0f);
  ParticleBurst* burst = party->AddComponent<ParticleBurst>();
  burst->speed = 4.5f;
  burst->lifetime = 2.4f;
  burst->gravity = 3.5f;
  burst->size = 0.05f;
  burst->spreadAngle = 28.0f;
  // Called last, so the speed, lifetime and other settings are in place whenever the burst reads
  // them.
  burst->Emit(70);
}

}  // namespace qf
