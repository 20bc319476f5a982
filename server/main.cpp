// hexlume-server [--listen HOST:PORT] [--db DATABASE] [--web DIR] ...
// hexlume-server admin [--db DATABASE] COMMAND...
#include <csignal>
#include <cstdio>
#include <iostream>
#include <streambuf>
#include <thread>

#include "AdminCommand.h"
#include "ApiServer.h"
#include "ReplayVerifier.h"
#include "VerificationWorkers.h"
#include "ServerOptions.h"

using namespace hexlume::server;

namespace {

ApiServer* runningServer = nullptr;
// Two games played at once at some 1500 times real time keep up with far more scores than a
// board gets; a score beyond a full queue stays unverified rather than wait.
constexpr int kVerifierThreads = 2;
constexpr std::size_t kVerificationQueue = 256;

void stopOnSignal(int) {
  // httplib's stop() only flips a flag and shuts the listening socket down.
  if (runningServer) runningServer->stop();
}

int serve(const ServerOptions& o, Storage& storage) {
  ApiSettings settings;
  settings.playerRequestsPerMinute = o.playerRequestsPerMinute;
  settings.addressRequestsPerMinute = o.addressRequestsPerMinute;
  settings.threads = o.threads;
  settings.webDir = o.webDir;
  settings.trustProxy = o.trustProxy;
  // Scores that come with a replay are checked by playing it, on threads beside the answers.
  // The game talks on its console as it plays; here nobody reads it.
  // The console gets its own buffer back before serve() returns: at exit the standard streams
  // flush through whatever buffer they hold, and this one is gone by then.
  struct : std::streambuf {
    int overflow(int c) override { return c; }
  } quiet;
  struct ConsoleRestore {
    std::streambuf* saved;
    ~ConsoleRestore() { std::cout.rdbuf(saved); }
  } restore{std::cout.rdbuf(&quiet)};
  ReplayVerifier verifier;
  VerificationWorkers verification(storage, verifier, kVerifierThreads, kVerificationQueue);
  verification.resumeUnfinished();
  ApiServer server(storage, &verification, settings);
  int port = server.bind(o.host, o.port);
  if (port < 0) {
    std::cerr << "hexlume-server: cannot listen on " << o.host << ":" << o.port << "\n";
    return 1;
  }
  // The one line a script (and the tests) wait for before they send anything.
  std::printf("hexlume-server listening on %s:%d\n", o.host.c_str(), port);
  std::fflush(stdout);
  runningServer = &server;
  std::signal(SIGINT, stopOnSignal);
  std::signal(SIGTERM, stopOnSignal);
  bool ok = server.run();
  runningServer = nullptr;
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string problem;
  auto options = ServerOptions::parse(std::vector<std::string>(argv + 1, argv + argc), problem);
  if (!options) {
    std::cerr << "hexlume-server: " << problem << " (hexlume-server --help lists the options)\n";
    return 2;
  }
  if (options->mode == ServerOptions::Mode::help) {
    std::cout << kServerHelp;
    return 0;
  }
  if (options->mode == ServerOptions::Mode::version) {
    std::cout << "hexlume-server " << HEXLUME_VERSION << "\n";
    return 0;
  }
  try {
    // One connection per answering thread and per checking thread, so that the checks' verdicts
    // never make an answer wait for a connection.
    ConnectionPool pool(options->database, static_cast<std::size_t>(options->threads + kVerifierThreads));
    Storage storage(pool);
    if (options->mode == ServerOptions::Mode::admin) return runAdminCommand(storage, options->adminCommand, std::cout, std::cerr);
    return serve(*options, storage);
  } catch (const std::exception& e) {
    std::cerr << "hexlume-server: " << e.what() << "\n";
    return 1;
  }
}
