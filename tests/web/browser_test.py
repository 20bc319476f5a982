#!/usr/bin/env python3
"""The browser build in a real browser: Debian's Chromium, headless, driven through
chromedriver, with software WebGL. It serves build/web on 127.0.0.1 and plays as a player on a
phone would: P L A Y and C L A S S I C with the mouse, then two fingers in one touch event on
two tiles of the target colour for a combo of two, then game over, a tap to continue (the score
enters the table), a reload, and the score is still in the table. It also takes screenshots of
the menu and of a level at a phone size and at a tablet size, hides the tab (the pause menu
shows) and reloads with the server gone (the service worker plays it offline).

    browser_test.py SITE_DIR SCREENSHOT_DIR

Exits 77 (skipped) when Emscripten, Chromium, chromedriver or Selenium is missing.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77
HERE = os.path.dirname(os.path.abspath(__file__))
SERVE = os.path.join(HERE, "..", "..", "web", "serve.py")
PHONE = {"width": 844, "height": 390, "deviceScaleFactor": 3, "mobile": True}
TABLET = {"width": 1024, "height": 768, "deviceScaleFactor": 2, "mobile": True}


def skip(reason):
    print(f"SKIPPED: {reason}")
    sys.exit(SKIP)


def prerequisites():
    if not shutil.which("emcc"):
        skip("Emscripten is not installed (apt-get install emscripten), so there is no browser build")
    for program, package in (("chromium", "chromium"), ("chromedriver", "chromium-driver")):
        if not shutil.which(program):
            skip(f"{program} is not installed (apt-get install {package})")
    try:
        import selenium  # noqa: F401
    except ImportError:
        skip(f"Selenium is not importable from {sys.executable} (apt-get install python3-selenium)")


class Server:
    def __init__(self, site):
        self.proc = subprocess.Popen([sys.executable, SERVE, site, "--port", "0"], stdout=subprocess.PIPE, text=True)
        line = self.proc.stdout.readline()
        if " at " not in line:
            raise RuntimeError(f"the server did not start: {line!r}")
        self.url = line.rsplit(" at ", 1)[1].strip()

    def close(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(timeout=10)


def open_browser(profile_dir):
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service

    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium")
    for flag in ("--headless=new", "--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--no-first-run", "--no-default-browser-check", "--disable-dev-shm-usage",
                 "--autoplay-policy=no-user-gesture-required", f"--user-data-dir={profile_dir}"):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium's sandbox refuses to run as root
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = webdriver.Chrome(options=options, service=Service(shutil.which("chromedriver")))
    driver.set_page_load_timeout(60)  # a page stuck in a loop fails the test instead of hanging it
    driver.set_script_timeout(30)
    return driver


class Page:
    """The game in one browser tab, seen through the page's dump of the display tree."""

    def __init__(self, driver, url, metrics):
        self.driver = driver
        # The page reads its size and touch screen once at start: emulate the device first.
        driver.get("about:blank")
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", metrics)
        driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        driver.get(url)

    def dump(self):
        text = self.driver.execute_script(
            "return (typeof Module !== 'undefined' && Module.calledRun)"
            " ? UTF8ToString(Module._hexlume_dump()) : null;")
        return json.loads(text) if text else None

    def view(self):
        return json.loads(self.driver.execute_script("return UTF8ToString(Module._hexlume_view());"))

    def wait_for(self, what, predicate, timeout=60):
        """Polls the dump until predicate(dump) gives something; the game runs in real time."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            d = self.dump()
            if d is not None:
                found = predicate(d)
                if found:
                    return found
            time.sleep(0.05)
        raise AssertionError(f"timed out waiting for {what}; the page said:\n" + self.console())

    def to_css(self, x, y):
        v = self.view()
        return v["originX"] + x * v["cssPerUnit"], v["originY"] + y * v["cssPerUnit"]

    def click(self, x, y):
        cx, cy = self.to_css(x, y)
        for kind in ("mousePressed", "mouseReleased"):
            self.driver.execute_cdp_cmd("Input.dispatchMouseEvent",
                                        {"type": kind, "x": cx, "y": cy, "button": "left", "clickCount": 1})

    def touch(self, points):
        """Every point a finger of one and the same touch event, then all fingers up together."""
        fingers = [dict(zip(("x", "y"), self.to_css(x, y)), id=i + 1) for i, (x, y) in enumerate(points)]
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": fingers})
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    def screenshot(self, path):
        self.driver.save_screenshot(path)
        print(f"screenshot: {path}")

    def console(self):
        try:
            return "\n".join(entry["message"] for entry in self.driver.get_log("browser"))
        except Exception as e:  # the log is a help for reading a failure, never the failure
            return f"(no console: {e})"


def shown_nodes(node, shown=True, out=None):
    out = [] if out is None else out
    here = shown and node.get("visible", True) and node.get("alpha", 1) > 0
    out.append((node, here))
    for child in node.get("children", []):
        shown_nodes(child, here, out)
    return out


def named(d, name, shown_only=True):
    return [n for n, on in shown_nodes(d["root"]) if n.get("name") == name and (on or not shown_only)]


def zone(d, name):
    """Touch zones are invisible (alpha 0) but hit-testable: any that is not hidden."""
    return [n for n, _ in shown_nodes(d["root"]) if n.get("name") == name and n.get("visible", True)]


def texts(d):
    return [n["text"] for n, on in shown_nodes(d["root"]) if on and n.get("type") == "text"]


def centre(node):
    x0, y0, x1, y1 = node["bounds"]
    return (x0 + x1) / 2, (y0 + y1) / 2


def live_tiles(d):
    return [n for n, on in shown_nodes(d["root"])
            if on and n.get("name", "").startswith("tile") and n.get("type") == "sprite"]


def is_combo_of_two(text):
    return text.startswith("C O M B O") and text.replace(" ", "").endswith("x2")


def press_until(page, what, press, reached, timeout=30):
    """Presses again while the press has not shown its effect (the menu may still be moving)."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        press()
        try:
            return page.wait_for(what, reached, timeout=2.5)
        except AssertionError:
            continue
    raise AssertionError(f"timed out waiting for {what}; the page said:\n" + page.console())


