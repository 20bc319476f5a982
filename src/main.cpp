// hexlume [--fullscreen] [--window WIDTHxHEIGHT] [--device NAME] [--seed N] [--documents DIR]
//         [--service URL]
// hexlume --headless [--device NAME] [--seed N] [--documents DIR] [--login ALIAS] [--other-audio]
//         [--service URL] [--trace FILE] --script FILE|-
// hexlume [--window WIDTHxHEIGHT] [--fullscreen] --replay FILE
// hexlume --headless --replay FILE
// hexlume --help | --version
#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "app/App.h"
#include "platform/ConsoleEcho.h"
#include "platform/EndingSignals.h"
#include "replay/ReplayFile.h"
#include "app/ReplayPlayback.h"
#include "app/ReplayWatcher.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/ScriptRunner.h"
#include "platform/headless/raster/SoftwareRasteriser.h"
#include "platform/net/CurlHttpClient.h"
#include "platform/OnlineGameService.h"
#include "platform/sdl/SdlApp.h"

namespace {

// What the command line asked for, filled in by parse(). An empty text or a size of 0 stands for
// an option that was not given, so each run function picks its own default. login is optional
// instead, so that an empty alias still counts as given.
struct Options {
  bool headless = false, help = false, version = false, fullscreen = false;
  int windowWidth = 0, windowHeight = 0;
  std::string device, documents, script, trace, replay, service;
  std::optional<std::string> login;
  bool otherAudio = false;
  unsigned seed = 0;
  // Zero is a valid seed, so this flag tells --seed 0 from no --seed; seed means nothing while it
  // is false.
  bool seeded = false;
};

// The device names here are typed by hand, while the refusal of an unknown device in parse() lists
// deviceProfiles(). A change to the profiles has to be made here as well.
constexpr const char* kHelp =
    "Hexlume: tap every tile that shows the target colour, several at once for combos.\n"
    "\n"
    "usage: hexlume [--fullscreen] [--window WIDTHxHEIGHT] [--device NAME] [--seed N] [--documents DIR]\n"
    "               [--service URL]\n"
    "       hexlume --headless [--device NAME] [--seed N] [--documents DIR] [--login ALIAS]\n"
    "               [--other-audio] [--service URL] [--trace FILE] --script FILE|-\n"
    "       hexlume [--window WIDTHxHEIGHT] [--fullscreen] --replay FILE\n"
    "       hexlume --headless --replay FILE\n"
    "       hexlume --help | --version\n"
    "\n"
    "  --fullscreen          fill the screen this time (F11 or Alt+Enter switch while playing)\n"
    "  --window WxH          open a window of W x H points this time, e.g. 1280x960\n"
    "  --device NAME         show the game as a device would: ipad, ipad-retina, iphone,\n"
    "                        iphone-tall, iphone-wide, android, nexus4, simulator, desktop\n"
    "  --seed N              seed the random numbers (0 to 4294967295): the same game again\n"
    "  --documents DIR       keep the records and the settings file in DIR\n"
    "  --service URL         the game service for leaderboards and achievements, e.g.\n"
    "                        http://127.0.0.1:8080 (over desktop.cfg's \"service\" line)\n"
    "  --headless            play a script on virtual time with no window (see the README)\n"
    "  --replay FILE         watch a kept game again (the game keeps its last one and those of\n"
    "                        the highscore tables beside the records); with --headless it plays\n"
    "                        as fast as it can and prints the result as one JSON line\n"
    "\n"
    "Keys: W E R T Y / A S D F G H / Z X C V B tap the tiles (several at once for combos),\n"
    "Return or Space presses, the arrows and Tab move the focus ring, P pauses, Escape goes back.\n"
    "Versus: player one (left board) plays on those keys, player two (right board) on\n"
    "8 9 0 - = / U I O P [ ] / J K L ; ' and Escape pauses.\n"
    "Gamepads: the d-pad or stick moves the focus ring or the tile cursor, A presses or taps,\n"
    "B goes back, Start pauses; hold the right shoulder button, mark tiles with A and let go\n"
    "for a combo. In Versus the first pad plays the left board, the second the right.\n"
    "\n"
    "Files: the records game19.dat and colorKey16 in $XDG_DATA_HOME/Korvani/Hexlume/\n"
    "(~/.local/share/Korvani/Hexlume/), the settings desktop.cfg (window, music and sound)\n"
    "in $XDG_CONFIG_HOME/Korvani/Hexlume/ (~/.config/Korvani/Hexlume/).\n";

int usage(const std::string& problem) {
  std::cerr << "hexlume: " << problem << " (hexlume --help lists the options)\n";
  return 2;
}

// The whole text has to be digits: from_chars skips no blanks, takes no sign for an unsigned type
// and stops at the first other character. "12x" leaves end before the x and is refused, as is a
// number too big for the type. out may hold a number even when the answer is false, 12 in that
// example.
bool parseWholeNumber(const std::string& text, unsigned long long max, unsigned long long& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty() && out <= max;
}

// Splits at the first x of either case: 1280x960 gives 1280 and 960, while 1280x960x2 fails
// because "960x2" is no whole number. width and height are written only after both sides have
// passed, so a refused size leaves them as they were.
bool parseWindowSize(const std::string& text, int& width, int& height) {
  auto x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  unsigned long long w = 0, h = 0;
  if (!parseWholeNumber(text.substr(0, x), platform::sdl::kMaxWindowSide, w) ||
      !parseWholeNumber(text.substr(x + 1), platform::sdl::kMaxWindowSide, h) ||
      !platform::sdl::isWindowSide(static_cast<long>(w)) || !platform::sdl::isWindowSide(static_cast<long>(h)))
    return false;
  width = static_cast<int>(w), height = static_cast<int>(h);
  return true;
}

// Reads the arguments from left to right and checks afterwards how they combine, so that the order
// of the options does not matter. False means that problem holds the text for usage(), and o may
// then be partly filled.
bool parse(int argc, char** argv, Options& o, std::string& problem) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument whatever it looks like, which is how "--script -" gets its dash;
    // "--device --seed" would take --seed as the name. It moves the loop's own i, so the value is
    // not read again as an option.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        problem = a + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--window") {
      if (!value(v)) return false;
      if (!parseWindowSize(v, o.windowWidth, o.windowHeight)) {
        problem = "--window needs a size WIDTHxHEIGHT, each from " + std::to_string(platform::sdl::kMinWindowSide) +
                  " to " + std::to_string(platform::sdl::kMaxWindowSide) + ", not " + platform::echoQuoted(v);
        return false;
      }
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--device") {
      if (!value(o.device)) return false;
    } else if (a == "--documents") {
      if (!value(o.documents)) return false;
    } else if (a == "--script") {
      if (!value(o.script)) return false;
    } else if (a == "--trace") {
      if (!value(o.trace)) return false;
    } else if (a == "--replay") {
      if (!value(o.replay)) return false;
    } else if (a == "--login") {
      if (!value(v)) return false;
      o.login = v;
    } else if (a == "--service") {
      if (!value(v)) return false;
      if (!platform::isServiceAddress(v)) {
        problem = "--service needs an address such as http://127.0.0.1:8080, not " + platform::echoQuoted(v);
        return false;
      }
      o.service = v;
    } else if (a == "--other-audio") {
      o.otherAudio = true;
    } else if (a == "--seed") {
      if (!value(v)) return false;
      unsigned long long n = 0;
      if (!parseWholeNumber(v, 0xFFFFFFFFull, n)) {
        problem = "--seed needs a whole number from 0 to 4294967295, not " + platform::echoQuoted(v);
        return false;
      }
      o.seed = static_cast<unsigned>(n);
      o.seeded = true;
    } else {
      problem = "unknown option " + platform::echoQuoted(a);
      return false;
    }
  }
  if (!o.device.empty() && !platform::findProfile(o.device)) {
    std::string names;
    for (const auto& p : platform::deviceProfiles()) names += p.name + ", ";
    problem = "unknown device " + platform::echoQuoted(o.device) + " (known: " + names + "desktop)";
    return false;
  }
  if (o.headless && (o.fullscreen || o.windowWidth)) {
    problem = "--fullscreen and --window need a window, not --headless";
    return false;
  }
  if (!o.headless && (!o.script.empty() || !o.trace.empty() || o.login || o.otherAudio)) {
    problem = "--script, --trace, --login and --other-audio work only with --headless";
    return false;
  }
  // A replay brings its own device profile and is compared with a recorded result, so options that
  // would choose the device, the seed or the input are refused.
  if (!o.replay.empty() && (!o.script.empty() || !o.device.empty() || o.seeded || o.login || o.otherAudio)) {
    problem = "--replay plays the game as it was recorded: no --script, --device, --seed, --login or --other-audio";
    return false;
  }
  if (!o.replay.empty() && !o.service.empty()) {
    problem = "--replay plays the game as it was recorded, without --service";
    return false;
  }
  if (o.login && !o.service.empty()) {
    problem = "--login scripts the login; with --service the service answers it";
    return false;
  }
  if (o.headless && o.script.empty() && o.replay.empty() && !o.help && !o.version) {
    problem = "--headless needs --script FILE (or - for standard input)";
    return false;
  }
  return true;
}

