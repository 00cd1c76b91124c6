// The power-up buttons of the popup: state, presses, and buying one more from inside a level.
#include "powerups/powerup_selection.h"

#include <string>

#include "flow/button_blink.h"
#include "localization/dynamic_translation.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"
#include "playerdata/player_keys.h"
#include "playerdata/achievement_holder.h"
#include "playerdata/save_game_manager.h"
#include "powerups/powerup_controller.h"
#include "services/analytics_manager.h"
#include "services/extra_tracking.h"
#include "services/notification_manager_pp.h"
#include "store/coin_wallet.h"

namespace game {
using namespace qf;
using Powerups = PowerUp_Controller::Powerups;
namespace msg = powerup_messages;

namespace {

// Ties a button class to its slot kind, stock key, analytics label and field accessors, so the
// templates below can serve three classes that name their stock and state fields differently. The
// general template is only declared: using it with a class that has no specialization fails to
// compile.
template <class S>
struct Kind;

template <>
struct Kind<Powerup_Laser_Selection> {
  static constexpr Powerups kind = Powerups::Laser;
  static constexpr const char* key = kTotalLasers;
  static constexpr const char* label = "Aim_Laser";
  // Returns a reference, so Refresh and Buy write the button's own counter through it.
  static int& Stock(Powerup_Laser_Selection& s) { return s.TotalLasers; }
  static auto& State(Powerup_Laser_Selection& s) { return s.LaserState; }
  static void Used(Extra_Tracking& et) { et.Laser_Used(); }
};
template <>
struct Kind<Powerup_Jump_Selection> {
  static constexpr Powerups kind = Powerups::Jump;
  static constexpr const char* key = kTotalJumps;
  static constexpr const char* label = "Jump_Ball";
  static int& Stock(Powerup_Jump_Selection& s) { return s.TotalJumps; }
  static auto& State(Powerup_Jump_Selection& s) { return s.JumpState; }
  static void Used(Extra_Tracking& et) { et.Jump_Used(); }
};
template <>
struct Kind<Powerup_Stop_Selection> {
  static constexpr Powerups kind = Powerups::Stop;
  static constexpr const char* key = kTotalStops;
  static constexpr const char* label = "Stop_Ball";
  static int& Stock(Powerup_Stop_Selection& s) { return s.TotalStops; }
  static auto& State(Powerup_Stop_Selection& s) { return s.StopState; }
  static void Used(Extra_Tracking& et) { et.Stop_Used(); }
};

// Runs every frame for each button. The stock field is only a copy of the stored count, so a
// change made elsewhere shows up on the next frame and a value written to the field alone is
// overwritten.
template <class S>
void Refresh(S& s) {
  using K = Kind<S>;
  using St = typename S::Powerup_State;
  int& stock = K::Stock(s);
  stock = PlayerPrefs::GetInt(K::key, 0);
  if (s.T_Counter) s.T_Counter->text = std::to_string(stock);
  // The order of the tests matters: running beats selected, and selected beats the stock. With a
  // stock of 0 and isActive set the state is still Active; with both flags clear, a stock of 3
  // gives Ideal and 0 gives Empty.
  K::State(s) = s.isActive ? St::Active : s.isSelected ? St::ReadyToUse : stock > 0 ? St::Ideal : St::Empty;
  bool tick = s.isActive || s.isSelected;
  // The tick is switched only when it differs from the wanted state, which spares a SetActive call
  // on every frame.
  if (s.ImRight && s.ImRight->activeSelf() != tick) s.ImRight->SetActive(tick);
}

template <class S>
void Say(S& s, const msg::Message& m) {
  if (!s.NM) return;
  std::string text = DynamicTranslation::TranslateTextOnIndex(m.textId);
  s.NM->ShowNotification(text.empty() ? m.english : text);
}

// Without a controller no slot counts as filled and no kind as chosen, so neither the limit nor
// the jump and stop clash holds a press back.
int Filled(const Ref<PowerUp_Controller>& pc) { return pc ? pc->CurrentActivePowerUps : 0; }
bool InSlot(const Ref<PowerUp_Controller>& pc, Powerups p) { return pc && pc->InSlot(p); }

// Sets the button's flag and takes the controller's slot together; the two must agree, because the
// state comes from the flag and the limit from the slots. The use is reported here, at selection,
// and the stock stays as it is.
template <class S>
void Select(S& s) {
  s.isSelected = true;
  if (s.PC) s.PC->AddPowerUp(Kind<S>::kind);
  if (s.ET) Kind<S>::Used(*s.ET);
}

// Frees the slot and clears the flag, so the next Refresh falls back to Ideal or Empty by stock.
// The reported use is not taken back.
template <class S>
void Deselect(S& s) {
  if (s.PC) s.PC->RemovePowerUp(Kind<S>::kind);
  s.isSelected = false;
}

// One more of the kind for Price coins, stored with the coins in one save.
template <class S>
void Buy(S& s) {
  using K = Kind<S>;
  // The step handed to the wallet raises the stored count, not the field: a stored 2 becomes 3,
  // and a missing key counts as 0.
  bool bought = CoinWallet::Purchase(s.Price, [] { PlayerPrefs::SetInt(K::key, PlayerPrefs::GetInt(K::key, 0) + 1); });
  // A refused purchase opens the coin popup, if there is one, and leaves before the stock, the
  // purchase event and the achievement are touched.
  if (!bought) {
    AnalyticsManager::LogEvent_GA("Popups", "Not_Enough_Coins", "PowerUps_Purchase");
    if (s.PC && s.PC->PopupCoins) s.PC->PopupCoins->SetActive(true);
    return;
  }
  // Read back from the store, so the field is right at once; the counter text and the state follow
  // in the next Refresh.
  K::Stock(s) = PlayerPrefs::GetInt(K::key, 0);
  AnalyticsManager::LogEvent_GA("PowerUps_Purchased", "From_GamePlay", K::label);
  SaveGame_Manager::RequestFromScene();
  if (AchievementManager* am = AchievementHolder::Manager()) am->SubmitAchievement_PowerUpPurchase_Incremental();
}

// Both values must be 0, and a key that was never written counts as 0, so a fresh profile gets the
// tips.
bool FirstTimeTips() { return PlayerPrefs::GetInt(kPowerUpInstructions, 0) == 0 && PlayerPrefs::GetInt(kGameType, 0) == 0; }

void Show(const Ref<GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

}  // namespace

// --- laser ---------------------------------------------------------------------------------

void Powerup_Laser_Selection::Start() {
  // The blink stays on only while the first-time tips apply.
  if (BB && !FirstTimeTips()) BB->SetEnabled(false);
}

void Powerup_Laser_Selection::Update() { Refresh(*this); }

// The first press ends the blink for good reason of size too: whatever scale the button had at
// that moment is replaced by DefaultScale. The switch then acts on the state from the latest
// Refresh.
void Powerup_Laser_Selection::OnClickMe() {
  if (BB) {
    BB->SetEnabled(false);
    BB->transform()->localScale = DefaultScale;
  }
  switch (LaserState) {
    case Powerup_State::Empty: Say(*this, msg::kLaserEmpty); break;
    case Powerup_State::Ideal:
      // With one slot filled the press goes on; with two it only explains the limit.
      if (Filled(PC) >= 2) {
        Say(*this, msg::kMaxActivated);
        break;
      }
      // Moves the tips one step on, and runs before Select so that a press refused by the limit
      // leaves them where they are.
      if (FirstTimeTips()) {
        Show(Tip2, false);
        Show(Tip3, true);
        Show(CloseButton, true);
        // The button stops taking presses but keeps its colours: the tick shows it chosen.
        CanvasGroup* hold = GetComponent<CanvasGroup>();
        if (!hold) hold = gameObject()->AddComponent<CanvasGroup>();
        hold->blocksRaycasts = false;
      }
      Select(*this);
      break;
    case Powerup_State::ReadyToUse: Deselect(*this); break;
    case Powerup_State::Active: break;
  }
}

void Powerup_Laser_Selection::BuyNewLaser() { Buy(*this); }

// --- jump ----------------------------------------------------------------------------------

void Powerup_Jump_Selection::Update() { Refresh(*this); }

void Powerup_Jump_Selection::OnClickMe() {
  switch (JumpState) {
    case Powerup_State::Ideal:
      // The clash is tested before the limit: with stop and laser both chosen, the player is told
      // about the stop, not about the maximum of two.
      if (InSlot(PC, Powerups::Stop)) Say(*this, msg::kJumpWithStop);
      else if (Filled(PC) >= 2) Say(*this, msg::kMaxSelected);
      else Select(*this);
      break;
    case Powerup_State::ReadyToUse: Deselect(*this); break;
    case Powerup_State::Empty:
    case Powerup_State::Active: Say(*this, msg::kJumpEmpty); break;
  }
}

void Powerup_Jump_Selection::BuyNewJump() { Buy(*this); }

// --- stop ----------------------------------------------------------------------------------

void Powerup_Stop_Selection::Update() { Refresh(*this); }

void Powerup_Stop_Selection::OnClickMe() {
  switch (StopState) {
    case Powerup_State::Empty: Say(*this, msg::kStopEmpty); break;
    case Powerup_State::Ideal:
      // Mirror of the jump's check, so whichever of the two is chosen first keeps the other out
      // until it leaves its slot.
      if (InSlot(PC, Powerups::Jump)) Say(*this, msg::kStopWithJump);
      else if (Filled(PC) >= 2) Say(*this, msg::kMaxActivated);
      else Select(*this);
      break;
    case Powerup_State::ReadyToUse: Deselect(*this); break;
    case Powerup_State::Active: break;
  }
}

void Powerup_Stop_Selection::BuyNewStop() { Buy(*this); }

}  // namespace game
