// Checks what the window's game wrote through SDL's disk audio driver while
// it replayed a recorded game (captured by sound_capture.py): every tick's
// sounds must begin within 40 ms of the end of that tick, which is when the
// window showed its picture. The sounds each tick makes come from replaying
// the same file here through the same table; each one's first 30 and 120 ms,
// rendered alone, is looked for at the start of the buffers around its tick
// (the mixer starts a cue at the start of the buffer it is taken in). Also
// prints the capture's peak, RMS and clipped samples.
//
// Usage: vendra-sound-timing REPLAY DATA_DIR CAPTURE_DIR
// Exit code 0 when every sound was found in time, 1 when not, 2 on bad input.
//        vendra-sound-timing --cues REPLAY DATA_DIR
// prints the name of every sound the replay starts, one a line, in order
// (what the page must start for it).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/audio.h"
#include "game/game.h"
#include "pictures/picture_folder.h"
#include "replay/replay.h"
#include "session/session.h"
#include "sound/cues.h"
#include "sound/mixer.h"

namespace {

using vendra::sound::Cue;

constexpr int kBufferFrames = vendra::host::AudioDevice::kFramesPerBuffer;
constexpr int kRate = vendra::sound::kSampleRate;
// Each sound is looked for by its first 30 ms (sharp onsets in a quick run
// of them) and by its first 120 ms (a soft onset such as the bomb's release,
// heard better over the engine by what follows).
constexpr int kShortSignature = kRate * 30 / 1000;
constexpr int kLongSignature = kRate * 120 / 1000;
constexpr double kMostLatency = 0.040;
// How well the sound's shape must be found, with the engine and the tails
// of other sounds around it.
constexpr double kLeastCorrelation = 0.45;
// How much less well than the best an earlier buffer may match and still be
// taken for the sound's start.
constexpr double kMatchMargin = 0.05;

struct Group {
  std::uint32_t tick;
  int delayMs;
  std::vector<Cue> cues;
};

// The cues of every tick of the replay, grouped by tick and delay; also all
// of them in their order, into `all` when given.
std::vector<Group> cuesOfReplay(const std::string& file, const std::string& data,
                                std::vector<Cue>* all = nullptr) {
  auto reader = std::make_unique<vendra::replay::Reader>(std::filesystem::path(file));
  auto game = std::make_unique<vendra::Game>();
  game->FormCreate(reader->header().seed, vendra::pictureFolder(data));
  vendra::Session session(std::move(game));
  session.drawPixels(false);
  session.replay(std::move(reader));
  vendra::sound::CueMaker maker;
  std::vector<Group> groups;
  while (session.tick()) {
    std::vector<Cue> cues;
    maker.cues(session.events(), cues);
    if (all) all->insert(all->end(), cues.begin(), cues.end());
    for (const Cue& cue : cues) {
      const auto tick = static_cast<std::uint32_t>(session.ticks() - 1);
      auto same = std::find_if(groups.begin(), groups.end(), [&](const Group& g) {
        return g.tick == tick && g.delayMs == cue.delayMs;
      });
      if (same == groups.end()) {
        groups.push_back({tick, cue.delayMs, {}});
        same = groups.end() - 1;
      }
      Cue now = cue;
      now.delayMs = 0;
      same->cues.push_back(now);
    }
  }
  return groups;
}

struct Capture {
  std::vector<float> samples;       // interleaved stereo
  std::vector<double> bufferTimes;  // when the callback filled each buffer
  std::vector<double> tickEnds;     // when each tick's picture showed...
  std::uint32_t firstTick = 0;      // ...from this tick on
};

Capture readCapture(const std::string& folder) {
  Capture capture;
  std::ifstream raw(folder + "/capture.raw", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
  capture.samples.resize(bytes.size() / sizeof(float));
  std::memcpy(capture.samples.data(), bytes.data(), capture.samples.size() * sizeof(float));
  // The driver's writes: (end offset, arrival). The driver writes each
  // buffer through stdio right after the callback filled it; stdio holds
  // every other one and sends it with the next (two writes at once), so the
  // last buffer of each arrival is the one just filled, and one held
  // between two such lies between them in time.
  std::ifstream timing(folder + "/timing.txt");
  std::vector<std::pair<std::size_t, double>> chunks;
  std::vector<double> pictures;
  std::uint32_t lastTick = 0;
  double finished = -1;
  for (std::string line; std::getline(timing, line);) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind == "chunk") {
      std::size_t end = 0;
      double at = 0;
      words >> end >> at;
      chunks.emplace_back(end, at);
    } else if (kind == "picture") {
      pictures.push_back(0);
      words >> pictures.back();
    } else if (kind == "line" && line.find("replay finished at tick ") != std::string::npos) {
      words >> finished;
      std::sscanf(line.c_str() + line.find("at tick ") + 8, "%u", &lastTick);
    }
  }
  // The replay's end is told once its outcome has shown over the last
  // tick's picture (the window waits for the display to draw it): the last
  // picture before that line is the outcome's, and one picture a tick goes
  // before it (the first may have shown before the window was watched).
  const auto beforeEnd = std::upper_bound(pictures.begin(), pictures.end(), finished);
  if (finished >= 0 && beforeEnd != pictures.begin()) {
    const auto ending = beforeEnd - 1;
    const std::size_t shown =
        std::min(static_cast<std::size_t>(ending - pictures.begin()), std::size_t{lastTick});
    capture.firstTick = lastTick - static_cast<std::uint32_t>(shown);
    capture.tickEnds.assign(ending - static_cast<long>(shown), ending);
  }
  constexpr std::size_t kBufferBytes = kBufferFrames * 2 * sizeof(float);
  std::vector<std::pair<std::size_t, double>> known;
  for (const auto& [end, at] : chunks) {
    if (end < kBufferBytes) continue;
    // Reads a moment apart are one arrival, read in two.
    if (!known.empty() && at - known.back().second < 0.001) known.pop_back();
    known.emplace_back(end / kBufferBytes - 1, at);
  }
  if (known.size() < 2) return capture;
  const std::size_t buffers = known.back().first + 1;
  std::size_t next = 1;
  for (std::size_t buffer = 0; buffer < buffers; ++buffer) {
    while (next + 1 < known.size() && known[next].first < buffer) ++next;
    const auto& [b0, t0] = known[next - 1];
    const auto& [b1, t1] = known[next];
    const double share = b1 == b0 ? 0
                                  : (static_cast<double>(buffer) - static_cast<double>(b0)) /
                                        static_cast<double>(b1 - b0);
    capture.bufferTimes.push_back(t0 + (t1 - t0) * share);
  }
  return capture;
}

