#include "camera/check_cam_path.h"

#include "camera/camera_animation.h"
#include "platform/ui/image.h"

namespace game {
using namespace qf;

void Check_Cam_Path::Awake() {
  for (GameObject* o : {Instantiated_Canvas.get(), ButtonForward.get(), ButtonBackward.get()})
    if (o) o->SetActive(false);
  if (SA) SA->SetEnabled(false);
  SA = GetComponent<SplineAnimator>();
  if (!Cam_UI) Cam_UI = GameObject::FindWithTag("Cam_UI");
  if (!CA && Cam_UI) CA = Cam_UI->GetComponent<Camera_Animation>();
}

void Check_Cam_Path::Start() {
  if (OpenWithoutLoadingScreen) Enable_Walkthrough();
}

void Check_Cam_Path::Enable_Walkthrough() {
  if (!CA) return;
  CA->Enable_Fade_In();
  if (CA->iBlack) CA->iBlack->color = CA->ColOpeq;
  CA->Start_Animation();
}

void Check_Cam_Path::ApplySpeed(float S) {
  if (SA) SA->speed = S;
}

void Check_Cam_Path::Update() {
  if (!ending_ && SA && SA->enabled() && SA->passedTime >= 1.0f) End_Walkthrough();
}

void Check_Cam_Path::End_Walkthrough() {
  ending_ = true;
  if (CA) CA->Enable_Fade_In();
  Invoke(&Check_Cam_Path::FinishWalkthrough, 0.8f);
}

void Check_Cam_Path::FinishWalkthrough() {
  if (Instantiated_Canvas) Instantiated_Canvas->SetActive(false);
  SetEnabled(false);
  if (SA) SA->SetEnabled(false);
  if (CA) CA->Start_Animation();
}

}  // namespace game