def reach_main_menu(page):
    return page.wait_for("the main menu with P L A Y",
                         lambda d: d["scene"] == "mainmenu" and "P L A Y" in texts(d) and zone(d, "playZone"))


def start_classic(page):
    reach_main_menu(page)
    press_until(page, "C L A S S I C", lambda: page.click(*centre(zone(page.dump(), "playZone")[-1])),
                lambda d: zone(d, "classicButtonZone") and "C L A S S I C" in texts(d))
    press_until(page, "the Classic scene", lambda: page.click(*centre(zone(page.dump(), "classicButtonZone")[-1])),
                lambda d: d["scene"] == "game" and named(d, "targetCube"))
    # The level waits for a touch in the middle before its tiles start changing colour.
    page.wait_for("the level's start", lambda d: any(t.startswith("L E V E L") for t in texts(d)))


def start_level(page):
    press_until(page, "the tiles in play", lambda: page.click(512, 464),
                lambda d: named(d, "levelFrame") and named(d, "levelFrame")[0].get("stroke") and len(live_tiles(d)) >= 2)


def play_a_combo(page):
    target = page.wait_for("the target colour", lambda d: named(d, "levelFrame")[0].get("stroke"))
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        d = page.dump()
        if any(is_combo_of_two(t) for t in texts(d)):
            return
        hits = [t for t in live_tiles(d) if t.get("tint") == target]
        if len(hits) >= 2:
            page.touch([centre(hits[0]), centre(hits[1])])
            try:
                page.wait_for("C O M B O  x 2", lambda dd: any(is_combo_of_two(t) for t in texts(dd)), timeout=0.6)
                return
            except AssertionError:
                continue  # the colours changed between the dump and the touch: try the next beat
        time.sleep(0.02)
    raise AssertionError("no combo of two from two fingers in one touch event; the page said:\n" + page.console())


def clear_the_level(page):
    """Taps every tile of the target colour at once, one finger each, until the level is cleared:
    the time left turns into points, enough for a place in the table."""
    target = named(page.dump(), "levelFrame")[0].get("stroke")
    deadline = time.monotonic() + 90
    while time.monotonic() < deadline:
        d = page.dump()
        if any(t.startswith("L E V E L") for t in texts(d)) or "G A M E  O V E R" in texts(d):
            return
        hits = [t for t in live_tiles(d) if t.get("tint") == target]
        if hits:
            page.touch([centre(t) for t in hits])
        time.sleep(0.05)
    raise AssertionError("the level was not cleared; the page said:\n" + page.console())


