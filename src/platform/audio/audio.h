// Sound for the game: the audio system (device or null mixer), clips, sources, the music
// player, and the synthesised sound bank. One include for everything a component needs.
#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/music_player.h"
#include "platform/audio/sounds.h"
#include "platform/audio/synth/synth.h"
