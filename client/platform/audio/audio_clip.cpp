/*
 * Turns JSON descriptions of sounds into 16-bit samples for two channels. Synthesise checks a
 * description and keeps it as a Score of tones and noise bursts with a frame count, without
 * rendering it. The first call of Samples renders the Score under a mutex, stores the result and
 * drops the Score; later calls return the stored samples without locking. The library loads
 * descriptions from sounds.json, finds clips by name and can have waiting ones rendered on worker
 * threads.
 */
#include "platform/audio/audio_clip.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cmath>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>

#include "platform/json_file.h"
#include "platform/worker_pool.h"

namespace Zorbel::Platform {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Limits both a single sound and a whole piece of music, and with them the size of the sample
// buffer.
constexpr double kMaxSeconds = 30.0;

enum class Wave { Sine, Square, Triangle, Saw };

Wave WaveFromName(const std::string& name) {
  if (name == "sine") return Wave::Sine;
  if (name == "square") return Wave::Square;
  if (name == "triangle") return Wave::Triangle;
  if (name == "saw") return Wave::Saw;
  throw std::invalid_argument("unknown wave \"" + name + "\"");
}

// One period sample of a wave at phase 0..1.
double WaveValue(Wave wave, double phase) {
  switch (wave) {
    case Wave::Sine:
      return std::sin(2 * kPi * phase);
    case Wave::Square:
      // Square peaks at 0.6 and saw at 0.7, while sine and triangle reach 1.
      return phase < 0.5 ? 0.6 : -0.6;
    case Wave::Triangle:
      // Rises from -1 at phase 0 to 1 at 0.5, then falls back: phase 0.75 gives 3 - 3 = 0.
      return phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
    case Wave::Saw:
      return (2 * phase - 1) * 0.7;
  }
  return 0;
}

// Short fade in and out so clips start and end without clicks.
double Envelope(double t, double duration, double attack, double release) {
  // The smaller gain wins where the two fades overlap. For a duration of 0.2 and a release of
  // 0.06, t = 0.17 gives 0.03 / 0.06 = 0.5. An attack or release of 0 skips its fade and the
  // division by zero.
  double gain = 1.0;
  if (attack > 0 && t < attack) gain = t / attack;
  if (release > 0 && t > duration - release) gain = std::min(gain, std::max(0.0, (duration - t) / release));
  return gain;
}

double Number(const nlohmann::json& d, const char* key, double fallback) {
  // Only a missing key takes the fallback; a key that is present with another type, null included,
  // is an error.
  if (!d.contains(key)) return fallback;
  if (!d[key].is_number()) throw std::invalid_argument(std::string("\"") + key + "\" must be a number");
  return d[key].get<double>();
}

double Positive(const nlohmann::json& d, const char* key, double fallback) {
  double v = Number(d, key, fallback);
  // Written as a negation so that a NaN would be refused too. The upper limit is 30 * 100000 =
  // 3,000,000, wide enough to serve seconds, hertz and tempo alike.
  if (!(v > 0) || v > kMaxSeconds * 100000)
    throw std::invalid_argument(std::string("\"") + key + "\" must be positive");
  return v;
}

// "C4", "F#3", "Bb5" or "-" (a rest) -> frequency in Hz (0 for a rest).
double NoteFrequency(const std::string& note) {
  if (note == "-") return 0;
  static const int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  if (note.size() < 2 || note[0] < 'A' || note[0] > 'G') throw std::invalid_argument("bad note \"" + note + "\"");
  int semitone = kSemitone[note[0] - 'A'];
  size_t i = 1;
  if (note[i] == '#') {
    ++semitone;
    ++i;
  } else if (note[i] == 'b') {
    --semitone;
    ++i;
  }
  // Exactly one digit must be left after the optional sharp or flat, so octaves run from 0 to 9
  // and "C10" is refused.
  if (i >= note.size() || !std::isdigit(static_cast<unsigned char>(note[i])) || i + 1 != note.size()) {
    throw std::invalid_argument("bad note \"" + note + "\"");
  }
  int octave = note[i] - '0';
  // A4 has semitone 9, so (4 + 1) * 12 + 9 = 69, which is 440 Hz; twelve steps more double it. A
  // flat C becomes -1 and lands correctly on the B of the octave below.
  int midi = (octave + 1) * 12 + semitone;
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// A note on the clip's mono timeline that glides from f0 to f1 Hz.
struct Tone {
  // Times are in seconds from the start of the clip.
  double start, duration, f0, f1;
  Wave wave;
  double volume, attack, release;
};

// A burst of low-passed noise that decays from the clip's start.
struct NoiseBurst {
  // decay is the time in seconds in which the burst falls to 1/e. lowpass is the share of the way
  // the output moves towards each new random value.
  double duration, volume, decay, lowpass;
  uint32_t seed;
};

void AddTone(std::vector<float>& mix, const Tone& tone) {
  size_t first = static_cast<size_t>(tone.start * AudioClip::kFrequency);
  size_t count = static_cast<size_t>(tone.duration * AudioClip::kFrequency);
  double phase = 0;
  // The second condition cuts off a tone that would run past the end of the mix.
  for (size_t i = 0; i < count && first + i < mix.size(); ++i) {
    double t = static_cast<double>(i) / AudioClip::kFrequency;
    // The pitch moves in a straight line: from 200 to 400 Hz, a quarter of the way through is 250
    // Hz.
    double f = tone.f0 + (tone.f1 - tone.f0) * (t / tone.duration);
    // Phase is summed up sample by sample, so the wave stays continuous while the frequency
    // changes. The wrap below keeps it in the range WaveValue expects.
    phase += f / AudioClip::kFrequency;
    phase -= std::floor(phase);
    mix[first + i] += static_cast<float>(WaveValue(tone.wave, phase) * tone.volume *
                                         Envelope(t, tone.duration, tone.attack, tone.release));
  }
}

void AddNoise(std::vector<float>& mix, const NoiseBurst& burst) {
  // The fixed seed makes a clip sound the same whenever it is rendered.
  std::mt19937 random(burst.seed);
  std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
  float smooth = 0;
  for (size_t i = 0; i < mix.size(); ++i) {
    double t = static_cast<double>(i) / AudioClip::kFrequency;
    // A lowpass of 1 passes the raw noise; 0.01 moves just one hundredth of the way per sample and
    // leaves mostly low frequencies.
    smooth += static_cast<float>(burst.lowpass) * (noise(random) - smooth);
    // This assigns, where AddTone adds, so whatever the mix held before is lost.
    mix[i] = static_cast<float>(smooth * burst.volume * std::exp(-t / burst.decay) *
                                Envelope(t, burst.duration, 0.002, 0.01));
  }
}

// A line of "NOTE[:beats]" words, e.g. "C4:2 E4 G4 -", added to `tones`; answers the line's length in beats.
double AddLine(std::vector<Tone>& tones, const std::string& line, double beatSeconds, Wave wave, double volume) {
  std::istringstream words(line);
  std::string word;
  double at = 0;
  double beatsSoFar = 0;
  while (words >> word) {
    double beats = 1;
    auto colon = word.find(':');
    // Without a colon the position is npos, and substr then takes the whole word.
    std::string note = word.substr(0, colon);
    if (colon != std::string::npos) {
      try {
        beats = std::stod(word.substr(colon + 1));
      } catch (const std::exception&) {
        throw std::invalid_argument("bad note length in \"" + word + "\"");
      }
      if (!(beats > 0)) throw std::invalid_argument("bad note length in \"" + word + "\"");
    }
    double f = NoteFrequency(note);
    double duration = beats * beatSeconds;
    // At 120 beats a minute "C4:2" takes 1 second: the tone sounds for 0.95 and the next note
    // starts at 1.0, so repeated notes stay apart. The release is at most 0.08 seconds, less for
    // short notes. A rest adds no tone but still moves the time on.
    if (f > 0) tones.push_back({at, duration * 0.95, f, f, wave, volume, 0.01, std::min(0.08, duration * 0.3)});
    at += duration;
    beatsSoFar += beats;
  }
  return beatsSoFar;
}

double CheckedDuration(const nlohmann::json& d) {
  double duration = Positive(d, "duration", 0.2);
  if (duration > kMaxSeconds) throw std::invalid_argument("\"duration\" is longer than 30 seconds");
  return duration;
}

// Rounds down, so a part of a frame at the end is dropped.
size_t FramesOf(double seconds) { return static_cast<size_t>(seconds * AudioClip::kFrequency); }

}  // namespace

// What a described clip plays, checked when read; rendering it cannot fail.
struct AudioClip::Score {
  std::vector<Tone> tones;
  std::vector<NoiseBurst> noise;