std::unique_ptr<platform::GameService> onlineService(const std::string& address, const std::string& documentsDir) {
  return std::make_unique<platform::OnlineGameService>(address, documentsDir,
                                                       std::make_unique<platform::net::CurlHttpClient>(address));
}

// The script ran on virtual time, far faster than the network: what it reported is given a
// little real time to reach the service. Whatever does not stays queued for the next run.
void finishDeliveries(platform::Platform& platform, const platform::OnlineGameService& service) {
  using namespace std::chrono;
  const auto end = steady_clock::now() + seconds(20);
  // Waits while something is undelivered and can still move: an answer is outstanding or the
  // player is logged in. With neither, the loop ends at once instead of using up the 20 seconds.
  while (!service.idle() && (service.awaitingAnswers() || service.isLoggedIn()) && steady_clock::now() < end) {
    platform.gameService().deliverAnswers();
    std::this_thread::sleep_for(milliseconds(10));
  }
  if (!service.idle())
    std::cout << "Game service: " << service.queue().reports().size() << " reports wait for the next start" << std::endl;
}

// Plays a script without a window. Returns 1 when the game finds itself a second copy, 2 when the
// trace or the script cannot be opened, and otherwise the status of the script runner.
int runHeadless(const Options& o) {
  platform::headless::HeadlessOptions ho;
  ho.device = o.device.empty() ? "ipad" : o.device;
  // A fixed seed of 1 makes a script without --seed meet the same random numbers on each run;
  // runWindow takes the clock instead.
  ho.seed = o.seeded ? o.seed : 1;
  ho.documentsDir = o.documents;
  ho.login = o.login;
  ho.otherAudio = o.otherAudio;
  ho.rasteriser = platform::headless::SoftwareRasteriser::create;
  // Watches the service without owning it: the factory below stores the pointer here and gives the
  // unique_ptr to its caller. It stays null without --service, and finishDeliveries is then
  // skipped.
  platform::OnlineGameService* online = nullptr;
  if (!o.service.empty())
    ho.makeService = [&](const std::string& documentsDir) {
      auto service = onlineService(o.service, documentsDir);
      online = static_cast<platform::OnlineGameService*>(service.get());
      return service;
    };
  platform::headless::HeadlessPlatform app(ho);
  std::ofstream trace;
  if (!o.trace.empty()) {
    trace.open(o.trace, std::ios::binary);
    if (!trace) {
      std::cerr << "hexlume: cannot write trace " << platform::echoQuoted(o.trace) << "\n";
      return 2;
    }
    // Each line is flushed as it comes, so a run that is cut short leaves its trace up to that
    // point, and a failed write shows in the stream's state, which the check added below reads.
    app.setTrace([&trace](const std::string& line) { trace << line << "\n" << std::flush; });
  }
  app.platform().queueSystem(platform::SystemEvent::applicationStart);
  hexlume::App game(app.platform());
  if (game.isSecondCopy()) return 1;
  platform::headless::ScriptRunner runner(app, std::cout, std::cerr);
  if (trace.is_open())
    runner.addCheck([&] { return trace ? std::string() : "could not write the trace " + platform::echoQuoted(o.trace); });
  // A file is read through standard input's buffer too: a signal interrupts its reads, where a
  // file stream would go on waiting for the next line of a FIFO.
  if (o.script != "-" && !std::freopen(o.script.c_str(), "rb", stdin)) {
    std::cerr << "hexlume: cannot read script " << platform::echoQuoted(o.script) << "\n";
    return 2;
  }
  // std::cin reads the file that freopen put in place of stdin because the C++ streams are
  // synchronised with C's by default. Turning that off with sync_with_stdio(false) could break
  // this.
  int status = runner.run(std::cin);
  if (online) finishDeliveries(app.platform(), *online);
  return status;
}