double correlation(const std::vector<float>& signature, const std::vector<float>& samples,
                   std::size_t startFrame) {
  double along = 0, a = 0, b = 0;
  for (std::size_t i = 0; i < signature.size(); ++i) {
    const std::size_t at = 2 * startFrame + i;
    if (at >= samples.size()) return 0;
    along += signature[i] * samples[at];
    a += signature[i] * signature[i];
    b += samples[at] * samples[at];
  }
  return a > 0 && b > 0 ? along / std::sqrt(a * b) : 0;
}

}  // namespace

int main(int argc, char** argv) try {
  if (argc == 4 && std::string_view(argv[1]) == "--cues") {
    std::vector<Cue> all;
    cuesOfReplay(argv[2], argv[3], &all);
    for (const Cue& cue : all) std::puts(std::string(vendra::sound::soundName(cue.sound)).c_str());
    return 0;
  }
  if (argc != 4) {
    std::cerr
        << "usage: vendra-sound-timing REPLAY DATA_DIR CAPTURE_DIR | --cues REPLAY DATA_DIR\n";
    return 2;
  }
  const std::vector<Group> groups = cuesOfReplay(argv[1], argv[2]);
  const Capture capture = readCapture(argv[3]);
  if (capture.tickEnds.empty() || capture.bufferTimes.empty()) {
    std::cerr << "the capture has no sound, or not every tick's picture before the replay's end\n";
    return 2;
  }
  // The numbers of the whole capture.
  double power = 0;
  float peak = 0;
  std::size_t clipped = 0;
  for (const float s : capture.samples) {
    power += static_cast<double>(s) * s;
    peak = std::max(peak, std::fabs(s));
    if (std::fabs(s) >= 0.999f) ++clipped;
  }
  const double rms = std::sqrt(power / static_cast<double>(capture.samples.size()));
  std::printf("capture: %.2f s, peak %.2f dBFS, RMS %.1f dBFS, %zu samples at full scale\n",
              static_cast<double>(capture.samples.size()) / 2 / kRate, 20 * std::log10(peak),
              20 * std::log10(rms), clipped);

  const vendra::sound::SoundBank bank =
      vendra::host::loadSounds(argv[2], [](const std::string& m) { std::cerr << m << '\n'; });
  std::vector<double> latencies;
  int faults = 0;
  std::size_t unfound = 0;
  std::printf("%6s  %-40s %8s %7s\n", "tick", "sounds", "latency", "match");
  std::size_t earliest = 0;
  for (const Group& group : groups) {
    vendra::sound::Mixer alone(bank);
    for (const Cue& cue : group.cues) alone.play(cue);
    std::vector<float> longSignature(2 * kLongSignature);
    alone.render(longSignature.data(), kLongSignature);
    const std::vector<float> shortSignature(longSignature.begin(),
                                            longSignature.begin() + 2 * kShortSignature);
    if (group.tick < capture.firstTick ||
        group.tick - capture.firstTick >= capture.tickEnds.size()) {
      std::printf("%6u  no picture of this tick was seen\n", group.tick);
      ++faults;
      continue;
    }
    const double slot = capture.tickEnds[group.tick - capture.firstTick];
    const std::size_t delayFrames = static_cast<std::size_t>(group.delayMs) * (kRate / 1000);
    // The queue keeps the cues' order: a tick's sounds start in the buffer
    // of the tick before or a later one. The same sound made again a few
    // ticks on matches as well as this one: the earliest buffer that
    // matches about as well as the best is this tick's.
    std::vector<std::pair<std::size_t, double>> matches;  // buffer, match
    double best = -1;
    for (std::size_t b = earliest; b < capture.bufferTimes.size(); ++b) {
      const double when = capture.bufferTimes[b];
      if (when < slot - 0.010) continue;
      if (when > slot + 0.100) break;
      const std::size_t start = b * kBufferFrames + delayFrames;
      const double match = std::max(correlation(shortSignature, capture.samples, start),
                                    correlation(longSignature, capture.samples, start));
      matches.emplace_back(b, match);
      best = std::max(best, match);
    }
    double bestTime = 0;
    for (const auto& [b, match] : matches)
      if (match >= std::max(kLeastCorrelation, best - kMatchMargin)) {
        bestTime = capture.bufferTimes[b];
        // A sound not found moves nothing: the next is looked for from
        // where the last one found was.
        if (group.delayMs == 0) earliest = b;
        break;
      }
    std::string names;
    for (const Cue& cue : group.cues)
      names += (names.empty() ? "" : "+") + std::string(vendra::sound::soundName(cue.sound));
    if (group.delayMs) names += " (+" + std::to_string(group.delayMs) + " ms)";
    const double latency = bestTime - slot;
    // A sound drowned by louder ones around it (the limiter at work) is not
    // found at all; one found is in time or late.
    if (best < kLeastCorrelation) {
      ++unfound;
      std::printf("%6u  %-40s %17.3f  <- not found\n", group.tick, names.c_str(), best);
      continue;
    }
    const bool ok = latency >= -0.005 && latency <= kMostLatency;
    if (!ok) ++faults;
    latencies.push_back(latency);
    std::printf("%6u  %-40s %6.1f ms %7.3f%s\n", group.tick, names.c_str(), latency * 1000, best,
                ok ? "" : "  <- not in time");
  }
  // Most must be found: a sound that never plays is a fault too.
  if (unfound * 10 > groups.size()) {
    std::printf("%zu of %zu ticks' sounds not found\n", unfound, groups.size());
    ++faults;
  }
  std::sort(latencies.begin(), latencies.end());
  if (!latencies.empty())
    std::printf("%zu ticks with sounds: latency median %.1f ms, worst %.1f ms\n", latencies.size(),
                latencies[latencies.size() / 2] * 1000, latencies.back() * 1000);
  if (groups.empty()) {
    std::printf("the replay makes no sound\n");
    return 1;
  }
  if (clipped > 0) std::printf("the mix reached full scale\n");
  return faults == 0 && clipped == 0 ? 0 : 1;
} catch (const std::exception& error) {
  std::cerr << "vendra-sound-timing: " << error.what() << '\n';
  return 2;
}