  std::vector<int16_t> Render(size_t frames) const {
    std::vector<float> mix(frames, 0.0f);
    // Noise has to come first, because AddNoise overwrites the mix and would wipe out tones added
    // earlier. Synthesise puts at most one burst in a score.
    for (const NoiseBurst& burst : noise) AddNoise(mix, burst);
    for (const Tone& tone : tones) AddTone(mix, tone);
    std::vector<int16_t> samples(mix.size() * kChannels);
    for (size_t i = 0; i < mix.size(); ++i) {
      // Summed tones can pass 1, and without the clamp the scaled value would not fit 16 bits.
      // Full scale becomes 32767 or -32767.
      auto value = static_cast<int16_t>(std::lround(std::clamp(mix[i], -1.0f, 1.0f) * 32767.0f));
      samples[2 * i] = value;
      samples[2 * i + 1] = value;
    }
    return samples;
  }
};

// An empty clip counts as rendered, so Samples never looks for a score it does not have.
AudioClip::AudioClip() : _rendering(std::make_unique<Rendering>()) { _rendering->done = true; }

// Ready-made samples are interleaved by channel, hence the division to get frames.
AudioClip::AudioClip(std::string name, std::vector<int16_t> samples)
    : _name(std::move(name)), _frames(samples.size() / kChannels), _rendering(std::make_unique<Rendering>()) {
  _rendering->samples = std::move(samples);
  _rendering->done = true;
}

// The mutex and the atomic flag cannot be moved, but the pointer to them can. A moved-from clip is
// left with a null _rendering, which Samples and rendered both check.
AudioClip::AudioClip(AudioClip&&) noexcept = default;
AudioClip& AudioClip::operator=(AudioClip&&) noexcept = default;
// Defined after Score, because destroying the rendering state needs the complete type.
AudioClip::~AudioClip() = default;

AudioClip AudioClip::Synthesise(const nlohmann::json& d) {
  // Checked ahead of the rest so that later errors can quote the sound's name.
  if (!d.is_object() || !d.contains("name") || !d["name"].is_string()) {
    throw std::invalid_argument("a sound needs a \"name\"");
  }
  AudioClip clip;
  clip._name = d["name"].get<std::string>();
  auto score = std::make_unique<Score>();
  try {
    const std::string kind = d.value("kind", std::string("tone"));
    const double volume = std::clamp(Number(d, "volume", 0.5), 0.0, 1.0);
    const Wave wave = WaveFromName(d.value("wave", std::string("sine")));
    if (kind == "tone" || kind == "sweep") {
      double duration = CheckedDuration(d);
      // A tone is a sweep that ends where it starts; a sweep without "to" stays level as well.
      double from = Positive(d, kind == "tone" ? "frequency" : "from", 440);
      double to = kind == "tone" ? from : Positive(d, "to", from);
      clip._frames = FramesOf(duration);
      score->tones.push_back(
          {0, duration, from, to, wave, volume, Number(d, "attack", 0.005), Number(d, "release", duration * 0.3)});
    } else if (kind == "noise") {
      double duration = CheckedDuration(d);
      clip._frames = FramesOf(duration);
      // With the default decay of a third of the duration, the burst has fallen to exp(-3), about
      // 0.05, by its end.
      score->noise.push_back({duration, volume, Positive(d, "decay", duration / 3),
                              std::clamp(Number(d, "lowpass", 1.0), 0.01, 1.0),
                              static_cast<uint32_t>(Number(d, "seed", 7))});
    } else if (kind == "music") {
      // A tempo of 120 gives beats of 0.5 seconds.
      double beatSeconds = 60.0 / Positive(d, "tempo", 120);
      if (!d.contains("lines") || !d["lines"].is_array() || d["lines"].empty()) {
        throw std::invalid_argument("music needs \"lines\"");
      }
      // Lines play together, so they share the volume: at 0.8, two lines get 0.4 each and their
      // sum cannot exceed 0.8.
      const double lineVolume = volume / static_cast<double>(d["lines"].size());
      double beats = 0;
      for (const auto& line : d["lines"]) {
        if (!line.is_object() || !line.contains("notes") || !line["notes"].is_string()) {
          throw std::invalid_argument("a music line needs \"notes\"");
        }
        const Wave lineWave = WaveFromName(line.value("wave", std::string("triangle")));
        // The longest line sets the clip's length; shorter ones end in silence.
        beats =
            std::max(beats, AddLine(score->tones, line["notes"].get<std::string>(), beatSeconds, lineWave, lineVolume));
      }
      if (beats * beatSeconds > kMaxSeconds) throw std::invalid_argument("music is longer than 30 seconds");
      clip._frames = FramesOf(beats * beatSeconds);
    } else {
      throw std::invalid_argument("unknown kind \"" + kind + "\"");
    }
  } catch (const nlohmann::json::exception& e) {
    throw std::invalid_argument("sound \"" + clip._name + "\": " + e.what());
  } catch (const std::invalid_argument& e) {
    throw std::invalid_argument("sound \"" + clip._name + "\": " + e.what());
  }
  // Done last, when the description has passed every check. The clip is still local, so no other
  // thread can see it between the two steps.
  clip._rendering->score = std::move(score);
  clip._rendering->done = false;
  return clip;
}

const std::vector<int16_t>& AudioClip::Samples() const {
  static const std::vector<int16_t> kNone;
  if (!_rendering) return kNone;  // moved from
  Rendering& rendering = *_rendering;
  // The acquire pairs with the release store below: a thread that sees done as true also sees the
  // finished samples.
  if (!rendering.done.load(std::memory_order_acquire)) {
    std::lock_guard lock(rendering.mutex);
    // Asked again under the lock, since another thread may have rendered the clip while this one
    // waited.
    if (!rendering.done.load(std::memory_order_relaxed)) {
      rendering.samples = rendering.score->Render(_frames);
      rendering.score.reset();
      rendering.done.store(true, std::memory_order_release);
    }
  }
  return rendering.samples;
}

// A moved-from clip answers true, as nothing is left to render.
bool AudioClip::rendered() const { return !_rendering || _rendering->done.load(std::memory_order_acquire); }

void AudioClipLibrary::LoadFolder(const std::filesystem::path& contentDir) {
  const auto path = contentDir / "art" / "sounds.json";
  const nlohmann::json json = ReadJsonArrayFile(path);
  // Clips are gathered here first and added at the end, so a bad entry leaves the library as it
  // was.
  std::vector<AudioClip> clips;
  std::set<std::string> names;
  for (const auto& item : json) {
    try {
      clips.push_back(AudioClip::Synthesise(item));
    } catch (const std::invalid_argument& e) {
      throw std::runtime_error(path.string() + ": " + e.what());
    }
    // Add would quietly let the later clip take over the name, so duplicates within the file are
    // caught here.
    if (!names.insert(clips.back().name()).second) {
      throw std::runtime_error(path.string() + ": sound \"" + clips.back().name() + "\" is named twice");
    }
  }
  for (auto& clip : clips) Add(std::move(clip));
}

const AudioClip& AudioClipLibrary::Add(AudioClip clip) {
  // A clip of an existing name is stored anew and the name points to it; the old clip stays alive,
  // because a source may still be playing its samples.
  AudioClip& stored = _storage.emplace_back(std::move(clip));
  // The map points into _storage, so a stored clip must keep its address as more are added.
  _clips.insert_or_assign(stored.name(), &stored);
  return stored;
}

const AudioClip* AudioClipLibrary::Find(std::string_view name) const {
  auto it = _clips.find(name);
  return it == _clips.end() ? nullptr : it->second;
}

// For names that must exist: throws where Find answers null.
const AudioClip& AudioClipLibrary::Get(std::string_view name) const {
  if (const AudioClip* c = Find(name)) return *c;
  throw std::out_of_range("audio clip not found: " + std::string(name));
}

void AudioClipLibrary::RenderAhead(WorkerPool& workers) const {
  std::vector<const AudioClip*> waiting;
  // Goes through the storage rather than the names, so clips whose name has been taken over are
  // included.
  for (const AudioClip& clip : _storage)
    if (!clip.rendered()) waiting.push_back(&clip);
  if (waiting.empty()) return;
  // The whole list is one task, rendered clip by clip. It holds plain pointers, so the library
  // must outlive it.
  workers.Run([waiting = std::move(waiting)] {
    for (const AudioClip* clip : waiting) clip->Render();
  });
}

}  // namespace Zorbel::Platform
