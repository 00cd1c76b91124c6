/*
 * Connects a loaded course's pieces to the gameplay components in a single pass. Awake looks
 * pieces up by name below the track root, equips the cup, hands the pole to DressFlag and gives
 * Start_Game a renderer. Loader's Track has to be set before Awake runs, because nothing here
 * tries again later. A piece that isn't found is skipped without stopping the other steps.
 */
#include "gameplay/hole_setup.h"

#include "course/enable_track.h"
#include "course/piece_catalog.h"
#include "gameplay/end_trigger.h"
#include "gameplay/flag_assigner.h"
#include "gameplay/start_game.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/sounds.h"
#include "platform/render/cloth.h"
#include "platform/render/mesh_renderer.h"

namespace game {
using namespace qf;

namespace {
// Depth-first search by name under root (inactive objects included).
GameObject* FindUnder(Transform* root, const std::string& name) {
  Transform* t = root ? root->FindInTree(name) : nullptr;
  return t ? t->gameObject() : nullptr;
}
}  // namespace

void Hole_Setup::Awake() {
  GameObject* course = Loader ? Loader->Track.get() : nullptr;
  if (!course) return;
  Transform* root = course->transform();

  if (GameObject* cup = FindUnder(root, PieceObjects::EndTrigger)) {
    auto* drop = cup->AddComponent<AudioSource>();
    drop->clip = Sounds::Get("drop");
    cup->AddComponent<End_Trigger>()->Audio_Applause = Applause;
  }
  if (GameObject* pole = FindUnder(root, PieceObjects::Pole)) DressFlag(pole);
  if (SG)
    for (auto* r : course->GetComponentsInChildren<MeshRenderer>(true))
      if (auto m = r->sharedMaterial(); m && m->name == "Felt") {
        // The first match wins: a course with several felt meshes hands over one renderer, and one
        // with none leaves R1 as it was.
        SG->R1 = r;
        break;
      }
}

void Hole_Setup::DressFlag(GameObject* pole) {
  // The piece's flat flag gives way to a cloth near the top of the pole.
  if (GameObject* flat = FindUnder(pole->transform(), PieceObjects::Flag)) flat->SetActive(false);
  GameObject* flag = GameObject::Create("Flag_Cloth", pole->transform());
  flag->transform()->localPosition = Vector3(0.0f, 1.22f, 0.0f);
  flag->transform()->localRotation = Quat::Euler(0.0f, -90.0f, 0.0f);
  auto* cloth = flag->AddComponent<Cloth>();
  cloth->width = 0.62f;
  cloth->height = 0.42f;
  cloth->resolution = 12;
  auto mat = Material::Make(Color::White());
  mat->doubleSided = true;
  cloth->materials = {mat};
  auto* assign = pole->AddComponent<FlagAssigner>();
  // All three slots refer to the same cloth, so player and opponent share one flag object.
  assign->R_Player = cloth;
  assign->R_Opponent = cloth;
  assign->cP = cloth;
  assign->FC = FC;
}

}  // namespace game
