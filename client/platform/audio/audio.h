#pragma once
// Sound: synthesised clips, the sound output seam and audio sources.
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_output.h"
#include "platform/audio/audio_source.h"
