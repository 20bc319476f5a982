#!/usr/bin/env python3
"""The browser build's figures, in headless Chromium (software WebGL), on 127.0.0.1:

- bytes sent on the first load of a phone-sized page, served plain, gzip-compressed and with
  Brotli where the browser accepts it (gzip otherwise), against the goal for a phone's first
  load, with the encodings the browser received; the wasm compressed against an empty SDL2 page built with
  the same toolchain (EMPTY_PAGE_WASM);
- time from navigation to the first frame of the main menu;
- CPU of the whole browser (every process: page, GPU, compositor, audio, each part printed
  apart as well) while the main menu waits for the player, against the native window's idle menu (NATIVE_IDLE_MS over SPAN_S
  seconds, as bench/run.sh measured it), beside the browser's floor for a page whose audio runs;
- a Classic level in play, against the native build on the same machine (bench_play under a
  virtual display of its own), 1024 x 768 pixels on both sides: the game's frame read back, and
  the frame as the player gets it, CPU per frame at 60 frames a second of everything that makes
  the picture (every browser process; the game's process and the X server).

    web_bench.py SITE_DIR [NATIVE_BENCH_PLAY [EMPTY_PAGE_WASM [NATIVE_IDLE_MS SPAN_S]]]
"""
import gzip
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "web"))
import browser_test as bt  # noqa: E402  the same browser, server and page as the test

FRAMES = 600
FIRST_LOAD_GOAL_MB = 1.8
# The same 1024 x 768 pixels as the native window of the "ipad" profile.
TABLET_1X = {"width": 1024, "height": 768, "deviceScaleFactor": 1, "mobile": True}


def open_logging_browser(profile):
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service

    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium")
    for flag in ("--headless=new", "--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--no-first-run", "--disable-dev-shm-usage", f"--user-data-dir={profile}"):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
    driver = webdriver.Chrome(options=options, service=Service(shutil.which("chromedriver")))
    driver.set_script_timeout(120)
    return driver


def first_load(site, serve_options):
    """Bytes on the wire for a first visit, the time to the main menu's first frame and the
    encodings the responses came in."""
    server = subprocess.Popen([sys.executable, bt.SERVE, site, "--port", "0"] + serve_options,
                              stdout=subprocess.PIPE, text=True)
    url = server.stdout.readline().rsplit(" at ", 1)[1].strip()
    try:
        with tempfile.TemporaryDirectory(prefix="hexlume-bench-") as profile:
            driver = open_logging_browser(profile)
            try:
                driver.execute_cdp_cmd("Network.enable", {})
                page = bt.Page(driver, url, bt.PHONE)
                # Checked on every animation frame in the page itself, so the moment is exact
                # to the frame: the first frame whose scene is the main menu.
                menu_ms = driver.execute_async_script("""
                    const done = arguments[arguments.length - 1];
                    const check = () => {
                      if (typeof Module !== 'undefined' && Module.calledRun &&
                          /"scene":\s*"mainmenu"/.test(UTF8ToString(Module._hexlume_dump())))
                        return done(performance.now());
                      requestAnimationFrame(check);
                    };
                    check();""")
                bt.reach_main_menu(page)
                time.sleep(2)  # the service worker fetches its copy now; it is not the first load
                # Bytes on the wire for each response: what the network stack counted, or the
                # body's Content-Length where that is more. A body that WebAssembly compiles as
                # it streams in is often counted as its headers alone.
                sizes = {}
                encodings = set()
                for entry in driver.get_log("performance"):
                    message = json.loads(entry["message"])["message"]
                    method, params = message["method"], message["params"]
                    if method == "Network.responseReceived":
                        response = params["response"]
                        if response["url"].startswith(url):  # not the browser's own pages
                            headers = {k.lower(): v for k, v in response.get("headers", {}).items()}
                            length = headers.get("content-length", "0")
                            if not response.get("fromServiceWorker"):
                                encodings.add(headers.get("content-encoding", "none"))
                            entry = sizes.setdefault(params["requestId"],
                                                     [response["url"], 0, bool(response.get("fromServiceWorker"))])
                            entry[1] = max(entry[1], int(length) if str(length).isdigit() else 0)
                    elif method == "Network.loadingFinished" and params["requestId"] in sizes:
                        entry = sizes[params["requestId"]]
                        entry[1] = max(entry[1], int(params["encodedDataLength"]))
                return menu_ms, over_the_network(sizes), encodings
            finally:
                driver.quit()
    finally:
        server.terminate()
        server.wait()


