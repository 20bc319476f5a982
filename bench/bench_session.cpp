// The worst frames of the first 30 s of a session in the real window: the logo, the main menu,
// the mode list and then each mode's first moments of play (Classic, Arcade, Versus), each a
// fresh start of the game. What is timed is the game's side of each frame: its logic, building
// the triangles and handing them over (texture uploads included), not the renderer's pixels
// nor the present. The game's clock moves 1/60 s a frame whatever the frame costs, so every
// run plays the same session. Needs a display (Xvfb will do).
// Classic and Arcade are then played again with a game service on loopback that takes 500 ms
// over every answer: the worst frame must not change, since no request waits on the frame.
//   bench_session
#include <SDL.h>
#include <httplib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "GameStart.h"
#include "app/App.h"
#include "platform/sdl/SdlApp.h"
#include "platform/OnlineGameService.h"
#include "platform/net/CurlHttpClient.h"
#include "platform/sdl/SdlGraphics.h"

namespace {

namespace fs = std::filesystem;
constexpr double kFrameMs = 1000.0 / 60;

double threadCpuMs() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The game thread's own time is the work; on a busy machine the wall clock also counts the
// moments the thread waited for a core, so it is shown beside it.
struct Frame {
  double at, cpuMs, wallMs;
};

struct Session {
  platform::sdl::SdlApp& app;
  double now = 0;
  std::vector<Frame> frames;
  std::map<long, std::function<void()>> script;   // by frame number

