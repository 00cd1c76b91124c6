// The small builders the course's and the match's screens share: translated texts, labels, text
// buttons, buttons bound to the level manager, and the shine that sweeps a button.
#pragma once

#include <string>

#include "platform/ui/ui.h"

namespace game {

class ShineScript;
class UI_Manager;

namespace screen_kit {

// The text at `index` in the current language, or the English one when the table has none.
std::string Tx(int index, const char* english);
// A centred label that shrinks to fit its box.
qf::Text* Label(const std::string& name, qf::Transform* parent, const std::string& text, int size, qf::Color color,
                qf::Vector2 anchor, qf::Vector2 pos, qf::Vector2 box, bool bold = true);
qf::Button* TextButton(const std::string& name, qf::Transform* parent, const std::string& label, qf::Color color,
                       qf::Vector2 anchor, qf::Vector2 pos, qf::Vector2 size, int fontSize = qf::UiTheme::kButtonTextSize);
// A button that calls a member of the level manager, held weakly.
void Bind(qf::Button* b, UI_Manager* um, void (UI_Manager::*fn)());
// A streak that sweeps across the button while its ShineScript is enabled; a mask inset from the
// rounded corners keeps it on the button's face.
ShineScript* AddShine(qf::Button* b, float alpha = 0.28f);

}  // namespace screen_kit
}  // namespace game
