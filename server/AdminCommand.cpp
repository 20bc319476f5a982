/*
 * Runs one admin command against the storage and answers an exit status; results go to out as
 * tab-separated lines or a short confirmation, complaints go to err. The first word of the command
 * picks the function, the next one is its argument. Arguments are checked before the storage is
 * asked, so a malformed one gives 2 and changes nothing, while a removal that finds nothing gives
 * 1.
 */
#include "AdminCommand.h"

#include <charconv>

#include "GameIdentifiers.h"
#include "Secrets.h"

namespace hexlume::server {

namespace {

int listPlayers(Storage& storage, std::ostream& out) {
  out << "player\talias\tcreated\tscores\n";
  for (const PlayerSummary& p : storage.players())
    out << p.id << '\t' << p.alias << '\t' << p.createdAt << '\t' << p.scores << '\n';
  return 0;
}

int listScores(Storage& storage, const std::vector<std::string>& command, std::ostream& out, std::ostream& err) {
  std::optional<std::string> category;
  // With no second word the category stays nullopt, and storage is asked without one.
  if (command.size() > 1) {
    if (!categoryValues(command[1])) {
      err << "hexlume-server: unknown category \"" << command[1] << "\"\n";
      return 2;
    }
    category = command[1];
  }
  out << "score\tplayer\tcategory\tvalue\tsubmitted\tverified\treplay\tcheck\n";
  for (const StoredScore& s : storage.scores(category))
    out << s.id << '\t' << s.playerId << '\t' << s.category << '\t' << s.value << '\t' << s.submittedAt << '\t'
        << (s.verification == Verification::verified ? "yes" : "no") << '\t' << (s.hasReplay ? "yes" : "no") << '\t'
        << verificationName(s.verification) << '\n';
  return 0;
}

int removePlayer(Storage& storage, const std::string& id, std::ostream& out, std::ostream& err) {
  if (!isLowerHex(id, 16)) {
    err << "hexlume-server: a player id is 16 lower-case hex digits, not \"" << id << "\"\n";
    return 2;
  }
  if (!storage.removePlayer(id)) {
    err << "hexlume-server: no player " << id << "\n";
    return 1;
  }
  out << "removed player " << id << " with his scores and achievements\n";
  return 0;
}

int removeScore(Storage& storage, const std::string& text, std::ostream& out, std::ostream& err) {
  std::int64_t id = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
  // from_chars stops at the first character it cannot use, so end must reach the end of the text:
  // 12x is refused, and so are 0 and a number too large for 64 bits.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || id < 1) {
    err << "hexlume-server: a score id is a whole number from 1, not \"" << text << "\"\n";
    return 2;
  }
  if (!storage.removeScore(id)) {
    err << "hexlume-server: no score " << id << "\n";
    return 1;
  }
  out << "removed score " << id << "\n";
  return 0;
}

}  // namespace

int runAdminCommand(Storage& storage, const std::vector<std::string>& command, std::ostream& out, std::ostream& err) {
  const std::string& name = command.at(0);
  if (name == "list-players") return listPlayers(storage, out);
  if (name == "list-scores") return listScores(storage, command, out, err);
  if (name == "remove-player") return removePlayer(storage, command.at(1), out, err);
  // Any name not matched above lands here, so a new command needs its test before this line. at(1)
  // throws if the argument is missing.
  return removeScore(storage, command.at(1), out, err);
}

}  // namespace hexlume::server