def over_the_network(sizes):
    """{url: (url, bytes)} of what crossed the network. A file asked for twice on one load is
    one download: the service worker hands the page's packages over again from the copies the
    page fetched (it keeps them for offline play), and its own requests show in the page's log
    with the decoded length. The smallest length seen is the one on the wire."""
    once = {}
    for url, size, _ in sizes.values():
        once[url] = (url, min(size, once[url][1]) if url in once else size)
    return once


def process_tree(root):
    """root and every process below it."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    ppid = int(f.read().rsplit(")", 1)[1].split()[1])
            except OSError:
                continue
            children.setdefault(ppid, []).append(int(entry))
    tree, todo = [], [root]
    while todo:
        pid = todo.pop()
        tree.append(pid)
        todo.extend(children.get(pid, []))
    return tree


def cpu_ns(pids):
    """Nanoseconds on a CPU of every thread of these processes, from their schedstat."""
    total = 0
    for pid in pids:
        try:
            for task in os.listdir(f"/proc/{pid}/task"):
                with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                    total += int(f.read().split()[0])
        except OSError:
            pass  # a process that ended on the way
    return total


def process_part(pid):
    """Which part of the browser a process is: the page (its renderer: scripts, wasm, Web Audio's
    mixing), the GPU process (WebGL and the compositor, SwiftShader here), the audio service, or
    the rest (the browser process itself, its network and storage services). Chromium rewrites its command line into one
    string, so the flags are looked for in its words."""
    try:
        with open(f"/proc/{pid}/cmdline") as f:
            words = f.read().replace("\0", " ").split()
    except OSError:
        return "rest"
    if "--type=renderer" in words:
        return "page"
    if "--type=gpu-process" in words:
        return "GPU"
    if any(w.startswith("--utility-sub-type=audio.") for w in words):
        return "audio"
    return "rest"


PARTS = ("page", "GPU", "audio", "gamepads", "rest")


def cpu_ns_by_part(pids):
    """cpu_ns of the processes, by part; the browser's thread that polls the gamepads for a page
    that listens for them is a part of its own."""
    parts = dict.fromkeys(PARTS, 0)
    for pid in pids:
        part = process_part(pid)
        try:
            for task in os.listdir(f"/proc/{pid}/task"):
                with open(f"/proc/{pid}/task/{task}/comm") as f:
                    polling = f.read().startswith("Gamepad polling")
                with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                    parts["gamepads" if polling else part] += int(f.read().split()[0])
        except OSError:
            pass  # a process or thread that ended on the way
    return parts


def split_text(before, after, scale):
    """"page 1.2, GPU 3.4, audio 0.5, rest 0.7": milliseconds between two cpu_ns_by_part."""
    return ", ".join(f"{part} {(after[part] - before[part]) / 1e6 / scale:.{1 if scale == 1 else 3}f}" for part in PARTS)


def browser_cpu_ms(driver, span):
    """CPU milliseconds the whole browser spends over span seconds, and the same split by part;
    its processes are the children of the driver's."""
    pids = process_tree(driver.service.process.pid)
    before = cpu_ns_by_part(pids)
    time.sleep(span)
    after = cpu_ns_by_part(pids)
    return sum(after.values()) / 1e6 - sum(before.values()) / 1e6, split_text(before, after, 1)


