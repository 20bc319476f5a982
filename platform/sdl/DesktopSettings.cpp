/*
 * Reads and writes the desktop settings as lines of a key and its values. Loading is all or
 * nothing: one bad line gives the defaults and a console message. What formatDesktopSettings()
 * writes must stay readable by parse(), so a new key needs a change in both.
 */
#include "platform/sdl/DesktopSettings.h"

#include <algorithm>
#include <charconv>
#include <iostream>
#include <sstream>

#include "platform/ConsoleEcho.h"
#include "platform/Files.h"
#include "platform/OnlineGameService.h"

namespace platform::sdl {

namespace {

bool parseSide(const std::string& word, int& out) {
  long v = 0;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
  // The whole word must be used up, so "800px" is refused; out changes only on success.
  if (ec != std::errc() || end != word.data() + word.size() || !isWindowSide(v)) return false;
  out = static_cast<int>(v);
  return true;
}

// out is written even for a bad word, so a caller must look at the result first.
bool parseSwitch(const std::string& word, bool& out) {
  out = word == "on";
  return word == "on" || word == "off";
}

const char* onOff(bool on) { return on ? "on" : "off"; }

// The settings a text gives, or the number of the first line that makes no sense.
bool parse(const std::string& text, DesktopSettings& out, int& badLine) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // Accepts files with Windows line ends, where getline leaves the \r.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::string key, a, b, extra;
    words >> key;
    // Blank lines and comments are skipped but counted, so the number reported is the one an
    // editor shows.
    if (key.empty() || key[0] == '#') continue;
    // Stays false for an unknown key, a missing value or a word too many, so each of these makes
    // the line bad.
    bool ok = false;
    if (key == "fullscreen" && words >> a && !(words >> extra)) {
      ok = parseSwitch(a, out.fullscreen);
    } else if ((key == "music" || key == "sound") && words >> a && !(words >> extra)) {
      bool on = false;
      ok = parseSwitch(a, on);
      (key == "music" ? out.musicOn : out.soundOn) = on;
    } else if (key == "window" && words >> a >> b && !(words >> extra)) {
      ok = parseSide(a, out.windowWidth) && parseSide(b, out.windowHeight);
    } else if (key == "service" && words >> a && !(words >> extra)) {
      ok = isServiceAddress(a);
      out.service = a;
    }
    if (!ok) {
      badLine = number;
      return false;
    }
  }
  return true;
}

}  // namespace

bool isWindowSide(long side) { return side >= kMinWindowSide && side <= kMaxWindowSide; }

DesktopSettings loadDesktopSettings(const std::filesystem::path& file) {
  using Outcome = SmallFileRead::Outcome;
  const SmallFileRead read = readSmallRegularFile(file, kLargestDesktopSettingsFile);
  const char* problem = nullptr;
  switch (read.outcome) {
    // A missing file is the normal first start and gives the defaults without a message.
    case Outcome::missing: return {};
    case Outcome::notRegular: problem = "is not a regular file"; break;
    // The size is spelled out in this text and must change along with kLargestDesktopSettingsFile.
    case Outcome::tooLarge: problem = "is larger than 65536 bytes"; break;
    case Outcome::unreadable: problem = "cannot be read"; break;
    case Outcome::read: break;
  }
  DesktopSettings settings;
  int badLine = 0;
  if (!problem && parse(read.text, settings, badLine)) return settings;
  std::cout << "Desktop settings: ";
  if (problem)
    std::cout << echoQuoted(file.string()) << " " << problem;
  else
    std::cout << "line " << badLine << " of " << echoQuoted(file.string()) << " makes no sense";
  std::cout << ", the window opens as it does the first time" << std::endl;
  // Not settings: parse() may have filled part of it before the bad line.
  return {};
}

// Only ever shrinks, each side by itself. A usable side of 0 or less sets no limit: 1280 x 800
// into 1024 x 0 becomes 1024 x 800.
void fitWindowInto(int& width, int& height, int usableWidth, int usableHeight) {
  if (usableWidth > 0) width = std::min(width, usableWidth);
  if (usableHeight > 0) height = std::min(height, usableHeight);
}

std::string formatDesktopSettings(const DesktopSettings& settings) {
  std::string text = "# Hexlume on the desktop: how the window was left.\n";
  text += std::string("fullscreen ") + onOff(settings.fullscreen) + "\n";
  if (settings.hasWindowSize())
    text += "window " + std::to_string(settings.windowWidth) + " " + std::to_string(settings.windowHeight) + "\n";
  // A switch that was never set gets no line, so it is still unset after loading rather than off.
  if (settings.musicOn) text += std::string("music ") + onOff(*settings.musicOn) + "\n";
  if (settings.soundOn) text += std::string("sound ") + onOff(*settings.soundOn) + "\n";
  if (!settings.service.empty()) text += "service " + settings.service + "\n";
  return text;
}

bool saveDesktopSettings(const std::filesystem::path& file, const DesktopSettings& settings) {
  return writeTextFileAtomically(file, formatDesktopSettings(settings));
}

}  // namespace platform::sdl
