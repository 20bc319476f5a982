/*
 * Keeps the state of a fixed set of numbered channels and turns calls for playing, stopping,
 * volume, fades, pitch, seeking and pausing into calls on the voice hooks a backend supplies. A
 * channel is taken as long as it holds a sound: play() fills it and release() empties it, whether
 * the sound was stopped, replaced or ended. update() moves the clock that fades and pauses are
 * measured on, advances the voices and then runs the completions release() queued. Volume and
 * pitch stay with the channel when its sound goes.
 */
#include "platform/AudioChannels.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>

namespace platform {

namespace {

// Frame times are sums of floating steps; a fade that is a rounding error short of its end
// has reached it.
constexpr double timeEpsilonMs = 1e-6;

bool isValidVolume(double volume) { return std::isfinite(volume); }

}  // namespace

bool AudioChannels::checkChannel(int channel, const char* operation) const {
  if (channel >= 1 && channel <= channelCount) return true;
  std::cout << "Audio: " << operation << " on channel " << channel << " ignored (channels are 1.."
            << channelCount << ")\n";
  return false;
}

// Reading never fails: a number out of range, 0 included, gets the untouched freeChannel_, so
// isPlaying() answers false and getPitch() answers 1.
const ChannelState& AudioChannels::channel(int channel) const {
  if (channel < 1 || channel > channelCount) return freeChannel_;
  return at(channel);
}

int AudioChannels::findFreeChannel(int from) const {
  for (int ch = std::max(from, 1); ch <= channelCount; ++ch)
    if (!at(ch).sound) return ch;
  return 0;
}

bool AudioChannels::isPlaying(int channel) const {
  const ChannelState& state = this->channel(channel);
  return state.sound && !state.paused;
}

bool AudioChannels::isChannelActive(int channel) const {
  return static_cast<bool>(this->channel(channel).sound);
}

int AudioChannels::play(const SoundHandle& sound, PlayOptions options) {
  if (!sound) return 0;  // the failed load already said why
  if (options.loops < -1) {
    std::cout << "Audio: play of " << sound->path() << " with loops " << options.loops
              << " ignored (0 once, n more times, -1 forever)\n";
    return 0;
  }
  int ch = options.channel;
  if (ch != 0) {
    if (!checkChannel(ch, "play")) return 0;
    // The old sound goes first, so its voice is stopped and its completion queued with false
    // before the new sound's state is written over it.
    release(ch, false);
  } else {
    ch = findFreeChannel(options.fromChannel);
    if (ch == 0) return 0;  // every channel is busy: this effect is simply not heard
  }
  ChannelState& state = at(ch);
  state.sound = sound;
  state.loops = options.loops;
  state.paused = false;
  state.onComplete = std::move(options.onComplete);
  state.startShare = 1;
  if (sound->isStream())
    applyGain(ch);
  else
    shareTheFrame(ch);
  setVoicePitch(ch, state.pitch);
  // On failure the channel is freed and the completion dropped without running, as play() returns
  // 0. Taking the channel out of the frame's list gives the other sounds their larger share back.
  if (!startVoice(ch, *sound, options.loops)) {
    state.sound.reset();
    state.onComplete = nullptr;
    std::erase(startedThisFrame_, ch);
    applyFrameShares();
    return 0;
  }
  return ch;
}

void AudioChannels::release(int channel, bool completed) {
  ChannelState& state = at(channel);
  if (!state.sound) return;
  stopVoice(channel);
  state.sound.reset();
  state.paused = false;
  // A fade belongs to the sound it was started for; the volume stays where it got to.
  state.fading = false;
  if (state.onComplete) {
    // Completions run from update() so that a callback that plays or stops never runs
    // inside the call that caused it.
    dueCompletions_.push_back([done = std::move(state.onComplete), completed] { done(completed); });
    state.onComplete = nullptr;
  }
}

void AudioChannels::stop(int channel) {
  if (channel == 0) {
    for (int ch = 1; ch <= channelCount; ++ch) release(ch, false);
    return;
  }
  if (checkChannel(channel, "stop")) release(channel, false);
}

// For 16 voices the gain is 16^-0.75 = 0.125, so their peaks add up to 2 rather than 16.
double AudioChannels::sharedStartGain(int voices) { return voices > 1 ? std::pow(voices, -0.75) : 1.0; }

// The gains change before the mixer has taken a sample of the earlier sounds of the frame,
// so all of them start at the shared gain.
void AudioChannels::shareTheFrame(int channel) {
  // A channel used twice in one frame must count once, and one since stopped or given to a stream
  // must not count, or the rest would play too softly.
  std::erase(startedThisFrame_, channel);
  std::erase_if(startedThisFrame_, [this](int ch) { return !at(ch).sound || at(ch).sound->isStream(); });
  startedThisFrame_.push_back(channel);
  applyFrameShares();
}

void AudioChannels::applyFrameShares() {
  const double share = sharedStartGain(static_cast<int>(startedThisFrame_.size()));
  for (int ch : startedThisFrame_) {
    at(ch).startShare = share;
    applyGain(ch);
  }
}

void AudioChannels::applyGain(int channel) {
  const ChannelState& state = at(channel);
  setVoiceGain(channel, state.volume * state.startShare * masterVolume_);
}

void AudioChannels::setVolumeOf(int channel, double volume) {
  ChannelState& state = at(channel);
  state.volume = std::clamp(volume, 0.0, 1.0);
  state.fading = false;
  applyGain(channel);
}

void AudioChannels::setVolume(int channel, double volume) {
  if (!isValidVolume(volume)) {
    std::cout << "Audio: setVolume with a volume that is not a number ignored\n";
    return;
  }
  if (channel == 0) {
    masterVolume_ = std::clamp(volume, 0.0, 1.0);
    for (int ch = 1; ch <= channelCount; ++ch) applyGain(ch);
    return;
  }
  if (checkChannel(channel, "setVolume")) setVolumeOf(channel, volume);
}

double AudioChannels::getVolume(int channel) const {
  if (channel == 0) return masterVolume_;
  return this->channel(channel).volume;
}

void AudioChannels::fadeOne(int channel, double volume, double ms) {
  // A zero or negative time sets the volume at once, which also keeps advanceFade() from dividing
  // by zero.
  if (!(ms > 0)) {
    setVolumeOf(channel, volume);
    return;
  }
  ChannelState& state = at(channel);
  state.fading = true;
  state.fade = {state.volume, std::clamp(volume, 0.0, 1.0), nowMs_, ms};
}

void AudioChannels::fadeTo(int channel, double volume, double ms) {
  if (!isValidVolume(volume) || std::isnan(ms)) {
    std::cout << "Audio: fadeTo with a volume or time that is not a number ignored\n";
    return;
  }
  if (channel == 0) {
    for (int ch = 1; ch <= channelCount; ++ch) fadeOne(ch, volume, ms);
    return;
  }
  if (checkChannel(channel, "fadeTo")) fadeOne(channel, volume, ms);
}

void AudioChannels::seek(int channel, double ms) {
  if (std::isnan(ms)) {
    std::cout << "Audio: seek to a time that is not a number ignored\n";
    return;
  }
  auto seekOne = [&](int ch) {
    const ChannelState& state = at(ch);
    if (state.sound) seekVoice(ch, std::clamp(ms, 0.0, state.sound->durationMs()));
  };
  if (channel == 0) {
    for (int ch = 1; ch <= channelCount; ++ch) seekOne(ch);
    return;
  }
  if (checkChannel(channel, "seek")) seekOne(channel);
}

void AudioChannels::setPitch(int channel, double pitch) {
  if (!(pitch > 0) || !std::isfinite(pitch)) {
    std::cout << "Audio: pitch " << pitch << " ignored (it must be above 0)\n";
    return;
  }
  auto setOne = [&](int ch) {
    at(ch).pitch = pitch;
    setVoicePitch(ch, pitch);
  };
  if (channel == 0) {
    for (int ch = 1; ch <= channelCount; ++ch) setOne(ch);
    return;
  }
  if (checkChannel(channel, "setPitch")) setOne(channel);
}

double AudioChannels::getPitch(int channel) const { return this->channel(channel).pitch; }

void AudioChannels::pause() {
  for (int ch = 1; ch <= channelCount; ++ch) {
    ChannelState& state = at(ch);
    // A second pause() must not move pausedAtMs, or resume() would shift the fade by too little.
    if (!state.sound || state.paused) continue;
    state.paused = true;
    state.pausedAtMs = nowMs_;
    pauseVoice(ch);
  }
}

void AudioChannels::resume() {
  for (int ch = 1; ch <= channelCount; ++ch) {
    ChannelState& state = at(ch);
    if (!state.paused) continue;
    // A fade begun at 1000, paused at 1200 and resumed at 5000 gets the start 4800, so 200 ms of
    // it still count as done.
    state.paused = false;
    // The fade waited with the sound: it goes on from where it stood.
    state.fade.startMs += nowMs_ - state.pausedAtMs;
    resumeVoice(ch);
  }
}

// Going from 0.2 to 1.0 over 400 ms, the volume after 100 ms is 0.2 + 0.8 * 0.25 = 0.4. At the end
// toVolume is taken exactly, and a start later than the clock counts as no progress.
void AudioChannels::advanceFade(int channel) {
  ChannelState& state = at(channel);
  const ChannelFade& fade = state.fade;
  double progress = (nowMs_ - fade.startMs) / fade.durationMs;
  if (nowMs_ - fade.startMs >= fade.durationMs - timeEpsilonMs) {
    state.volume = fade.toVolume;
    state.fading = false;
  } else {
    state.volume = fade.fromVolume + (fade.toVolume - fade.fromVolume) * std::max(progress, 0.0);
  }
  applyGain(channel);
}

// A waiting completion, or a fade on a playing sound, makes the answer the present clock, so the
// next frame is due at once; otherwise the voice with the least time left decides.
double AudioChannels::nextUpdateDue() const {
  if (!dueCompletions_.empty()) return nowMs_;
  double due = std::numeric_limits<double>::infinity();
  for (int ch = 1; ch <= channelCount; ++ch) {
    const ChannelState& state = at(ch);
    // A fade is heard only on a sound that plays; on a free channel the next update() sets
    // the volume the clock says, however many frames were left out.
    if (state.paused || !state.sound) continue;
    if (state.fading) return nowMs_;
    due = std::min(due, nowMs_ + voiceTimeLeftMs(ch));
  }
  return due;
}

// An earlier nowMs leaves the clock where it was and gives the voices 0 ms. The first call gives
// them 0 ms too, as it only sets the starting point.
void AudioChannels::update(double nowMs) {
  double elapsedMs = 0;
  if (!clockStarted_) {
    // Whatever was started before the first frame starts with it.
    clockStarted_ = true;
    for (ChannelState& state : channels_) {
      state.fade.startMs = nowMs;
      state.pausedAtMs = nowMs;
    }
  } else {
    elapsedMs = std::max(nowMs - nowMs_, 0.0);
  }
  nowMs_ = std::max(nowMs, nowMs_);
  // Cleared before the completions run, so sounds they start share their gain with those of the
  // coming frame.
  startedThisFrame_.clear();

  for (int ch = 1; ch <= channelCount; ++ch) {
    ChannelState& state = at(ch);
    if (state.paused) continue;
    if (state.fading) advanceFade(ch);
    if (state.sound && !advanceVoice(ch, elapsedMs)) release(ch, true);
  }

  // Swapping the queue out lets a callback play or stop sounds: what it queues waits for the next
  // update() instead of growing the vector under the loop. A sound that ended in the loop above is
  // still reported in this call.
  std::vector<std::function<void()>> due;
  due.swap(dueCompletions_);
  for (auto& completion : due) completion();
}

}  // namespace platform