def web_idle_cpu(site, span):
    """The main menu at rest in a tablet-sized page, left alone for span seconds."""
    server = bt.Server(site)
    try:
        with tempfile.TemporaryDirectory(prefix="hexlume-bench-") as profile:
            driver = bt.open_browser(profile)
            try:
                page = bt.Page(driver, server.url, TABLET_1X)
                bt.reach_main_menu(page)
                bt.menu_at_rest(page)
                time.sleep(3)  # the title's last fades and the first service answers
                return browser_cpu_ms(driver, span)
            finally:
                driver.quit()
    finally:
        server.close()


def frame_report(driver):
    return json.loads(driver.execute_script("return UTF8ToString(Module._hexlume_frame_report());"))


# Nothing but an endless silent buffer through Web Audio, as the idle menu plays its music: what
# the browser itself spends to keep a page's audio running, which no page can go under.
AUDIO_ONLY_PAGE = ("data:text/html,<script>const a = new AudioContext(), s = a.createBufferSource();"
                   "s.buffer = a.createBuffer(2, 44100, 44100); s.loop = true; s.connect(a.destination); s.start();"
                   "</script>")


def audio_only_cpu(span):
    with tempfile.TemporaryDirectory(prefix="hexlume-bench-") as profile:
        driver = bt.open_browser(profile)
        try:
            driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", TABLET_1X)
            driver.get(AUDIO_ONLY_PAGE)
            time.sleep(3)
            return browser_cpu_ms(driver, span)
        finally:
            driver.quit()


def web_frame_time(site):
    """The game's own frame, read back (ms), and the CPU of the whole browser (every process:
    page, GPU, compositor, audio) per frame the page runs at the display's 60 Hz (ms): the frame
    as the player pays for it."""
    server = bt.Server(site)
    try:
        with tempfile.TemporaryDirectory(prefix="hexlume-bench-") as profile:
            driver = bt.open_browser(profile)
            try:
                page = bt.Page(driver, server.url, TABLET_1X)
                bt.start_classic(page)
                bt.start_level(page)
                time.sleep(1)  # as bench_play: a second into the level
                driver.execute_script(f"Module._hexlume_measure_frames({FRAMES});")
                deadline = time.monotonic() + 120
                while frame_report(driver)["pending"] > 0:
                    if time.monotonic() > deadline:
                        raise RuntimeError("the page did not finish measuring")
                    time.sleep(0.5)
                report = frame_report(driver)
                pids = process_tree(driver.service.process.pid)
                cpu, first = cpu_ns_by_part(pids), frame_report(driver)["framesRun"]
                deadline = time.monotonic() + 120
                while (last := frame_report(driver)["framesRun"]) < first + FRAMES:
                    if time.monotonic() > deadline:
                        raise RuntimeError("the page stopped running frames in play")
                    time.sleep(0.05)
                after = cpu_ns_by_part(pids)
                frames = last - first
                return (report["meanMs"], (sum(after.values()) - sum(cpu.values())) / 1e6 / frames,
                        split_text(cpu, after, frames))
            finally:
                driver.quit()
    finally:
        server.close()


def gzipped_mb(path):
    with open(path, "rb") as f:
        return len(gzip.compress(f.read(), 6)) / 1e6


