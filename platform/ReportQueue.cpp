#include "platform/ReportQueue.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <nlohmann/json.hpp>
#include <random>
#include <system_error>

#include "platform/Files.h"

namespace platform {

namespace {

using Json = nlohmann::json;
using Kind = QueuedReport::Kind;

const char* kindName(Kind kind) {
  switch (kind) {
    case Kind::score: return "score";
    case Kind::achievement: return "achievement";
    case Kind::alias: return "alias";
  }
  return "score";
}

bool kindFrom(const std::string& name, Kind& out) {
  for (Kind k : {Kind::score, Kind::achievement, Kind::alias})
    if (name == kindName(k)) {
      out = k;
      return true;
    }
  return false;
}

bool isKey(const std::string& key) {
  if (key.size() < 8 || key.size() > 64) return false;
  return std::all_of(key.begin(), key.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

// One entry of the file, or false when it is not one this game wrote. hasReplay: its replay
// waits in its own file.
bool reportFrom(const Json& j, QueuedReport& out, bool& hasReplay) {
  if (!j.is_object()) return false;
  auto kind = j.find("kind"), name = j.find("name"), value = j.find("value"), key = j.find("key");
  if (kind == j.end() || name == j.end() || value == j.end() || key == j.end()) return false;
  if (!kind->is_string() || !name->is_string() || !value->is_number() || !key->is_string()) return false;
  if (!kindFrom(kind->get<std::string>(), out.kind)) return false;
  out.name = name->get<std::string>();
  out.value = value->get<double>();
  out.key = key->get<std::string>();
  if (out.name.empty() || out.name.size() > 256 || !std::isfinite(out.value) || !isKey(out.key)) return false;
  hasReplay = false;
  if (auto replay = j.find("replay"); replay != j.end()) {
    if (!replay->is_boolean()) return false;
    hasReplay = replay->get<bool>() && out.kind == Kind::score;
  }
  return true;
}

Json toJson(const QueuedReport& r) {
  Json j = {{"kind", kindName(r.kind)}, {"name", r.name}, {"value", r.value}, {"key", r.key}};
  if (!r.replay.empty()) j["replay"] = true;
  return j;
}

}  // namespace

std::string ReportQueue::randomKey() {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device device;
  std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof kLetters) - 2);
  std::string key;
  for (int i = 0; i < 24; ++i) key += kLetters[pick(device)];
  return key;
}

ReportQueue::ReportQueue(std::filesystem::path file, std::function<std::string()> newKey)
    : file_(std::move(file)), newKey_(newKey ? std::move(newKey) : randomKey) {
  load();
}

void ReportQueue::load() {
  removeUnfinishedWrites(file_);
  auto text = readTextFile(file_);
  if (!text) return;
  Json all = Json::parse(*text, nullptr, false);
  if (!all.is_array()) {
    std::filesystem::path aside = file_;
    aside += ".damaged";
    std::error_code ec;
    std::filesystem::rename(file_, aside, ec);
    std::cout << "Game service: the report queue " << file_ << " is damaged, set aside as " << aside << std::endl;
    return;
  }
  int skipped = 0;
  for (const Json& j : all) {
    QueuedReport r;
    bool hasReplay = false;
    if (!reportFrom(j, r, hasReplay)) {
      ++skipped;
      continue;
    }
    if (hasReplay) loadReplay(r);
    reports_.push_back(std::move(r));
  }
  if (skipped) std::cout << "Game service: " << skipped << " damaged reports in " << file_ << " skipped" << std::endl;
  removeUnlistedReplays();
}

std::filesystem::path ReportQueue::replayFile(const QueuedReport& report) const {
  // The key is letters, digits, '-' and '_' only (checked on loading, made so by the queue).
  return file_.parent_path() / kReplayFolder / (report.key + ".hxr");
}

void ReportQueue::loadReplay(QueuedReport& report) {
  SmallFileRead read = readSmallRegularFile(replayFile(report), kLargestReplay);
  if (read.outcome == SmallFileRead::Outcome::read && !read.text.empty()) {
    report.replay = std::move(read.text);
    return;
  }
  std::cout << "Game service: the replay of the waiting score " << report.value << " for " << report.name
            << " is gone; the score goes without it" << std::endl;
}

void ReportQueue::keepReplay(QueuedReport& report) {
  if (report.replay.empty()) return;
  if (report.replay.size() > kLargestReplay) {
    std::cout << "Game service: the replay of " << report.value << " for " << report.name << " is larger than the "
              << kLargestReplay / 1024 << " KiB the service takes; the score goes without it" << std::endl;
    report.replay.clear();
    return;
  }
  std::error_code ec;
  std::filesystem::create_directories(replayFile(report).parent_path(), ec);
  if (!writeTextFileAtomically(replayFile(report), report.replay, false)) report.replay.clear();
}

void ReportQueue::forgetReplay(QueuedReport& report) {
  if (report.replay.empty()) return;
  std::error_code ec;
  std::filesystem::remove(replayFile(report), ec);
  report.replay.clear();
}

// Files no waiting report names: a kill between a replay's file and the queue's, or a report
// that went while its file could not be removed.
void ReportQueue::removeUnlistedReplays() const {
  std::error_code ec;
  const std::filesystem::path folder = file_.parent_path() / kReplayFolder;
  std::vector<std::filesystem::path> unlisted;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const bool listed = std::any_of(reports_.begin(), reports_.end(), [&](const QueuedReport& r) {
      return !r.replay.empty() && replayFile(r) == it->path();
    });
    if (!listed && it->is_regular_file(ec)) unlisted.push_back(it->path());
  }
  for (const auto& path : unlisted) std::filesystem::remove(path, ec);
}

