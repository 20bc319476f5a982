/*
 * Implements the audio, game service and posting interfaces without doing any work. Calls that
 * only send something are dropped, and queries return fixed negative or empty values. Most
 * requests with a handler answer it with a failure before the call returns, so callers must be
 * ready for the handler to run inside their own call.
 */
#pragma once
// Stand-ins for a platform built without a backend's services (benchmarks, renderer tests):
// nothing sounds, nobody logs in, nothing is posted.
#include "platform/AudioChannels.h"
#include "platform/GameService.h"
#include "platform/Posting.h"

namespace platform {

// No sound handle is produced and no voice starts, so the voice controls have nothing to act on
// and the time left is 0.
class SilentAudio : public AudioChannels {
 public:
  SoundHandle loadSound(const std::string&) override { return nullptr; }
  SoundHandle loadStream(const std::string&) override { return nullptr; }
  bool otherAudioIsPlaying() const override { return false; }

 protected:
  bool startVoice(int, const Sound&, int) override { return false; }
  void stopVoice(int) override {}
  void setVoiceGain(int, double) override {}
  void setVoicePitch(int, double) override {}
  void pauseVoice(int) override {}
  void resumeVoice(int) override {}
  void seekVoice(int, double) override {}
  bool advanceVoice(int, double) override { return false; }
  double voiceTimeLeftMs(int) const override { return 0; }
};

class SilentGameService : public GameService {
 public:
  void init(LoginHandler onAnswer) override {
    if (onAnswer) onAnswer(false);
  }
  bool isLoggedIn() const override { return false; }
  // The handler is dropped without being called, unlike the one given to init(), so nothing may
  // wait for this answer.
  void requestLocalPlayer(std::function<void(const LocalPlayer&)>) override {}
  std::string localPlayerAlias() const override { return {}; }
  void setAlias(const std::string&) override {}
  void reportScore(const std::string&, long long) override {}
  void reportAchievement(const std::string&, double, bool) override {}
  void requestLeaderboard(const std::string&, LeaderboardScope, PageHandler onPage) override {
    // nullopt rather than an empty page, which keeps "no answer" distinct from a leaderboard
    // without entries.
    if (onPage) onPage(std::nullopt);
  }
  void requestAchievements(AchievementsHandler onList) override {
    if (onList) onList(std::nullopt);
  }
};

class SilentPosting : public Posting {
 public:
  void composeTweet(const std::string&, const std::string&, std::function<void(PostResult)> onClosed) override {
    if (onClosed) onClosed(PostResult::cancelled);
  }
  void socialLogin(const std::string&, std::function<void(bool)> onLogin) override {
    if (onLogin) onLogin(false);
  }
  // Also leaves its handler uncalled, whereas composeTweet reports cancelled and socialLogin
  // reports false.
  void showFeedDialog(const FeedPost&, std::function<void(const std::string&)>) override {}
  void composeMail(const MailMessage&) override {}
};

}  // namespace platform
