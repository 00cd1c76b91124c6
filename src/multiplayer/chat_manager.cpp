/*
 * Drives the two speech bubbles and the limit on sending. SendMessageToOpponent spends a token,
 * hands the index to the multiplayer manager and opens the player's bubble; ShowOpponentMessage
 * opens the other bubble for a received index. Update then counts both down, fades them and
 * refills the tokens. Names and lines pass through Shown before SetPlain puts them on screen.
 */
#include "multiplayer/chat_manager.h"

#include <algorithm>

#include "localization/dynamic_translation.h"
#include "localization/translation_id.h"
#include "multiplayer/photon_multiplayer_manager.h"
#include "platform/prefs/player_prefs.h"
#include "playerdata/player_keys.h"
#include "services/analytics_manager.h"

namespace game {
using namespace qf;

namespace {

void SetPlain(const Ref<Text>& t, const std::string& text) {
  if (!t) return;
  t->supportRichText = false;
  t->text = text;
}

// The first letter of a name on its avatar.
void SetInitial(const Ref<Image>& avatar, const std::string& name) {
  if (!avatar) return;
  Transform* t = avatar->transform()->Find("Initial");
  Text* initial = t ? t->GetComponent<Text>() : nullptr;
  if (!initial) return;
  std::string shown = ChatManager::Shown(name, ChatManager::kMaxNameChars);
  size_t len = 0;
  if (!shown.empty()) {
    unsigned char c = static_cast<unsigned char>(shown[0]);
    // The high bits of the first byte give the character's length: 0xC3 >> 5 is 6, so two bytes.
    // Shown has already dropped malformed sequences, which leaves four bytes as the last case.
    len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : 4;
  }
  initial->text = shown.substr(0, len);
}

}  // namespace

std::string ChatManager::Shown(const std::string& text, int maxChars) {
  // Split into whole UTF-8 characters, dropping broken bytes and control characters.
  std::vector<std::string> chars;
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    bool whole = len > 0 && i + len <= text.size();
    // Each following byte must start with the bits 10. If one does not, only the first byte is
    // skipped, so a valid character right after a broken one is still found.
    for (size_t k = 1; whole && k < len; ++k) whole = (static_cast<unsigned char>(text[i + k]) >> 6) == 0x2;
    if (!whole) {
      ++i;
      continue;
    }
    if (!(len == 1 && (c < 0x20 || c == 0x7F))) chars.push_back(text.substr(i, len));
    i += len;
  }
  size_t keep = chars.size();
  bool cut = static_cast<int>(chars.size()) > maxChars;
  // The dots count towards the limit: with maxChars 20, a name of 25 characters keeps 17 and gains
  // three dots.
  if (cut) keep = static_cast<size_t>(std::max(0, maxChars - 3));
  std::string out;
  for (size_t i = 0; i < keep; ++i) out += chars[i];
  return cut ? out + "..." : out;
}

void ChatManager::Awake() {
  if (PanelChat) PanelChat->SetActive(false);
  RefreshTexts();
  if (!PMM) PMM = PhotonMultiplayerManager::Instance();
  if (PMM) PMM->CM = this;
  if (PMM && PlayerPrefs::GetInt(kGameType, 0) == 1) {
    SetPlain(T_PlayerName, Shown(PMM->Name_Player, kMaxNameChars));
    SetPlain(T_OpponentName, Shown(PMM->Name_Opponent, kMaxNameChars));
    SetInitial(I_AvatarPlayer, PMM->Name_Player);
    SetInitial(I_Avatar_Opponnet, PMM->Name_Opponent);
  }
  if (CG_PlayerMessage) CG_PlayerMessage->alpha = 0;
  if (CG_OpponentMessage) CG_OpponentMessage->alpha = 0;
  if (T_PlayerMessage) T_PlayerMessage->supportRichText = false;
  if (T_OpponentMessage) T_OpponentMessage->supportRichText = false;
  // Starts with a full allowance, so the first SendBurst lines can go out without a wait.
  sendTokens_ = static_cast<float>(SendBurst);
}