void ReportQueue::save() const {
  Json all = Json::array();
  for (const QueuedReport& r : reports_) all.push_back(toJson(r));
  // Written whole at every change and never flushed to the disk by hand: a report is safe
  // from a kill as soon as the rename is done, and the frame that queued it does not wait
  // for the disk (several reports come in one frame at game over).
  writeTextFileAtomically(file_, all.dump(), false);
}

const QueuedReport* ReportQueue::pendingAlias() const {
  for (const QueuedReport& r : reports_)
    if (r.kind == Kind::alias) return &r;
  return nullptr;
}

void ReportQueue::add(QueuedReport report) {
  if (report.key.empty()) report.key = newKey_();
  if (report.kind != Kind::score) {
    auto same = std::find_if(reports_.begin(), reports_.end(), [&](const QueuedReport& r) {
      return r.kind == report.kind && (r.kind == Kind::alias || r.name == report.name);
    });
    if (same != reports_.end()) {
      // A report already sent and waiting for its answer keeps its key there; under the new
      // key this one is sent again, which the server's "best kept" makes harmless.
      if (report.kind == Kind::achievement) report.value = std::max(report.value, same->value);
      reports_.erase(same);
    }
  }
  const std::string category = report.kind == Kind::score ? report.name : std::string();
  keepReplay(report);
  if (!report.replay.empty()) {
    // The newest keep theirs: of the waiting scores the oldest is sent without its replay.
    auto withReplay = [](const QueuedReport& r) { return !r.replay.empty(); };
    if (static_cast<std::size_t>(std::count_if(reports_.begin(), reports_.end(), withReplay)) >= kMaxReplays) {
      auto oldest = std::find_if(reports_.begin(), reports_.end(), withReplay);
      std::cout << "Game service: " << kMaxReplays << " replays wait to be sent, the oldest (of " << oldest->value
                << " for " << oldest->name << ") is dropped" << std::endl;
      forgetReplay(*oldest);
    }
  }
  reports_.push_back(std::move(report));
  // The new score itself goes when it is the lowest of its board.
  if (!category.empty() && std::count_if(reports_.begin(), reports_.end(), [](const QueuedReport& r) {
                             return r.kind == Kind::score;
                           }) > static_cast<long>(kMaxScores))
    dropLowestScoreOf(category);
  save();
}

void ReportQueue::dropLowestScoreOf(const std::string& category) {
  auto lowest = reports_.end();
  for (auto it = reports_.begin(); it != reports_.end(); ++it) {
    if (it->kind != Kind::score) continue;
    // The lowest of the same board, else the lowest of all.
    bool better = lowest == reports_.end() || (it->name == category && lowest->name != category) ||
                  ((it->name == category) == (lowest->name == category) && it->value < lowest->value);
    if (better) lowest = it;
  }
  if (lowest == reports_.end()) return;
  std::cout << "Game service: " << kMaxScores << " scores wait to be sent, the lowest (" << lowest->value << " for "
            << lowest->name << ") is dropped" << std::endl;
  forgetReplay(*lowest);
  reports_.erase(lowest);
}

void ReportQueue::remove(const std::string& key) {
  auto it = std::find_if(reports_.begin(), reports_.end(), [&](const QueuedReport& r) { return r.key == key; });
  if (it == reports_.end()) return;
  forgetReplay(*it);
  reports_.erase(it);
  save();
}

}  // namespace platform
