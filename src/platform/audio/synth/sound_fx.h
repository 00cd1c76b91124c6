// Recipes for the game's sound effects, one function per sound. Each returns raw float samples
// (mono unless stated) before levelling; Synth finishes them (DC, edges, peak level).
#pragma once

#include "platform/audio/synth/dsp.h"

namespace qf::synth {

struct Rendered {
  Buffer samples;
  int channels = 1;
  float peakDb = -1.5f;  // level the finished sound peaks at
};

Rendered Hit();          // putter on ball: a woody-metallic click with body
Rendered Bounce();       // ball against a rail
Rendered Drop();         // ball rattling into the plastic cup
Rendered Applause();     // stereo crowd clapping with a cheer swell
Rendered Fall();         // slide-whistle whoosh down and a splash
Rendered Click();        // interface button
Rendered Coin();         // two-note ding
Rendered Booster();      // rising zap of a speed pad
Rendered Portal();       // stereo warble of a teleporter
Rendered Glass();        // stereo shatter
Rendered Whoosh();       // air past the camera
Rendered Countdown();    // start beep
Rendered CountdownGo();  // the last, higher beep
Rendered Win();          // stereo fanfare
Rendered Lose();         // stereo sad slide

}  // namespace qf::synth
