// SocialButtons: the buttons that open the maker's pages on Facebook, Twitter and YouTube in the
// browser. The addresses are settings (GameSettings facebook_url, twitter_url, youtube_url, read
// when the component starts unless the scene set them); a tap with no address only logs.
#pragma once

#include <string>

#include "platform/core/core.h"

namespace game {

class SocialButtons : public qf::Component {
 public:
  std::string FacebookUrl, TwitterUrl, YoutubeUrl;

  void Start() override;
  void On_Facebook_Click();
  void On_Twitter_Click();
  void On_Youtube_Click();

 private:
  void Open(const char* network, const std::string& url);
};

}  // namespace game
