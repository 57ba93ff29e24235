#pragma once
// Synthesised sound clips: tones, sweeps, noise bursts and short music loops described in the content's
// "art/sounds.json", rendered once into 16-bit stereo samples at 44100 Hz.
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Zorbel::Platform {

class AudioClip {
 public:
  static constexpr int kFrequency = 44100;
  static constexpr int kChannels = 2;

  AudioClip() = default;
  // A clip of interleaved stereo samples.
  AudioClip(std::string name, std::vector<int16_t> samples);

  // Renders a clip from its description (see docs: "kind" tone, sweep, noise or music). Throws
  // std::invalid_argument naming the fault.
  static AudioClip Synthesise(const nlohmann::json& description);

  const std::string& name() const { return _name; }
  // Length in seconds.
  float length() const { return static_cast<float>(samplesPerChannel()) / kFrequency; }
  int samplesPerChannel() const { return static_cast<int>(_samples.size() / kChannels); }
  const std::vector<int16_t>& Samples() const { return _samples; }

 private:
  std::string _name;
  std::vector<int16_t> _samples;
};

// Every clip of the game by name; clips keep their address for the life of the library. The game's
// library belongs to its engine (Engine::assets()).
class AudioClipLibrary {
 public:
  // Reads and synthesises "<contentDir>/art/sounds.json" (an array of descriptions). Throws
  // std::runtime_error naming the file and the fault; the library is unchanged on a fault.
  void LoadFolder(const std::filesystem::path& contentDir);
  const AudioClip& Add(AudioClip clip);
  const AudioClip* Find(std::string_view name) const;
  // Throws std::out_of_range "audio clip not found: <name>".
  const AudioClip& Get(std::string_view name) const;
  size_t Count() const { return _clips.size(); }

 private:
  std::deque<AudioClip> _storage;
  std::map<std::string, AudioClip*, std::less<>> _clips;
};

}  // namespace Zorbel::Platform