  void frame() {
    platform::Platform& p = app.platform();
    SDL_Renderer* r = app.renderer();
    int w, h;
    SDL_GetRendererOutputSize(r, &w, &h);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    auto start = std::chrono::steady_clock::now();
    double cpuStart = threadCpuMs();
    p.runFrame(now);
    bool changed = p.prepareFrame(app.graphics(), w, h);
    if (changed) {
      SDL_RenderClear(r);
      p.drawPreparedFrame(app.graphics());
    }
    frames.push_back({now, threadCpuMs() - cpuStart,
                      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count()});
    if (changed) SDL_RenderPresent(r);
  }
  void at(double ms, std::function<void()> action) { script[static_cast<long>(ms / kFrameMs)] = std::move(action); }
  void tapAt(double ms, double x, double y) {
    platform::Platform& p = app.platform();
    at(ms, [&p, x, y] { p.queueTouch(platform::TouchPhase::began, 0, x, y); });
    at(ms + 50, [&p, x, y] { p.queueTouch(platform::TouchPhase::ended, 0, x, y); });
  }
  void play(double untilMs) {
    for (long f = 0; now < untilMs; ++f, now += kFrameMs) {
      if (auto it = script.find(f); it != script.end()) it->second();
      frame();
    }
  }
};

// A game service on loopback that answers every request as the real one would, 500 ms late.
class SlowService {
 public:
  static constexpr auto kDelay = std::chrono::milliseconds(500);
  SlowService() {
    auto late = [](const char* body, int status) {
      return [body, status](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(kDelay);
        res.status = status;
        res.set_content(body, "application/json");
      };
    };
    server_.Post("/v1/players", late(R"({"playerId":"0123456789abcdef","token":")"
                                     "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
                                     R"(","alias":"PLAYER"})", 201));
    server_.Get("/v1/players/me", late(R"({"playerId":"0123456789abcdef","alias":"PLAYER"})", 200));
    server_.Post("/v1/scores", late(R"({"scoreId":1,"duplicate":false,"verified":false})", 201));
    server_.Post("/v1/achievements", late(R"({"id":"x","percent":100})", 200));
    server_.Put("/v1/players/me/alias", late(R"({"alias":"PLAYER"})", 200));
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~SlowService() {
    server_.stop();
    thread_.join();
  }
  std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

// Logo, menu, the mode list, one mode, and taps over its board until 30 s; with a service
// address, against that game service.
std::vector<Frame> run(int mode, const fs::path& documents, const std::string& service = {}) {
  std::streambuf* console = std::cout.rdbuf(nullptr);  // the game's console lines
  platform::sdl::SdlOptions options = bench::measuredWindow(documents);
  options.serviceAddress = service;
  options.makeGameService = [](const std::string& address, const std::string& folder) {
    return std::make_unique<platform::OnlineGameService>(address, folder,
                                                         std::make_unique<platform::net::CurlHttpClient>(address));
  };
  platform::sdl::SdlApp app(options);
  std::cout.rdbuf(console);
  if (!app.ok()) return {};
  std::cout.rdbuf(nullptr);
  app.platform().queueSystem(platform::SystemEvent::applicationStart);
  hexlume::App game(app.platform());
  Session s{app, 0, {}, {}};
  s.tapAt(6500, 512, 268);                  // P L A Y
  s.tapAt(9000, 512, 254 + 90.0 * mode);    // C L A S S I C, A R C A D E or V E R S U S
  if (mode == 2) {
    s.tapAt(12000, 280, 384);  // both players are ready
    s.tapAt(12200, 740, 384);
  } else {
    s.tapAt(11500, 512, 464);  // the tap that starts the level
  }
  // Taps over the board, as a player hunting for tiles would.
  for (int i = 0; i < 40; ++i) s.tapAt(13000 + i * 400.0, 180 + (i * 137) % 660, 200 + (i * 89) % 380);
  s.play(30000);
  std::cout.rdbuf(console);
  return s.frames;
}

struct Worst {
  Frame byCpu;
  Frame byWall;
};

// One line for the session; its costliest frame.
Worst report(const std::string& what, const std::vector<Frame>& frames) {
  auto byCpu = frames, byWall = frames;
  std::sort(byCpu.begin(), byCpu.end(), [](const Frame& a, const Frame& b) { return a.cpuMs > b.cpuMs; });
  std::sort(byWall.begin(), byWall.end(), [](const Frame& a, const Frame& b) { return a.wallMs > b.wallMs; });
  double total = 0;
  for (const auto& f : frames) total += f.cpuMs;
  std::printf("session into %s: %zu frames, mean %.3f ms of work; the costliest:", what.c_str(), frames.size(),
              total / double(frames.size()));
  for (std::size_t i = 0; i < 3; ++i) std::printf(" %.1f ms at %.2f s,", byCpu[i].cpuMs, byCpu[i].at / 1000);
  std::printf(" (the longest on the wall clock: %.1f ms at %.2f s)\n", byWall[0].wallMs, byWall[0].at / 1000);
  return {byCpu[0], byWall[0]};
}

}  // namespace

int main() {
  fs::path documents = fs::temp_directory_path() / ("hexlume-bench-session-" + std::to_string(getpid()));
  const char* names[3] = {"Classic", "Arcade", "Versus"};
  Frame worst{0, 0, 0};
  Worst alone[2];
  for (int mode = 0; mode < 3; ++mode) {
    fs::remove_all(documents);
    fs::create_directories(documents);
    auto frames = run(mode, documents);
    if (frames.empty()) return 1;
    Worst w = report(names[mode], frames);
    if (mode < 2) alone[mode] = w;
    if (w.byCpu.cpuMs > worst.cpuMs) worst = w.byCpu;
  }
  double worstRatio = 0;
  {
    SlowService service;
    for (int mode = 0; mode < 2; ++mode) {
      fs::remove_all(documents);
      fs::create_directories(documents);
      auto frames = run(mode, documents, service.address());
      if (frames.empty()) return 1;
      Worst w = report(std::string(names[mode]) + " with a service 500 ms late", frames);
      worstRatio = std::max(worstRatio, w.byCpu.cpuMs / alone[mode].byCpu.cpuMs);
    }
  }
  fs::remove_all(documents);
  std::printf("worst frame with a service 500 ms late against without one (goal: unchanged, ~1.0): %.3f\n",
              worstRatio);
  std::printf("worst frame of the sessions: %.1f ms of work at %.2f s; ratio to one 60 Hz frame (goal <= 1.0): %.3f\n",
              worst.cpuMs, worst.at / 1000, worst.cpuMs / (1000.0 / 60));
  return 0;
}