def finish_and_save(page):
    d = page.wait_for("G A M E  O V E R", lambda dd: "G A M E  O V E R" in texts(dd) and dd, timeout=120)
    score = int(named(d, "scoreText")[0]["text"])
    # A touch two seconds after game over continues: the score goes into the table and is saved.
    press_until(page, "the next game", lambda: page.click(512, 464),
                lambda dd: "G A M E  O V E R" not in texts(dd), timeout=20)
    return score


def score_in_table(page, score):
    reach_main_menu(page)
    press_until(page, "the scores overlay", lambda: page.click(*centre(zone(page.dump(), "scoresZone")[-1])),
                lambda d: d.get("overlay") == "popScores" and named(d, "scoresContent"))
    shown = f"{score:,}"  # the table groups thousands: "1,000"
    return page.wait_for(f"the score {shown} in the table", lambda d: shown in texts(d), timeout=10)


def phone_game(driver, server, shots):
    page = Page(driver, server.url, PHONE)
    reach_main_menu(page)
    page.wait_for("the menu's buttons", lambda d: "S C O R E S" in texts(d))
    page.screenshot(os.path.join(shots, "web-phone-menu.png"))
    start_classic(page)
    start_level(page)
    play_a_combo(page)
    page.screenshot(os.path.join(shots, "web-phone-level.png"))
    clear_the_level(page)
    start_level(page)  # the next level, left alone until its clock runs out
    score = finish_and_save(page)
    assert score > 0, "the combo scored nothing"
    print(f"game over with {score} points")
    # What was saved must have reached the browser's storage: a reload starts from it.
    driver.refresh()
    score_in_table(page, score)
    page.screenshot(os.path.join(shots, "web-phone-scores.png"))
    print(f"after a reload the table still holds {score}")


def tablet_look(driver, server, shots):
    page = Page(driver, server.url, TABLET)
    reach_main_menu(page)
    page.wait_for("the menu's buttons", lambda d: "S C O R E S" in texts(d))
    page.screenshot(os.path.join(shots, "web-tablet-menu.png"))
    start_classic(page)
    start_level(page)
    target = page.wait_for("the target colour", lambda d: named(d, "levelFrame")[0].get("stroke"))
    page.wait_for("a tile in the target colour", lambda d: any(t.get("tint") == target for t in live_tiles(d)))
    page.screenshot(os.path.join(shots, "web-tablet-level.png"))
    # The tab goes into the background (as when the player switches apps or the phone locks):
    # the game is suspended at once and waits under its pause menu.
    page.driver.execute_script(
        "Object.defineProperty(document, 'hidden', {value: true, configurable: true});"
        "Object.defineProperty(document, 'visibilityState', {value: 'hidden', configurable: true});"
        "document.dispatchEvent(new Event('visibilitychange'));")
    page.wait_for("the pause menu after the tab was hidden", lambda d: "C O N T I N U E" in texts(d), timeout=5)
    # Once loaded, the game plays offline: its service worker keeps every file.
    ready = driver.execute_async_script(
        "const done = arguments[0];"
        "navigator.serviceWorker.ready.then((r) => done(!!r.active)).catch((e) => done(String(e)));")
    assert ready is True, f"no service worker: {ready}"
    server.close()
    driver.refresh()
    reach_main_menu(page)
    print("with the server gone, a reload still reaches the main menu")


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    prerequisites()
    site, shots = sys.argv[1], sys.argv[2]
    if not os.path.isfile(os.path.join(site, "index.html")):
        print(f"FAILED: no browser build in {site}: run `make web` first")
        return 1
    os.makedirs(shots, exist_ok=True)
    server = Server(site)
    try:
        for run in (phone_game, tablet_look):
            with tempfile.TemporaryDirectory(prefix="hexlume-chromium-") as profile:
                driver = open_browser(profile)
                try:
                    run(driver, server, shots)
                finally:
                    driver.quit()
    finally:
        server.close()
    print("OK")
    return 0


if __name__ == "__main__":
    sys.exit(main())
