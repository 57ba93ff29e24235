#pragma once
// Synthesised sound clips: tones, sweeps, noise bursts and short music loops described in the content's
// "art/sounds.json", rendered into 16-bit stereo samples at 44100 Hz.
//
// A described clip is checked and measured when it is read, and its samples are rendered once, the first
// time they are asked for (by the sound output when the clip first plays) or ahead of that on a worker
// thread (AudioClipLibrary::RenderAhead). A run without sound never renders them. Any thread may ask for
// the samples; a second caller waits for the first one's rendering instead of rendering again.
#include <nlohmann/json_fwd.hpp>

#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Zorbel::Platform {

class WorkerPool;

class AudioClip {
 public:
  static constexpr int kFrequency = 44100;
  static constexpr int kChannels = 2;

  // A clip without samples.
  AudioClip();
  // A clip of interleaved stereo samples.
  AudioClip(std::string name, std::vector<int16_t> samples);
  AudioClip(AudioClip&&) noexcept;
  AudioClip& operator=(AudioClip&&) noexcept;
  ~AudioClip();

  // Reads a clip's description (see docs: "kind" tone, sweep, noise or music); its samples are rendered
  // on first use. Throws std::invalid_argument naming the fault.
  static AudioClip Synthesise(const nlohmann::json& description);

  const std::string& name() const { return _name; }
  // Length in seconds (known before the samples are rendered).
  float length() const { return static_cast<float>(_frames) / kFrequency; }
  int samplesPerChannel() const { return static_cast<int>(_frames); }
  // The interleaved samples, rendered on the first call.
  const std::vector<int16_t>& Samples() const;
  // Renders the samples now if that has not happened yet.
  void Render() const { Samples(); }
  bool rendered() const;

 private:
  struct Score;
  // What renders the samples once and keeps them; shared by no one, kept apart so the clip can move.
  struct Rendering {
    std::mutex mutex;
    std::atomic<bool> done{false};
    std::unique_ptr<const Score> score;
    std::vector<int16_t> samples;
  };

  std::string _name;
  size_t _frames = 0;
  std::unique_ptr<Rendering> _rendering;
};

// Every clip of the game by name; clips keep their address for the life of the library. The game's
// library belongs to its engine (Engine::assets()).
class AudioClipLibrary {
 public:
  // Reads "<contentDir>/art/sounds.json" (an array of descriptions). Throws std::runtime_error naming the
  // file and the fault; the library is unchanged on a fault.
  void LoadFolder(const std::filesystem::path& contentDir);
  const AudioClip& Add(AudioClip clip);
  const AudioClip* Find(std::string_view name) const;
  // Throws std::out_of_range "audio clip not found: <name>".
  const AudioClip& Get(std::string_view name) const;
  size_t Count() const { return _clips.size(); }
  // Renders the clips stored so far that are not rendered yet, one after the other in one job of the
  // pool, so a clip is ready before it first plays. The pool must be shut down before the library goes.
  void RenderAhead(WorkerPool& workers) const;

 private:
  std::deque<AudioClip> _storage;
  std::map<std::string, AudioClip*, std::less<>> _clips;
};

}  // namespace Zorbel::Platform
