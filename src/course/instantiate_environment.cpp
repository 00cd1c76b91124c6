// Scenery created once per run.
#include "course/instantiate_environment.h"

#include <cmath>

#include "course/mesh_builder.h"
#include "course/piece_parts.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/texture_gen.h"

namespace game {

bool Instantiate_Environment::isLoaded = false;

void Instantiate_Environment::Start() {
  if (isLoaded) return;
  isLoaded = true;
  if (!Env) Env = qf::Resources::Load("Course_Environment");
  if (!Env) return;
  qf::GameObject* env = qf::Instantiate(Env);
  // Made once per run, so it must outlive the scene that made it.
  if (env) qf::DontDestroyOnLoad(env);
  Made = env;
}

void RegisterEnvironmentTemplate() {
  if (qf::Resources::Has("Course_Environment")) return;
  qf::Resources::Register("Course_Environment", [] {
    qf::GameObject* root = qf::GameObject::Create("Course_Environment");
    qf::MeshData lawn;
    const float h = 300.0f, y = -2.0f;
    MeshBuilder(lawn).Quad({-h, y, -h}, {-h, y, h}, {h, y, h}, {h, y, -h}, {0, 1, 0}, {0, 0}, {0, 60}, {60, 60}, {60, 0});
    qf::GameObject* ground = AddVisual(root->transform(), "Lawn", std::move(lawn), Look::Felt);
    namespace TG = qf::TextureGen;
    ground->GetComponent<qf::MeshRenderer>()->SetSharedMaterial(qf::Material::Make(
        qf::Color::White(), qf::MaterialMode::Opaque,
        TG::ToTexture(TG::Noise(128, 128, qf::Color::Hex(0x4f8a3a), qf::Color::Hex(0x6aa24a), 8, 4, 21), "Lawn")));
  // The lawn lies under and behind everything: drawn after the other opaque surfaces, only the
  // pixels nothing covers are shaded (sorted by its centre it came before much of the course).
  ground->GetComponent<qf::MeshRenderer>()->sharedMaterial()->renderQueue = 1;
    // Trees in a loose ring around the play area, one object each so a course can clear its own
    // ground (Fit_Environment). Every tree is the same trunk and crown, sized by its transform, so
    // the renderer draws all of them in one instanced draw per part.
    qf::GameObject* trees = AddEmpty(root->transform(), "Trees");
    auto crownLook = qf::Material::Make(qf::Color::Hex(0x2e6b2c));
    auto trunkLook = LookMaterial(Look::WoodDark);
    auto trunk = std::make_shared<qf::MeshData>(), crown = std::make_shared<qf::MeshData>();
    MeshBuilder(*trunk).Cylinder({0, 0, 0}, 0.35f, 0.25f, 2.5f, 8, false, false);
    MeshBuilder(*crown).Cylinder({0, 2.0f, 0}, 2.2f, 0.05f, 5.0f, 10, false, true);
    trunk->name = "Trunk";
    crown->name = "Crown";
    auto part = [](qf::Transform* tree, const char* name, const std::shared_ptr<qf::MeshData>& mesh,
                   const std::shared_ptr<qf::Material>& look) {
      qf::GameObject* go = AddEmpty(tree, name);
      go->AddComponent<qf::MeshFilter>()->SetMesh(mesh);
      go->AddComponent<qf::MeshRenderer>()->materials = {look};
    };
    for (int i = 0; i < 48; ++i) {
      float a = i * 2.399963f;  // golden angle
      float r = 45.0f + 40.0f * std::fmod(i * 0.618034f, 1.0f);
      qf::Vector3 p(r * std::sin(a), y, r * std::cos(a));
      float s = 0.8f + 0.5f * std::fmod(i * 0.37f, 1.0f);
      qf::GameObject* tree = AddEmpty(trees->transform(), "Tree", p);
      tree->transform()->localScale = qf::Vector3(s);
      part(tree->transform(), "Trunk", trunk, trunkLook);
      part(tree->transform(), "Crown", crown, crownLook);
    }
    return root;
  });
}

void Fit_Environment::Update() {
  // The scenery may be made in the same frame as the course; look again for a few frames.
  qf::GameObject* env = qf::GameObject::Find("Course_Environment");
  if (env) FitTo(env);
  if (env || ++framesLooked_ > 30) SetEnabled(false);
}

void Fit_Environment::FitTo(qf::GameObject* env) const {
  qf::Vector3 at = env->transform()->position();
  env->transform()->SetPosition({at.x, Lowest, at.z});
  qf::GameObject* trees = nullptr;
  for (qf::Transform* t : env->transform()->children())
    if (t->gameObject()->name() == "Trees") trees = t->gameObject();
  if (!trees) return;
  // A crown is at most 2.9 wide from its trunk and a tile reaches 2.9 from its centre.
  const float clear = 6.5f;
  for (qf::Transform* t : trees->transform()->children()) {
    qf::Vector3 p = t->position();
    bool onCourse = false;
    for (const qf::Vector3& c : Tiles)
      if (std::hypot(p.x - c.x, p.z - c.z) < clear) onCourse = true;
    t->gameObject()->SetActive(!onCourse);
  }
}

}  // namespace game
