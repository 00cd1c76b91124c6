// Store_Script: the store scene. Four sections — balls by category, course skins, power-ups and
// flags — each browsed with wrap-around. The first ball, every Sports ball and course skin 0 are
// always owned; other balls and course skins are bought with coins, flags are free. Every choice
// is written to the preferences store at once, and a purchase is stored together with its coins
// (CoinWallet), so what the store shows last is what the next level start reads.
// The store's state is rebuilt from the preferences store each time the scene starts.
#pragma once

#include <string>
#include <vector>

#include "gameplay/skins_container.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"

namespace qf {
class Renderer;
class MeshFilter;
}  // namespace qf

namespace game {

class FlagsContainer;
class SettingsCanvas;
class MoreGames_Manager;

class Store_Script : public qf::Component {
 public:
  using Balls_Category = Skins_Container::Balls_Category;

  // Asks the main menu to open its level selection when it next starts (it reads and clears it).
  static inline bool Level_Request = false;

  // Catalogue.
  qf::Ref<Skins_Container> SC;
  qf::Ref<FlagsContainer> FC;
  // Per category, the 0-based ball indices in display order; filled from the skin table's
  // categories when left empty.
  std::vector<int> IDs_Country, IDs_Special, IDs_Colors, IDs_Others, IDs_Sports, IDs_Nature, IDs_Animal;
  int PriceBall_Countr = 300, PriceBall_Special = 500, PriceBall_Colors = 100, PriceBall_Others = 300,
      PriceBall_Nature = 400, PriceBall_Animal = 400;
  int PriceTrack = 500, PriceLaser = 100, PriceStops = 100, PriceJump = 100;

  // Balls.
  int CurrentBall = 0;   // 0-based, on display
  int SelectedBall = 1;  // 1-based, in use
  Balls_Category BallCategory = Balls_Category::Colors;
  int CurrentCountryBall = 0, CurrentSpecialBall = 0, CurrentColorBall = 0, CurrentsOtherBall = 0, CurrentSportsBall = 0,
      CurrentNatureBall = 0, CurrentAnimalBall = 0;
  int TotalCountryBalls = 0, TotalSpecialBalls = 0, TotalColorBalls = 0, TotalOtherBalls = 0, TotalSportsBalls = 0,
      TotalNatureBalls = 0, TotalAnimalBalls = 0;
  // Courses and flags.
  int CurrentTrack = 0, SelectedTrack = 0, TotalTracks = 0;
  int CurrentFlag = 0, SelectedFlag = 0;
  int TotalBallsPurchased = 0, TotalTrackPurchased = 0;

  // Display.
  qf::Ref<qf::GameObject> SectionBall, SectionTrack, SectionPowerups, SectionFlag;
  qf::Ref<qf::Text> TextHeader_Balls, TextHeader_Tracks, TextHeader_Powerups, TextHeader_Flags;
  qf::Ref<qf::Image> ImHeader_Balls, ImHeader_Tracks, ImHeader_Powerups, ImHeader_Flags;
  qf::Ref<qf::Image> Im_Country, Im_Special, Im_Colors, Im_Others, Im_Sports, Im_Nature, Im_Animal;
  qf::Ref<qf::Text> T_Country, T_Special, T_Colors, T_Others, T_Sports, T_Nature, T_Animal;
  qf::SpritePtr S_Selected, S_NotSelected;
  qf::Color ColText_Selected = qf::Color::White(), ColText_NotSelected = qf::Color(0.8f, 0.85f, 0.95f, 1.0f);
  // Tint of a selected and a not-selected tab or header (the sprites carry the shape).
  qf::Color ColIm_Selected = qf::Color::White(), ColIm_NotSelected = qf::Color::White();
  qf::Ref<qf::Renderer> Ball_Renderer;
  qf::Ref<qf::MeshFilter> BallMesh;
  qf::Ref<qf::Text> TextBallName;
  qf::Ref<qf::GameObject> Button_BallSelected, Button_BallSelect, Button_BallPurchase, LockBall;
  qf::Ref<qf::Text> TextStatus_Ball;
  qf::Ref<qf::Renderer> R1, R2, R3, R4;
  qf::Ref<qf::Text> TextTrackName;
  qf::Ref<qf::GameObject> Button_TrackSelected, Button_TrackSelect, Button_TrackPurchase, LockTrack;
  qf::Ref<qf::Text> TextStatus_Track;
  qf::Ref<qf::GameObject> ImCounterLaser, ImPlusLaser, ImCounterStops, ImPlusStops, ImCounterJump, ImPlusJump;
  qf::Ref<qf::Text> TextCounterLaser, TextCounterStops, TextCounterJump;
  qf::Ref<qf::Renderer> R_Flag;
  qf::Ref<qf::GameObject> ButtonSelectFlag, TextSelected;
  qf::Ref<qf::GameObject> Popup_Coins;
  qf::Ref<SettingsCanvas> Settings;
  qf::Ref<MoreGames_Manager> MGM;

  void Start() override;

  void SelectSection_Ball();
  void SelectSection_Track();
  void SelectSection_Powerup();
  void SelectSection_Flags();
  void Tab_Country();
  void Tab_Special();
  void Tab_Colors();
  void Tab_Others();
  void Tab_Sports();
  void Tab_Nature();
  void Tab_Animal();
  void OnClick_Next_Ball();
  void OnClick_Previous_Ball();
  void OnClick_Purchase_Ball();
  void OnClick_Select_Ball();
  void OnClick_Next_Track();
  void OnClick_Previous_Track();
  void OnClick_Purchase_Track();
  void OnClick_Select_Track();
  void OnNext_Flag();
  void OnPrevious_Flag();
  void OnSelect_Flag();
  void Buy_Laser();
  void Buy_Stops();
  void Buy_Jump();
  void Check_Laser();
  void Check_Stops();
  void Check_Jump();
  void ShowFlag();
  void OnClick_MainMenu();
  void OnClick_Play();
  void OnClick_Settings();
  void On_More_Games_Clicked(const std::string& EventName);

  // Readers for the display and tests.
  int BallPrice(Balls_Category c) const;
  const std::vector<int>& IdsOf(Balls_Category c) const;
  std::vector<int>& IdsOf(Balls_Category c);
  int& CursorOf(Balls_Category c);
  int TotalFlags() const;
  void ShowBall();
  void ShowTrack();

 private:
  void OpenSection(int which);
  void OpenTab(Balls_Category c);
  void Browse(int step);
  void CountOwned();
  // Reports the all-balls and all-course-skins achievements once everything is owned.
  void CheckAllOwned();
  void BuyPowerup(const char* key, int price, const char* label);
  void RefreshCounter(const char* key, const qf::Ref<qf::GameObject>& counter, const qf::Ref<qf::GameObject>& plus,
                      const qf::Ref<qf::Text>& text);
  void RefusePurchase(const char* what);
};

}  // namespace game