def native_frame_time(bench_play):
    """bench_play's frame read back (ms), and its CPU per frame paced at 60 Hz (ms) with the
    display server's share of those frames: the X server an own Xvfb, so that its CPU is the
    game's alone."""
    xvfb = None
    env = dict(os.environ)
    if shutil.which("Xvfb"):
        display = f":{100 + os.getpid() % 800}"
        xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        env["DISPLAY"] = display
        time.sleep(1)  # the server takes its first clients within a second
    try:
        run = subprocess.Popen([bench_play, "--device", "ipad", "--frames", str(FRAMES)], stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, text=True, env=env)
        read_back = paced = server_ms = None
        server_cpu = 0
        for line in run.stdout:
            if line.startswith("native play:"):
                read_back = float(line.split(":")[1].split("ms")[0])
            elif line.startswith("bench_play: paced frames start"):
                server_cpu = cpu_ns([xvfb.pid]) if xvfb else 0
            elif line.startswith("native play at 60 Hz:"):
                server_ms = ((cpu_ns([xvfb.pid]) if xvfb else 0) - server_cpu) / 1e6 / FRAMES
                paced = float(line.split("CPU")[1].split("ms")[0])
        run.wait(timeout=600)
        if read_back is None or paced is None:
            raise RuntimeError("bench_play printed no result")
        return read_back, paced, server_ms
    finally:
        if xvfb:
            xvfb.terminate()
            xvfb.wait()


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    bt.prerequisites()
    site = sys.argv[1]
    totals = {}
    for name, options in (("plain", []), ("gzip", ["--gzip"]), ("brotli", ["--brotli"])):
        menu_ms, sizes, encodings = first_load(site, options)
        total = sum(size for _, size in sizes.values())
        print(f"first load ({name}): {total / 1e6:.2f} MB in {len(sizes)} responses "
              f"(encodings received: {', '.join(sorted(encodings))}), "
              f"main menu's first frame {menu_ms / 1000:.2f} s after navigation")
        for url, size in sorted(sizes.values(), key=lambda s: -s[1])[:5]:
            print(f"    {size / 1e6:6.2f} MB  {url.split('?')[0].rsplit('/', 1)[-1] or '(page)'}")
        totals[name] = total
    print(f"first load on a phone, compressed, vs the goal of {FIRST_LOAD_GOAL_MB} MB (goal <= 1): "
          f"{totals['gzip'] / 1e6 / FIRST_LOAD_GOAL_MB:.3f}")
    print(f"first load on a phone, Brotli where the host offers it, vs the goal of {FIRST_LOAD_GOAL_MB} MB "
          f"(goal <= 1): {totals['brotli'] / 1e6 / FIRST_LOAD_GOAL_MB:.3f}")
    if len(sys.argv) > 3:
        game_wasm, empty_wasm = gzipped_mb(os.path.join(site, "hexlume.wasm")), gzipped_mb(sys.argv[3])
        print(f"wasm gzip: the game {game_wasm:.2f} MB, an empty SDL2 page {empty_wasm:.2f} MB")
        print(f"wasm, compressed, vs an empty SDL2 page of the same toolchain (goal <= 3.5): {game_wasm / empty_wasm:.3f}")
    if len(sys.argv) > 5:
        native_idle, span = float(sys.argv[4]), float(sys.argv[5])
        web_idle, idle_split = web_idle_cpu(site, span)
        print(f"CPU over {span:g} s of the idle main menu: the browser (all its processes) {web_idle:.1f} ms, "
              f"the native window {native_idle:.1f} ms")
        print(f"    the browser's idle menu by part, ms: {idle_split}")
        audio_floor, audio_split = audio_only_cpu(span)
        print(f"CPU over {span:g} s of a page that only plays a silent loop through Web Audio (the browser's "
              f"own floor while the menu's music plays): {audio_floor:.1f} ms")
        print(f"    the silent loop's page by part, ms: {audio_split}")
        print(f"browser idle menu vs native idle menu (goal <= 2): {web_idle / max(native_idle, 0.1):.3f}")
    web, web_cpu, play_split = web_frame_time(site)
    print(f"browser play: {web:.3f} ms/frame over {FRAMES} frames (1024 x 768 px, the game's frame read back)")
    print(f"browser play at the display's 60 Hz: CPU {web_cpu:.3f} ms/frame (every process of the browser)")
    print(f"    by part, ms/frame: {play_split}")
    if len(sys.argv) > 2:
        native, paced, server = native_frame_time(sys.argv[2])
        print(f"native play: {native:.3f} ms/frame (1024 x 768 px, the game's frame read back); "
              f"browser / native = {web / native:.2f}")
        print(f"native play at 60 Hz: CPU {paced + server:.3f} ms/frame (the game's process {paced:.3f}, "
              f"the X server {server:.3f})")
        print(f"browser frame as the player gets it vs native frame, Classic (goal <= 4): {web_cpu / (paced + server):.3f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
