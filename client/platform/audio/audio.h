#pragma once
// Sound: synthesised clips, the output device and audio sources.
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_source.h"