// The replay, or one line saying why it is refused.
std::optional<hexlume::Replay> loadReplay(const std::string& path) {
  std::string problem;
  // A file that cannot be used yields no replay and a reason in problem. A replay from another
  // version is still returned: the lines below only warn about it.
  auto replay = hexlume::readReplayFile(path, problem);
  if (!replay) std::cerr << "hexlume: replay \"" << path << "\" refused: " << problem << "\n";
  if (replay && replay->gameVersion != HEXLUME_VERSION)
    std::cerr << "hexlume: replay \"" << path << "\" was recorded by hexlume " << replay->gameVersion
              << "; this is " << HEXLUME_VERSION << ", which may play it otherwise\n";
  return replay;
}

// Builds the JSON by hand and escapes nothing, so a mode name must not contain quotes or
// backslashes.
std::string resultLine(hexlume::GameMode mode, const hexlume::GameResult& r) {
  return std::string("{\"mode\":\"") + hexlume::modeName(mode) + "\",\"score\":" + std::to_string(r.score) +
         ",\"level\":" + std::to_string(r.level) + ",\"frames\":" + std::to_string(r.frames) + "}";
}

// As fast as frames go; the game's own console lines are left out, so that the result is the
// one line on standard output.
int runHeadlessReplay(const Options& o) {
  // Exit statuses here: 2 for a refused replay, 3 when the game came to another result, 0 when it
  // was reproduced.
  auto replay = loadReplay(o.replay);
  if (!replay) return 2;
  platform::headless::HeadlessOptions ho;
  ho.profile = replay->device;
  ho.renderPixelsPerUnit = replay->renderPixelsPerUnit;  // the records it makes go to a folder of its own
  std::ostringstream gameConsole;
  // Points std::cout at a local buffer and keeps the old one. That has to be put back before this
  // function returns, or std::cout would be left with a pointer to a buffer that is gone.
  std::streambuf* console = std::cout.rdbuf(gameConsole.rdbuf());
  std::optional<hexlume::GameResult> played;
  bool reproduced = false;
  {
    // The inner block ends the game and its platform while std::cout is still diverted, so lines
    // written during their shutdown are caught too. The result is therefore copied out before the
    // closing brace.
    platform::headless::HeadlessPlatform app(ho);
    hexlume::ReplayPlayback playback(app.platform(), *replay);
    playback.runToEnd();
    played = playback.result();
    reproduced = playback.reproduced();
  }
  std::cout.rdbuf(console);
  if (!reproduced) {
    std::cerr << "hexlume: the replay did not come to its recorded result: recorded "
              << resultLine(replay->mode, replay->result) << ", played "
              << (played ? resultLine(replay->mode, *played) : std::string("no end")) << "\n";
    return 3;
  }
  std::cout << resultLine(replay->mode, *played) << std::endl;
  return 0;
}

