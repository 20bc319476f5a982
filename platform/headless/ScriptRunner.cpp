/*
 * Runs a text script against the headless game, one command per line. The constructor fills a
 * table of named handlers; run() reads lines, runLine() finds the handler and calls it with the
 * words, and the handler drives the app through virtual time and queued input. A handler returns
 * an empty string for success or an error text, which is printed with the line number, sets
 * status_ to 2 and ends the script. After each line run() also asks the registered checks and
 * looks for an ending signal.
 */
#include "platform/headless/ScriptRunner.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <iostream>
#include <sstream>

#include "platform/ConsoleEcho.h"
#include "platform/EndingSignals.h"
#include "platform/Files.h"
#include "platform/KeyNames.h"
#include "platform/NativeUI.h"
#include "platform/headless/HeadlessPlatform.h"

namespace platform::headless {

namespace {

bool parseNumber(const std::string& s, double& out) {
  const char* end = s.data() + s.size();
  auto [ptr, ec] = std::from_chars(s.data(), end, out);
  // The whole word must be used up, so "12ms" fails, and the finite test is needed because
  // from_chars also reads "inf" and "nan".
  return ec == std::errc() && ptr == end && std::isfinite(out);
}

// One command moves virtual time by at most a day: a longer span is a typing error, and
// running it frame by frame would keep the script busy for hours of real time.
constexpr double kLongestStepMs = 24 * 60 * 60 * 1000.0;

std::vector<std::string> split(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  std::string w;
  while (in >> w) words.push_back(w);
  return words;
}

// Button names are SDL's, in any case, as key names are.
std::string toLower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Reads count numbers starting at args[1]; an error text when one is missing or not a number.
std::string numbers(const std::vector<std::string>& args, std::size_t count, std::vector<double>& out) {
  // args[0] is the command's own name, hence the extra one: "wait 100" has two words for one
  // number.
  if (args.size() != count + 1)
    return "\"" + args[0] + "\" takes " + std::to_string(count) + " number" + (count == 1 ? "" : "s");
  out.clear();
  for (std::size_t i = 1; i < args.size(); ++i) {
    double v;
    if (!parseNumber(args[i], v)) return echoQuoted(args[i]) + " is not a number";
    out.push_back(v);
  }
  return {};
}

}  // namespace

ScriptRunner::ScriptRunner(HeadlessPlatform& app, std::ostream& out, std::ostream& err)
    : app_(app), out_(out), err_(err) {
  // Builds the handler for a command that takes X and Y and calls the given member function, with
  // 0 as its third argument.
  auto point = [this](void (HeadlessPlatform::*fn)(double, double, int)) {
    return [this, fn](const std::vector<std::string>& a) {
      std::vector<double> v;
      if (auto e = numbers(a, 2, v); !e.empty()) return e;
      (app_.*fn)(v[0], v[1], 0);
      return std::string();
    };
  };
  addCommand("wait", [this](const auto& a) {
    std::vector<double> v;
    if (auto e = numbers(a, 1, v); !e.empty()) return e;
    if (v[0] < 0) return std::string("\"wait\" needs a time of 0 or more");
    if (v[0] > kLongestStepMs) return std::string("\"wait\" goes at most 86400000 ms (a day) at a time");
    app_.advance(v[0]);
    return std::string();
  });
  addCommand("at", [this](const auto& a) {
    std::vector<double> v;
    if (auto e = numbers(a, 1, v); !e.empty()) return e;
    // The small tolerance lets a script name the current time even when adding up fractional frame
    // times has left the clock a hair past it.
    if (v[0] + 1e-9 < app_.now()) return "time " + echoCut(a[1]) + " has already passed";
    if (v[0] - app_.now() > kLongestStepMs)
      return "time " + echoCut(a[1]) + " lies more than 86400000 ms (a day) ahead";
    app_.advanceTo(v[0]);
    return std::string();
  });
  addCommand("touch", point(&HeadlessPlatform::touch));
  addCommand("press", point(&HeadlessPlatform::press));
  addCommand("move", point(&HeadlessPlatform::move));
  addCommand("release", point(&HeadlessPlatform::release));
  addCommand("touches", [this](const auto& a) {
    // The command name plus pairs makes an odd word count: "touches 10 20 30 40" has five words
    // and two points, while "touches 10 20 30" has four and is refused.
    if (a.size() < 3 || a.size() % 2 == 0) return std::string("\"touches\" takes pairs of numbers X Y");
    std::vector<Point> points;
    for (std::size_t i = 1; i + 1 < a.size(); i += 2) {
      Point p;
      if (!parseNumber(a[i], p.x) || !parseNumber(a[i + 1], p.y)) return std::string("\"touches\" takes numbers");
      points.push_back(p);
    }
    app_.touches(points);
    return std::string();
  });
  addCommand("key", [this](const auto& a) {
    if (a.size() != 2 || a[1] != "back") return std::string("\"key\" knows only \"back\"");
    app_.key(Key::back);
    return std::string();
  });
  // Keys by SDL's names: "keys w e r" presses three tiles in one frame, a combo.
  auto namedKeys = [](const std::vector<std::string>& a, std::vector<NamedKey>& keys) {
    if (a.size() < 2) return "\"" + a[0] + "\" takes key names";
    for (std::size_t i = 1; i < a.size(); ++i) {
      auto k = keyFromName(a[i]);
      if (!k) return "unknown key " + echoQuoted(a[i]);
      keys.push_back(*k);
    }
    return std::string();
  };
  addCommand("keys", [this, namedKeys](const auto& a) {
    std::vector<NamedKey> ks;
    if (auto e = namedKeys(a, ks); !e.empty()) return e;
    // All keys go down before any goes up, so they are held together within the single frame that
    // follows. The names have all been checked by then, so a misspelt one queues nothing.
    for (const auto& k : ks) app_.platform().queueKeyDown(k.scancode, k.modifiers);
    for (const auto& k : ks) app_.platform().queueKeyUp(k.scancode);
    app_.frame();
    return std::string();
  });
  for (const char* name : {"keydown", "keyup"}) {
    // down is worked out while the loop registers the command, so one body serves both names.
    addCommand(name, [this, namedKeys, down = name == std::string("keydown")](const auto& a) {
      std::vector<NamedKey> ks;
      if (auto e = namedKeys(a, ks); !e.empty()) return e;
      if (ks.size() != 1) return "\"" + a[0] + "\" takes one key name";
      down ? app_.keyDown(ks[0].scancode, ks[0].modifiers) : app_.keyUp(ks[0].scancode);
      return std::string();
    });
  }
  // Gamepad buttons by SDL's names, for pad 1 or 2: "pad 1 rightshoulder" is a press and a
  // release in one frame, "paddown 2 a" and "padup 2 a" hold a button over several.
  auto padButtons = [](const std::vector<std::string>& a, bool single, int& pad, std::vector<PadButton>& buttons) {
    // The words are the command, the pad and the buttons, so at least three are needed, and
    // exactly three when only one button is allowed.
    if (a.size() < 3 || (single && a.size() != 3))
      return "\"" + a[0] + "\" takes a pad (1 or 2) and " + (single ? "one button name" : "button names");
    if (a[1] != "1" && a[1] != "2") return "there is no pad " + echoQuoted(a[1]) + " (1 or 2)";
    pad = a[1] == "1" ? 1 : 2;
    for (std::size_t i = 2; i < a.size(); ++i) {
      auto b = padButtonNamed(toLower(a[i]));
      if (!b) return "unknown pad button " + echoQuoted(a[i]) + " (dpup, dpdown, dpleft, dpright, a, b, start, rightshoulder)";
      buttons.push_back(*b);
    }
    return std::string();
  };
  // A script that presses pad N's buttons has N pads plugged in.
  auto plugIn = [this](int pad) {
    Gamepads& pads = app_.platform().gamepads();
    // The number of pads is only ever raised: after "pad 2 a", a line for pad 1 leaves two
    // connected.
    if (pads.connected() < pad) pads.setConnected(pad);
  };
  addCommand("pad", [this, padButtons, plugIn](const auto& a) {
    int pad = 0;
    std::vector<PadButton> buttons;
    if (auto e = padButtons(a, false, pad, buttons); !e.empty()) return e;
    // Plugging in waits until the names have passed, so a refused line leaves the pads as they
    // were, and it comes before the presses so that the pad is connected when they are handled.
    plugIn(pad);
    for (auto b : buttons) app_.platform().queuePadButton(pad, b, true);
    for (auto b : buttons) app_.platform().queuePadButton(pad, b, false);
    app_.frame();
    return std::string();
  });
  for (const char* name : {"paddown", "padup"}) {
    addCommand(name, [this, padButtons, plugIn, down = name == std::string("paddown")](const auto& a) {
      int pad = 0;
      std::vector<PadButton> buttons;
      if (auto e = padButtons(a, true, pad, buttons); !e.empty()) return e;
      plugIn(pad);
      app_.platform().queuePadButton(pad, buttons[0], down);
      app_.frame();
      return std::string();
    });
  }
  addCommand("suspend", [this](const auto& a) {
    if (a.size() != 1) return std::string("\"suspend\" takes nothing");
    app_.suspend();
    return std::string();
  });
  addCommand("resume", [this](const auto& a) {
    if (a.size() != 1) return std::string("\"resume\" takes nothing");
    app_.resume();
    return std::string();
  });
  addCommand("alert", [this](const auto& a) {
    std::vector<double> v;
    if (auto e = numbers(a, 1, v); !e.empty()) return e;
    NativeUI& ui = app_.platform().native();
    if (!ui.alertOpen()) return std::string("no alert is open");
    // Checked as a number first: a button far beyond int would not convert.
    const auto buttons = static_cast<double>(ui.alertButtons().size());
    // Buttons count from 1. With two buttons, 0, 3 and 1.5 are refused here, before the cast to
    // int; pressAlertButton() has the last word on the rest.
    if (v[0] < 1 || v[0] > buttons || v[0] != std::floor(v[0]) || !ui.pressAlertButton(static_cast<int>(v[0])))
      return "the alert \"" + ui.alertTitle() + "\" has no button " + echoQuoted(a[1]);
    app_.frame();
    return std::string();
  });
  addCommand("submit", [this](const auto& a) {
    if (a.size() != 1) return std::string("\"submit\" takes nothing");
    // The key is only queued; the frame after it lets the game react before the next script line
    // runs.
    app_.platform().queueKey(Key::enter);
    app_.frame();
    return std::string();
  });
  addCommand("clear", [this](const auto& a) {
    if (a.size() != 1) return std::string("\"clear\" takes nothing");
    // A player erases the field one character at a time with the backspace key; one press per
    // byte is enough for any text, and a press on an empty field does nothing.
    if (auto field = app_.platform().native().focusedField())
      for (std::size_t i = 0; i < field->text().size(); ++i) app_.platform().queueKey(Key::backspace);
    app_.frame();
    return std::string();
  });
  addCommand("screenshot", [this](const auto& a) {
    if (a.size() != 2) return std::string("\"screenshot\" takes a file name");
    return app_.screenshot(a[1]) ? std::string() : "could not write " + echoQuoted(a[1]);
  });
  addCommand("dump", [this](const auto& a) {
    if (a.size() != 2) return std::string("\"dump\" takes a file name or -");
    if (a[1] == "-") {
      out_ << app_.dump() << "\n" << std::flush;
      // The stream is tested after the flush, so a failed write to standard output stops the
      // script like any other error.
      return out_ ? std::string() : std::string("could not write the dump to standard output");
    }
    std::string why = writeWholeFile(a[1], app_.dump() + "\n");
    return why.empty() ? std::string() : "could not write " + echoQuoted(a[1]) + " (" + why + ")";
  });
}

void ScriptRunner::addCommand(const std::string& name, Handler handler) {
  // Names are searched in the order they were added and the first match wins, so a later command
  // of the same name is not reached. "quit" and "type" are handled before the table is searched.
  commands_.emplace_back(name, std::move(handler));
}

bool ScriptRunner::runLine(const std::string& raw, int number) {
  // A "#" starts a comment anywhere in the line, typed text included: "type ab #1" types "ab".
  // Without one, find() gives npos and substr() keeps the whole line.
  std::string line = raw.substr(0, raw.find('#'));
  auto words = split(line);
  if (words.empty()) return true;
  // Returning false ends the script, and since status_ is left alone, "quit" is not an error.
  if (words[0] == "quit") return false;
  if (words[0] == "type") {
    // Everything after "type " is the text, spaces included.
    std::size_t at = line.find("type") + 4;
    // One separator after the word is skipped and further leading spaces belong to the text, while
    // trailing spaces and the carriage return of a CRLF line are dropped.
    std::string text = at < line.size() ? line.substr(at + 1) : "";
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.pop_back();
    // Bytes that are not UTF-8 would reach the name in the record file and the dump's JSON.
    std::string problem = text.empty()          ? "\"type\" needs some text"
                          : !isValidUtf8(text) ? "\"type\" needs UTF-8 text, not " + echoQuoted(text)
                                               : "";
    if (!problem.empty()) {
      err_ << "script line " << number << ": " << problem << std::endl;
      status_ = 2;
      return false;
    }
    app_.platform().queueText(text);
    app_.frame();
    out_.flush();
    return true;
  }
  for (auto& [name, handler] : commands_) {
    if (name != words[0]) continue;
    std::string error = handler(words);
    // Output is flushed before an error is written, so a reader of both streams sees what the
    // command printed first.
    out_.flush();
    if (error.empty()) return true;
    err_ << "script line " << number << ": " << error << std::endl;
    status_ = 2;
    return false;
  }
  err_ << "script line " << number << ": unknown command " << echoQuoted(words[0]) << std::endl;
  status_ = 2;
  return false;
}

namespace {

enum class LineRead { line, tooLong, end };

// Reads up to a line feed, keeping at most `limit` bytes: a stream without line feeds (such as
// /dev/zero) must not grow the line without bound.
LineRead readLine(std::streambuf& in, std::string& line, std::size_t limit) {
  line.clear();
  for (;;) {
    const auto c = in.sbumpc();
    // A last line without a line feed still counts as a line; only an empty rest is the end.
    if (c == std::char_traits<char>::eof()) return line.empty() ? LineRead::end : LineRead::line;
    if (c == '\n') return LineRead::line;
    // The test comes after the line feed test, so a line of exactly the limit is accepted and one
    // more byte makes it too long.
    if (line.size() == limit) return LineRead::tooLong;
    line += static_cast<char>(c);
  }
}

}  // namespace

bool ScriptRunner::checksPass(int number) {
  // Checks run in order and the first problem ends the script, reported under the line that was
  // just run.
  for (const auto& check : checks_) {
    std::string problem = check();
    if (problem.empty()) continue;
    err_ << "script line " << number << ": " << problem << std::endl;
    status_ = 2;
    return false;
  }
  return true;
}

int ScriptRunner::run(std::istream& in) {
  std::string line;
  int number = 0;
  for (;;) {
    // Reads the buffer directly, and a stream that has none counts as an empty script.
    const LineRead read = in.rdbuf() ? readLine(*in.rdbuf(), line, kLongestLine) : LineRead::end;
    if (read == LineRead::end) break;
    ++number;
    if (read == LineRead::tooLong) {
      err_ << "script line " << number << ": longer than " << kLongestLine << " bytes" << std::endl;
      status_ = 2;
      break;
    }
    const bool goOn = runLine(line, number);
    // The checks come first in the condition so that they also run after "quit" and after a failed
    // command.
    if (!checksPass(number) || !goOn || caughtEndingSignal()) break;
  }
  // Asked again after the loop, so a signal also takes effect when the script had already ended by
  // itself.
  if (int signal = caughtEndingSignal()) endAsSuspended(signal);
  out_.flush();
  return status_;
}

void ScriptRunner::endAsSuspended(int signal) {
  out_ << "hexlume: " << endingSignalName(signal) << ", the game ends as at a suspend" << std::endl;
  // The suspend comes before the exit event, so the game goes through its suspend handling first,
  // and the frame then lets it process the queued exit.
  app_.suspend();
  app_.platform().queueSystem(SystemEvent::applicationExit);
  app_.frame();
  // Follows the shell convention for a process ended by a signal, such as 143 for SIGTERM (15),
  // and replaces a status set earlier by a failed line.
  status_ = 128 + signal;
}

}  // namespace platform::headless
