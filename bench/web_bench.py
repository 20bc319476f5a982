#!/usr/bin/env python3
"""The browser build's figures, in headless Chromium (software WebGL), on 127.0.0.1:

- bytes sent on the first load of a phone-sized page, served plain and gzip-compressed;
- time from navigation to the first frame of the main menu;
- frame time of a Classic level in play, against the native build on the same machine
  (bench_play under a virtual display), as a ratio.

    web_bench.py SITE_DIR [NATIVE_BENCH_PLAY]
"""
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


def first_load(site, gzip):
    """Bytes on the wire for a first visit, and the time to the main menu's first frame."""
    server = subprocess.Popen([sys.executable, bt.SERVE, site, "--port", "0"] + (["--gzip"] if gzip else []),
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
                for entry in driver.get_log("performance"):
                    message = json.loads(entry["message"])["message"]
                    method, params = message["method"], message["params"]
                    if method == "Network.responseReceived":
                        response = params["response"]
                        if response["url"].startswith(url):  # not the browser's own pages
                            length = next((v for k, v in response.get("headers", {}).items()
                                           if k.lower() == "content-length"), "0")
                            entry = sizes.setdefault(params["requestId"], [response["url"], 0])
                            entry[1] = max(entry[1], int(length) if str(length).isdigit() else 0)
                    elif method == "Network.loadingFinished" and params["requestId"] in sizes:
                        entry = sizes[params["requestId"]]
                        entry[1] = max(entry[1], int(params["encodedDataLength"]))
                return menu_ms, sizes
            finally:
                driver.quit()
    finally:
        server.terminate()
        server.wait()


def web_frame_time(site):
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
                while time.monotonic() < deadline:
                    report = json.loads(driver.execute_script("return UTF8ToString(Module._hexlume_frame_report());"))
                    if report["pending"] == 0:
                        return report["meanMs"]
                    time.sleep(0.5)
                raise RuntimeError("the page did not finish measuring")
            finally:
                driver.quit()
    finally:
        server.close()


def native_frame_time(bench_play):
    command = [bench_play, "--device", "ipad", "--frames", str(FRAMES)]
    if not os.environ.get("DISPLAY"):
        command = ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24"] + command
    out = subprocess.run(command, capture_output=True, text=True, timeout=600).stdout
    line = next((l for l in out.splitlines() if l.startswith("native play:")), None)
    if not line:
        raise RuntimeError("bench_play printed no result:\n" + out)
    return float(line.split(":")[1].split("ms")[0])


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    bt.prerequisites()
    site = sys.argv[1]
    for gzip in (False, True):
        menu_ms, sizes = first_load(site, gzip)
        total = sum(size for _, size in sizes.values())
        print(f"first load ({'gzip' if gzip else 'plain'}): {total / 1e6:.2f} MB in {len(sizes)} responses, "
              f"main menu's first frame {menu_ms / 1000:.2f} s after navigation")
        for url, size in sorted(sizes.values(), key=lambda s: -s[1])[:5]:
            print(f"    {size / 1e6:6.2f} MB  {url.rsplit('/', 1)[-1] or '(page)'}")
    web = web_frame_time(site)
    print(f"browser play: {web:.3f} ms/frame over {FRAMES} frames (1024 x 768 px)")
    if len(sys.argv) > 2:
        native = native_frame_time(sys.argv[2])
        print(f"native play: {native:.3f} ms/frame; browser / native = {web / native:.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
