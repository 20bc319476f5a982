#include "ReplayVerifier.h"

#include <string>

#include "platform/headless/HeadlessPlatform.h"
#include "replay/ReplayFile.h"
#include "app/ReplayPlayback.h"

namespace hexlume::server {

namespace {

// The board the game reports a result on: "com.korvani." + the edition's word + the mode's
// board ("", "Level", "Arcade"), and the value it reports there.
std::optional<std::int64_t> reportedOn(std::string_view category, const std::string& edition, GameMode mode,
                                       const GameResult& result) {
  const std::string prefix = "com.korvani." + edition;
  if (mode == GameMode::classic && category == prefix) return result.score;
  if (mode == GameMode::classic && category == prefix + "Level") return result.level;
  if (mode == GameMode::arcade && category == prefix + "Arcade") return result.score;
  return std::nullopt;
}

}  // namespace

Verdict ReplayVerifier::verify(std::string_view category, std::int64_t value, std::string_view bytes) {
  std::string problem;
  auto replay = decodeReplay(bytes, problem);
  if (!replay) return Verdict::refused;
  // Another version may play the same inputs otherwise: it can neither prove nor disprove.
  if (replay->gameVersion != HEXLUME_VERSION) return Verdict::unverified;

  platform::headless::HeadlessOptions options;
  options.profile = replay->device;
  options.renderPixelsPerUnit = replay->renderPixelsPerUnit;
  platform::headless::HeadlessPlatform app(options);
  ReplayPlayback playback(app.platform(), *replay);
  const auto deadline = std::chrono::steady_clock::now() + budget_;
  for (long frames = 0; playback.step(); ++frames)
    if (frames % 256 == 0 && std::chrono::steady_clock::now() > deadline) return Verdict::unverified;
  if (!playback.reproduced()) return Verdict::refused;
  auto reached = reportedOn(category, playback.app().leaderboards.edition().word, replay->mode, replay->result);
  return reached && *reached == value ? Verdict::verified : Verdict::refused;
}

}  // namespace hexlume::server
