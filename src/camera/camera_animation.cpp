/*
 * Opens a level behind a black screen image that Update eases toward ColTarget. The first
 * Enable_Fade_In starts the blackening; a second one, made by Start_Animation, schedules the way
 * back through Enable_Fade_Out and DisableFadeSection. Start_Animation also moves the main camera,
 * shows the play panels and hands over the controls. On its own it would only blacken the screen,
 * so Check_Cam_Path calls Enable_Fade_In before it.
 */
#include "camera/camera_animation.h"

#include "camera/blocking_prevention.h"
#include "flow/ui_manager.h"
#include "gameplay/input_control.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/camera.h"
#include "platform/ui/image.h"
#include "playerdata/player_keys.h"
#include "tutorial/instruction_manager.h"

namespace game {
using namespace qf;

void Camera_Animation::Awake() {
  if (GameObject* t = GameObject::FindWithTag("Cam_Target")) Target = t->transform();
  if (GameObject* p = GameObject::FindWithTag("Ball_Follow")) Cam_Parent_Play = p->transform();
  if (Arrow) Arrow->SetActive(false);
  if (GameObject* cam = GameObject::FindWithTag("MainCamera")) {
    cam->transform()->localPosition = Vec3::Zero();
    cam->transform()->localRotation = Quat::Identity();
  }
  Invoke(&Camera_Animation::SetOpeningFOV, 0.0f);
}

void Camera_Animation::SetOpeningFOV() {
  // A missing key reads as level 1, which keeps the camera's own field of view.
  if (PlayerPrefs::GetInt(kSelectedLevel, 1) == 1) return;
  if (Camera* cam = Camera::main()) cam->fieldOfView = FOV_Max;
}

void Camera_Animation::Update() {
  if (isFadeStarted && iBlack) {
    Color c = iBlack->color;
    // Covers a share of the remaining gap each frame: at speed 6 and 0.02 s that is 12%. The clamp
    // stops a long frame from overshooting.
    float t = Mathf::Clamp01(FadeSpeed * Time::deltaTime());
    iBlack->color = Color(Mathf::Lerp(c.r, ColTarget.r, t), Mathf::Lerp(c.g, ColTarget.g, t),
                          Mathf::Lerp(c.b, ColTarget.b, t), Mathf::Lerp(c.a, ColTarget.a, t));
  }
}

void Camera_Animation::Enable_Fade_In() {
  if (GameObject* camUi = GameObject::FindWithTag("Cam_UI"))
    if (auto* ic = camUi->GetComponent<Input_Control>()) ic->EnableCamZoom();
  if (isFadeStarted) {
    // Already black: fade back once the camera has settled on the pivot.
    Invoke(&Camera_Animation::Enable_Fade_Out, 1.0f);
    return;
  }
  if (iBlack) {
    iBlack->gameObject()->SetActive(true);
    iBlack->color = ColTrans;
  }
  ColTarget = ColOpeq;
  FadeSpeed = FadeStartSpeed;
  isFadeStarted = true;
}

void Camera_Animation::Enable_Fade_Out() {
  ColTarget = ColTrans;
  FadeSpeed = FadeEndSpeed;
  // One second at the default FadeEndSpeed of 3 leaves roughly 5% of the black when the image is
  // hidden.
  Invoke(&Camera_Animation::DisableFadeSection, 1.0f);
}

void Camera_Animation::DisableFadeSection() {
  if (iBlack) iBlack->gameObject()->SetActive(false);
  isFadeStarted = false;
  // Update stops with this, so a later fade needs the component enabled again first, as
  // Check_Cam_Path does.
  SetEnabled(false);
}

void Camera_Animation::Start_Animation() {
  if (GameObject* cam = GameObject::FindWithTag("MainCamera"))
    if (Cam_Parent_Play) cam->transform()->SetParent(Cam_Parent_Play.get(), false);
  Disable_Animations();
}

void Camera_Animation::Disable_Animations() {
  Enable_Fade_In();
  if (Arrow) Arrow->SetActive(true);
  if (!UM) UM = GetComponent<UI_Manager>();
  if (UM) {
    if (UM->Panel_In_Game_UI) UM->Panel_In_Game_UI->SetActive(true);
    if (UM->Panel_Gizmos) UM->Panel_Gizmos->SetActive(true);
  }
  auto* im = GetComponent<Instruction_Manager>();
  if (PlayerPrefs::GetInt(kGameType, 0) != 0) {
    if (im) im->EnableNormalGamePlay();
  } else if (PlayerPrefs::GetInt(kFirstControls, 0) != 0) {
    if (im) im->CheckForInstructions();
  } else if (UM) {
    UM->SetFirst_SwipeControls();
  }
  if (GameObject* cam = GameObject::FindWithTag("MainCamera"))
    if (Target) {
      // These are local values, so the camera must already hang on its pivot, which
      // Start_Animation sees to first.
      cam->transform()->localPosition = Target->localPosition;
      cam->transform()->localRotation = Target->localRotation;
    }
  Invoke(&Camera_Animation::EnableBlocking, 1.0f);
}

void Camera_Animation::EnableBlocking() {
  if (BPr) BPr->IsActive = true;
}

}  // namespace game
