// ChatManager: the predefined chat lines of a match. The player picks a line on the chat panel; only
// its index travels to the opponent, whose phone shows its own line of that index (so each player
// reads it in his own language). Each player's speech bubble stays fully visible for its duration,
// then fades out; a new line replaces the text at once and restarts the time.
//
// Our own limits: a player may send SendBurst lines at once and then one every SendRefillSeconds
// (the line buttons grey out meanwhile); every line shown, and each player's name, is cut to a
// maximum length and shown as plain text, never as markup. An index the local list does not hold
// is ignored.
#pragma once

#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/ui/ui.h"

namespace game {

class PhotonMultiplayerManager;
class Translation_ID;

class ChatManager : public qf::Component {
 public:
  static constexpr int kMaxLineChars = 40;  // characters of a chat line shown in a bubble
  static constexpr int kMaxNameChars = 20;

  // The chat lines: the labels of the panel's line buttons, in the same order on both phones.
  std::vector<qf::Ref<qf::Text>> ChatList;
  qf::Ref<qf::GameObject> PanelChat;
  qf::Ref<qf::Text> T_PlayerMessage;
  qf::Ref<qf::CanvasGroup> CG_PlayerMessage;
  qf::Ref<qf::Text> T_OpponentMessage;
  qf::Ref<qf::CanvasGroup> CG_OpponentMessage;
  float MsgDurationPlayer = 3.0f;
  float MsgDurationOpponent = 3.0f;
  float CurDurationPlayer = 0;
  float CurDurationOpponent = 0;
  bool IsPlayerMessage = false;
  bool IsOpponentMessage = false;
  float FadeSpeed = 2.0f;  // opacity per second once a bubble's time is over
  qf::Ref<qf::Text> T_PlayerName;
  qf::Ref<qf::Text> T_OpponentName;
  qf::Ref<qf::Image> I_AvatarPlayer;
  qf::Ref<qf::Image> I_Avatar_Opponnet;
  qf::Ref<PhotonMultiplayerManager> PMM;
  // The group of the line buttons, greyed while the sending limit holds.
  qf::Ref<qf::CanvasGroup> CG_Lines;
  // The chat's texts that come from the text table (the lines among them); refilled in the current
  // language whenever the panel opens or a line is shown, as the match scene has no element list.
  std::vector<qf::Ref<Translation_ID>> Translated;

  int SendBurst = 3;
  float SendRefillSeconds = 2.0f;

  void Awake() override;
  void Update() override;

  void OnChatButtonClick();
  void RefreshTexts();
  void OnChatCloseClick();
  void SendMessageToOpponent(int Indx);
  void ShowOpponentMessage(int indx);

  // True when a line may be sent now.
  bool CanSend() const { return sendTokens_ >= 1.0f; }
  // A line's text as a bubble shows it: at most `maxChars` characters (whole UTF-8 sequences), a
  // cut one ending in "...", control characters dropped.
  static std::string Shown(const std::string& text, int maxChars);

 private:
  bool HasLine(int indx) const;
  std::string LineText(int indx) const;
  static void Fade(float& timeLeft, bool& running, qf::CanvasGroup* group, float fadeSpeed);

  float sendTokens_ = 0;
};

}  // namespace game
