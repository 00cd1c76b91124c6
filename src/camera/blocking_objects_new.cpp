/*
 * Switches an object's material between its own look and the see-through look held by the main
 * camera's BlockingProperties, saving the original mode and colour first so that MakeDefault can
 * restore them.
 */
#include "camera/blocking_objects_new.h"

#include "camera/associate_objects.h"
#include "camera/blocking_properties.h"
#include "platform/render/renderer.h"

namespace game {
using namespace qf;

void BlockingObjects_New::Start() {
  TakeMaterial();
  MakeTransparent();
}

void BlockingObjects_New::TakeMaterial() {
  // Runs once only: a second pass could save the see-through look as the default.
  if (taken_) return;
  taken_ = true;
  if (!BPr)
    if (GameObject* cam = GameObject::FindWithTag("MainCamera")) BPr = cam->GetComponent<BlockingProperties>();
  Renderer* r = GetComponent<Renderer>();
  if (!r)
    if (auto* assoc = GetComponent<AssociateObjects>()) r = assoc->TargetRenderer.get();
  if (!r) return;
  M = r->material();
  Sh_Default = M->mode;
  Col_Default = M->color;
}

void BlockingObjects_New::MakeTransparent() {
  TakeMaterial();
  if (!M || !BPr) return;
  M->mode = BPr->STrans;
  M->color = BPr->CTrans;
}

void BlockingObjects_New::MakeDefault() {
  // Without a renderer no material was taken.
  if (!M) return;
  M->mode = Sh_Default;
  // The see-through colour goes too: kept, a wall that once hid the ball would stay tinted.
  M->color = Col_Default;
}

}  // namespace game
