// TranslationElementsList: on every scene's main camera, the list of the scene's statically
// translated texts. When it starts it lets each text shrink to fit (best fit from 8 up to its
// size) and fills every text from the current table.
#pragma once

#include <vector>

#include "localization/translation_id.h"
#include "platform/core/core.h"

namespace game {

class Translation_Manager;

class TranslationElementsList : public qf::Component {
 public:
  std::vector<qf::Ref<Translation_ID>> ElementList;
  qf::Ref<Translation_Manager> TM;

  void Awake() override;
  void Start() override;
  void TranslateAllTexts();
};

}  // namespace game
