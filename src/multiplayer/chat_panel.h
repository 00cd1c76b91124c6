// BuildChatPanel: the match screen's chat, ready to use — a chat button, the panel of predefined
// lines with its close button, each player's speech bubble, and the two players' profiles (name and
// avatar, the local player on the left). The ChatManager it returns drives all of it; a match screen
// attaches the whole thing with one call and keeps the returned parts it needs (the level manager
// hides `window` at every result and dims `opponentProfile` while the opponent is away).
#pragma once

#include "multiplayer/chat_manager.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"

namespace game {

struct ChatPanelParts {
  ChatManager* manager = nullptr;
  qf::GameObject* window = nullptr;             // "ChatWindow": the chat button, the panel and the bubbles
  qf::GameObject* profiles = nullptr;           // the two players' names and avatars
  qf::CanvasGroup* opponentProfile = nullptr;   // the opponent's profile, dimmed while he is away
  qf::GameObject* crossSign = nullptr;          // shown over the opponent's avatar while he is away
};

// The chat lines' text indices, in the order both phones hold them.
inline constexpr int kChatLineTexts[] = {107, 108, 109, 110};

// Builds under `parent` (a screen-filling rect of the match screen's canvas); without one, on a
// canvas of its own. The chat talks through `pmm`, or the run's multiplayer manager when null.
ChatPanelParts BuildChatPanel(qf::Transform* parent = nullptr, PhotonMultiplayerManager* pmm = nullptr);

}  // namespace game