int runWindowReplay(const Options& o) {
  auto replay = loadReplay(o.replay);
  if (!replay) return 2;
  platform::sdl::SdlOptions so;
  so.profile = replay->device;
  so.renderPixelsPerUnit = replay->renderPixelsPerUnit;
  // What the replayed game writes (its table entry, the tile counter) goes to a folder of its
  // own, never to the player's records.
  platform::TemporaryFolder documents("hexlume-replay");
  // documents is declared before app and so destroyed after it: the folder is still there while
  // the app shuts down.
  so.documentsDir = documents.path().string();
  so.fullscreen = o.fullscreen;
  so.windowWidth = o.windowWidth;
  so.windowHeight = o.windowHeight;
  so.launchColour = hexlume::kBackgroundColour;
  so.watchOnly = true;
  platform::sdl::SdlApp app(so);
  if (!app.ok()) return 1;
  hexlume::ReplayWatcher watcher(app.platform(), *replay);
  app.setFrameDriver([&watcher](double ms) { watcher.advanceTo(ms); });
  // Escape ends the watching, P or Space pauses it; the game hears nothing of the window.
  app.setKeyWatcher([&](int scancode) {
    if (scancode == platform::scancode::escape || scancode == platform::scancode::acBack) app.requestQuit();
    if (scancode == platform::scancode::letter('p') || scancode == platform::scancode::space) watcher.togglePause();
  });
  return app.run();
}

int runWindow(const Options& o) {
  platform::sdl::SdlOptions so;
  so.device = o.device;
  so.seed = o.seeded ? o.seed : static_cast<unsigned>(std::time(nullptr));
  so.documentsDir = o.documents;
  so.fullscreen = o.fullscreen;
  so.windowWidth = o.windowWidth;
  so.windowHeight = o.windowHeight;
  so.launchColour = hexlume::kBackgroundColour;
  so.serviceAddress = o.service;
  so.makeGameService = onlineService;
  platform::sdl::SdlApp app(so);
  if (!app.ok()) return 1;
  hexlume::App game(app.platform());
  const int status = app.run();  // a second copy shows its alert until the player closes it
  return game.isSecondCopy() ? 1 : status;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  std::string problem;
  // Parsing comes before the answer to --help, so a bad option beside --help is still an error
  // with status 2.
  if (!parse(argc, argv, o, problem)) return usage(problem);
  if (o.help) {
    std::cout << kHelp;
    return 0;
  }
  if (o.version) {
    std::cout << "hexlume " << HEXLUME_VERSION << "\n";
    return 0;
  }
  // A headless run may sit in a read of its script, so a signal has to make that call fail or the
  // run would wait on; with a window, interrupted calls are resumed.
  platform::catchEndingSignals(o.headless ? platform::InterruptedCalls::fail : platform::InterruptedCalls::restart);
  const int status = !o.replay.empty() ? (o.headless ? runHeadlessReplay(o) : runWindowReplay(o))
                     : o.headless      ? runHeadless(o)
                                       : runWindow(o);
  // Everything is saved and cleaned up by now (the temporary documents folder too).
  if (int signal = platform::caughtEndingSignal()) platform::endBySignal(signal);
  return status;
}