void ChatManager::RefreshTexts() {
  for (const Ref<Translation_ID>& id : Translated) {
    if (!id) continue;
    Text* t = id->GetComponent<Text>();
    std::string text = DynamicTranslation::TranslateTextOnIndex(id->MyID);
    // An empty translation leaves the text already on the label.
    if (t && !text.empty()) t->text = text;
  }
}

void ChatManager::OnChatButtonClick() {
  RefreshTexts();
  if (PanelChat) PanelChat->SetActive(true);
}

void ChatManager::OnChatCloseClick() {
  if (PanelChat) PanelChat->SetActive(false);
}

// Also false for an empty entry. LineText dereferences the entry unchecked, so call this first.
bool ChatManager::HasLine(int indx) const {
  return indx >= 0 && indx < static_cast<int>(ChatList.size()) && ChatList[indx];
}

std::string ChatManager::LineText(int indx) const { return Shown(ChatList[indx]->text, kMaxLineChars); }

void ChatManager::SendMessageToOpponent(int Indx) {
  if (!HasLine(Indx)) return;
  if (!CanSend()) return;  // the buttons are greyed meanwhile
  sendTokens_ -= 1.0f;
  if (PanelChat) PanelChat->SetActive(false);
  if (PMM) PMM->SendChatMessage(Indx);
  SetPlain(T_PlayerMessage, LineText(Indx));
  CurDurationPlayer = MsgDurationPlayer;
  IsPlayerMessage = true;
  if (CG_PlayerMessage) CG_PlayerMessage->alpha = 1;
  AnalyticsManager::LogEvent_GA("Multiplayer", "Chat_Message", "Message_" + SimplifyNumber::Simplify(Indx));
}

void ChatManager::ShowOpponentMessage(int indx) {
  if (!HasLine(indx)) {
    Debug::LogWarning("chat: the opponent sent line " + std::to_string(indx) + ", which this game does not have");
    return;
  }
  // Must run before LineText, which copies whatever the line's label holds at that moment.
  RefreshTexts();
  SetPlain(T_OpponentMessage, LineText(indx));
  CurDurationOpponent = MsgDurationOpponent;
  IsOpponentMessage = true;
  if (CG_OpponentMessage) CG_OpponentMessage->alpha = 1;
}

// Once timeLeft runs out, alpha drops by fadeSpeed per second: at 2.0 a full bubble is gone in
// half a second. Setting timeLeft again during the fade brings the bubble back to full opacity on
// the next call.
void ChatManager::Fade(float& timeLeft, bool& running, CanvasGroup* group, float fadeSpeed) {
  float dt = Time::deltaTime();
  if (timeLeft > 0) {
    timeLeft -= dt;
    running = true;
    if (group) group->alpha = 1;
    return;
  }
  running = false;
  if (group) group->alpha = std::max(0.0f, group->alpha - fadeSpeed * dt);
}

void ChatManager::Update() {
  Fade(CurDurationPlayer, IsPlayerMessage, CG_PlayerMessage.get(), FadeSpeed);
  Fade(CurDurationOpponent, IsOpponentMessage, CG_OpponentMessage.get(), FadeSpeed);
  // A zero or negative setting stops the refill and avoids the division. At 2 seconds per token,
  // half a token returns each second, up to SendBurst, and the lines become usable again once a
  // whole one is there.
  if (SendRefillSeconds > 0) {
    sendTokens_ = std::min(static_cast<float>(SendBurst), sendTokens_ + Time::unscaledDeltaTime() / SendRefillSeconds);
  }
  if (CG_Lines) {
    bool can = CanSend();
    CG_Lines->interactable = can;
    CG_Lines->alpha = can ? 1.0f : 0.5f;
  }
}

}  // namespace game
