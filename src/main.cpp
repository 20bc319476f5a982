// hexlume [--device NAME] [--seed N] [--documents DIR]
// hexlume --headless [--device NAME] [--seed N] [--documents DIR] [--login ALIAS] [--other-audio]
//         [--trace FILE] --script FILE|-
#include <ctime>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "app/App.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/ScriptRunner.h"
#include "platform/sdl/SdlApp.h"

namespace {

struct Options {
  bool headless = false;
  std::string device, documents, script, trace;
  std::optional<std::string> login;
  bool otherAudio = false;
  unsigned seed = 0;
  bool seeded = false;
};

int usage(const std::string& problem) {
  std::cerr << "hexlume: " << problem << "\n"
            << "usage: hexlume [--device NAME] [--seed N] [--documents DIR]\n"
            << "       hexlume --headless [--device NAME] [--seed N] [--documents DIR] [--login ALIAS]\n"
            << "               [--other-audio] [--trace FILE] --script FILE|-\n";
  return 2;
}

bool parse(int argc, char** argv, Options& o, std::string& problem) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        problem = a + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--device") {
      if (!value(o.device)) return false;
    } else if (a == "--documents") {
      if (!value(o.documents)) return false;
    } else if (a == "--script") {
      if (!value(o.script)) return false;
    } else if (a == "--trace") {
      if (!value(o.trace)) return false;
    } else if (a == "--login") {
      if (!value(v)) return false;
      o.login = v;
    } else if (a == "--other-audio") {
      o.otherAudio = true;
    } else if (a == "--seed") {
      if (!value(v)) return false;
      try {
        std::size_t used = 0;
        unsigned long n = std::stoul(v, &used);
        if (used != v.size()) throw std::invalid_argument(v);
        o.seed = static_cast<unsigned>(n);
        o.seeded = true;
      } catch (const std::exception&) {
        problem = "--seed needs a whole number, not \"" + v + "\"";
        return false;
      }
    } else {
      problem = "unknown option \"" + a + "\"";
      return false;
    }
  }
  if (!o.headless && (!o.script.empty() || !o.trace.empty() || o.login || o.otherAudio)) {
    problem = "--script, --trace, --login and --other-audio work only with --headless";
    return false;
  }
  if (o.headless && o.script.empty()) {
    problem = "--headless needs --script FILE (or - for standard input)";
    return false;
  }
  return true;
}

int runHeadless(const Options& o) {
  platform::headless::HeadlessOptions ho;
  ho.device = o.device.empty() ? "ipad" : o.device;
  ho.seed = o.seeded ? o.seed : 1;
  ho.documentsDir = o.documents;
  ho.login = o.login;
  ho.otherAudio = o.otherAudio;
  platform::headless::HeadlessPlatform app(ho);
  std::ofstream trace;
  if (!o.trace.empty()) {
    trace.open(o.trace, std::ios::binary);
    if (!trace) {
      std::cerr << "hexlume: cannot write trace \"" << o.trace << "\"\n";
      return 2;
    }
    app.setTrace([&trace](const std::string& line) { trace << line << "\n" << std::flush; });
  }
  app.platform().queueSystem(platform::SystemEvent::applicationStart);
  hexlume::App game(app.platform());
  platform::headless::ScriptRunner runner(app, std::cout, std::cerr);
  if (o.script == "-") return runner.run(std::cin);
  std::ifstream in(o.script);
  if (!in) {
    std::cerr << "hexlume: cannot read script \"" << o.script << "\"\n";
    return 2;
  }
  return runner.run(in);
}

int runWindow(const Options& o) {
  platform::sdl::SdlOptions so;
  so.device = o.device;
  so.seed = o.seeded ? o.seed : static_cast<unsigned>(std::time(nullptr));
  so.documentsDir = o.documents;
  platform::sdl::SdlApp app(so);
  if (!app.ok()) return 1;
  hexlume::App game(app.platform());
  return app.run();
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  std::string problem;
  if (!parse(argc, argv, o, problem)) return usage(problem);
  return o.headless ? runHeadless(o) : runWindow(o);
}
