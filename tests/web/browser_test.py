#!/usr/bin/env python3
"""The browser build in a real browser: Debian's Chromium, headless, driven through
chromedriver, with software WebGL. It serves build/web on 127.0.0.1 and plays as a player on a
phone would: P L A Y and C L A S S I C (the first touch asks for fullscreen), then two fingers
in one touch event on two tiles of the target colour for a combo of two (the phone buzzes, and
briefly for a miss after it; the 19.5:9 phone shows the game to its edges); the phone turned
upright mid-level shows the turn-your-device cover and the level's clock stops behind it; then
game over, the name typed through the page's input element as a phone's keyboard types (with
the keyboard taking half the screen, the field stays above it) and confirmed by a touch beside
it, a tap to continue, the browser's back button (the game goes back to its menu, the page
stays), a reload, and score and name are in the table; the scores overlay's leaderboard button
opens the game's viewer, which shows that score under that name from the game service, and the
game the page kept as its last replay plays back natively (`hexlume --headless --replay`) to
the same score; back closes the scores and, from the main menu, leaves the page. The phone and
tablet pages are served as `make serve` serves them: hexlume-server with the site beside its
API. It checks the web app manifest and its icons, takes screenshots at
a phone size and at a tablet size, hides the tab (the pause menu shows), reloads with the server
gone (the service worker plays it offline), and brings a new build to a browser that has the
old one from a host that lets browsers keep files for an hour.

    browser_test.py SITE_DIR SCREENSHOT_DIR HEXLUME HEXLUME_SERVER

Exits 77 (skipped) when Emscripten, Chromium, chromedriver or Selenium is missing.
"""
import base64
import hashlib
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

SKIP = 77
HERE = os.path.dirname(os.path.abspath(__file__))
WEB = os.path.join(HERE, "..", "..", "web")
SERVE = os.path.join(WEB, "serve.py")
PHONE = {"width": 844, "height": 390, "deviceScaleFactor": 3, "mobile": True,
         "screenOrientation": {"type": "landscapePrimary", "angle": 90}}
PHONE_UPRIGHT = {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True,
                 "screenOrientation": {"type": "portraitPrimary", "angle": 0}}
SEED = 2612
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
    def __init__(self, site, max_age=None):
        extra = ["--max-age", str(max_age)] if max_age is not None else []
        self.proc = subprocess.Popen([sys.executable, SERVE, site, "--port", "0", *extra], stdout=subprocess.PIPE, text=True)
        line = self.proc.stdout.readline()
        if " at " not in line:
            raise RuntimeError(f"the server did not start: {line!r}")
        self.url = line.rsplit(" at ", 1)[1].strip()

    def close(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(timeout=10)


class GameServer:
    """hexlume-server as `make serve` runs it: the site and the API from one origin on 127.0.0.1,
    its database in the data folder (a scratch one here), a free port."""

    def __init__(self, exe, site, data_home):
        env = dict(os.environ, XDG_DATA_HOME=data_home)
        # Its access log (a line a request) would bury the test's own lines.
        self.log = open(os.path.join(data_home, "access.log"), "w")
        self.proc = subprocess.Popen([exe, "--listen", "127.0.0.1:0", "--web", site], stdout=subprocess.PIPE,
                                     stderr=self.log, text=True, env=env)
        line = self.proc.stdout.readline()
        if "listening on " not in line:
            self.close()
            raise RuntimeError(f"hexlume-server did not start: {line!r}")
        self.url = "http://" + line.rsplit(" ", 1)[1].strip() + "/"

    def close(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(timeout=20)
        self.log.close()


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
    """The game in one browser tab, seen through the page's dump of the display tree. A seed
    in the address deals the same boards every run, as the native build's --seed does."""

    def __init__(self, driver, url, metrics, seed=SEED):
        self.driver = driver
        # The page reads its size and touch screen once at start: emulate the device first.
        driver.get("about:blank")
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", metrics)
        driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        driver.get(url if seed is None else f"{url}?seed={seed}")

    def dump(self):
        text = self.driver.execute_script(
            "return (typeof Module !== 'undefined' && Module.calledRun)"
            " ? UTF8ToString(Module._hexlume_dump()) : null;")
        return json.loads(text) if text else None

    def view(self):
        return json.loads(self.driver.execute_script("return UTF8ToString(Module._hexlume_view());"))

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def page_ms(self):
        """The page's clock. The game's own clock stands still while nothing is due (the page
        takes no frames then), so time that must pass is counted on this one."""
        return self.js("return performance.now();")

    def js_async(self, script):
        """script ends by calling done(value)."""
        return self.driver.execute_async_script("const done = arguments[0];" + script)

    def wait_for_js(self, what, script, timeout=30):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            found = self.js(script)
            if found:
                return found
            time.sleep(0.05)
        raise AssertionError(f"timed out waiting for {what}; the page said:\n" + self.console())

    def content_to_page(self, x, y):
        """Content units to the page's CSS pixels, wherever the canvas sits now."""
        box = self.js("const r = canvas.getBoundingClientRect(); return [r.left, r.top];")
        cx, cy = self.to_css(x, y)
        return cx + box[0], cy + box[1]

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
        # A real mouse comes to the point first: the canvas hears it enter after a cover left.
        self.driver.execute_cdp_cmd("Input.dispatchMouseEvent", {"type": "mouseMoved", "x": cx, "y": cy})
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


def game_ms(page):
    """The game's own clock (the dump's time): it runs only while the page takes frames."""
    return page.wait_for("the game's clock", lambda d: d.get("time"))["time"]


def touch_taken(page, since):
    """Waits until the game has run a tenth of a second of its own clock past a touch made at
    since: the touch has been handled by then, and a combo it made has closed (its window is
    26 ms). Slow or loaded, the page gets there; no wall-clock guess stands in for it."""
    page.wait_for("the game to take the touch", lambda d: d["time"] >= since + 100)


def watch_for_combo_of_two(page):
    """From now on the page notes on every animation frame whether the combo of two's text is
    in the display tree. The text lives about half a second: a page too loaded for the test's
    own polls to catch it still counts it."""
    page.js("""window.comboOfTwoSeen = false;
        const look = () => {
          if (/"text":"C O M B O  x 2"/.test(UTF8ToString(Module._hexlume_dump()))) window.comboOfTwoSeen = true;
          if (!window.comboOfTwoSeen) requestAnimationFrame(look);
        };
        requestAnimationFrame(look);""")


def play_a_combo(page):
    target = page.wait_for("the target colour", lambda d: named(d, "levelFrame")[0].get("stroke"))
    watch_for_combo_of_two(page)
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        d = page.dump()
        hits = [t for t in live_tiles(d) if t.get("tint") == target]
        if len(hits) >= 2:
            page.touch([centre(hits[0]), centre(hits[1])])
            touch_taken(page, d["time"])
            if page.js("return window.comboOfTwoSeen;"):
                return
            continue  # the colours changed between the dump and the touch: try the next beat
        time.sleep(0.02)
    raise AssertionError("no combo of two from two fingers in one touch event; the page said:\n" + page.console())


def record_vibrations(page):
    """The page's Vibration API, replaced by one that keeps what it was asked for."""
    page.js("window.felt = [];"
            "Object.defineProperty(navigator, 'vibrate', {configurable: true,"
            " value: (ms) => { window.felt.push(ms); return true; }});")


def felt(page):
    return page.js("return window.felt;")


def feel_a_miss(page):
    """A touch on a tile that does not show the target colour buzzes the phone briefly."""
    target = page.wait_for("the target colour", lambda d: named(d, "levelFrame")[0].get("stroke"))
    before = len(felt(page))
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        d = page.dump()
        wrong = [t for t in live_tiles(d) if t.get("tint") != target]
        if wrong:
            page.touch([centre(wrong[0])])
            touch_taken(page, d["time"])
            if len(felt(page)) > before:
                break
            continue  # the tile turned to the target colour first: a right tap
        time.sleep(0.02)
    assert felt(page)[before:] == [40], f"a miss felt as {felt(page)[before:]}"


def reaches_the_screens_edges(page):
    """844 x 390 is a 19.5:9 phone: the game's background reaches both sides, no black bars."""
    v = page.view()
    d = page.dump()
    left, _, right, _ = named(d, "mmScreen")[0]["bounds"]
    width = page.js("return innerWidth;")
    assert v["originX"] + left * v["cssPerUnit"] <= 0.5 and v["originX"] + right * v["cssPerUnit"] >= width - 0.5, \
        f"the background spans {left}..{right} units, {v}: bars beside it on a {width} px wide page"
    print(f"the background reaches both edges of the {width} CSS px wide phone")


def clear_the_level(page):
    """Taps every tile of the target colour at once, one finger each, until the level is cleared:
    the time left turns into points, enough for a place in the table."""
    target = named(page.dump(), "levelFrame")[0].get("stroke")
    deadline = time.monotonic() + 90
    while time.monotonic() < deadline:
        d = page.dump()
        if any(t.startswith("L E V E L") for t in texts(d)):
            return
        # Tapping on would start a new game at no points, and the test would go on with it.
        assert "G A M E  O V E R" not in texts(d), "the level's clock ran out before it was cleared"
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


def page_file(page, path):
    """A file of the page's own file system (its documents), as bytes; None when there is none."""
    encoded = page.js("""
        try {
          const bytes = FS.readFile(arguments[0]);
          let text = '';
          for (let at = 0; at < bytes.length; at += 8192)
            text += String.fromCharCode.apply(null, bytes.subarray(at, at + 8192));
          return btoa(text);
        } catch (e) { return null; }""", path)
    return None if encoded is None else base64.b64decode(encoded)


def nothing_left_to_send(page):
    """The game service's queue in the page's documents has been delivered whole."""
    page.wait_for_js("the reports delivered to the game service", """
        try { return JSON.parse(FS.readFile('/documents/service-queue.json', {encoding: 'utf8'})).length === 0; }
        catch (e) { return false; }""", timeout=30)


def viewer_shows_the_score(page, score, shots):
    """The scores overlay's leaderboard button opens the game's own viewer on this week's board:
    the player's row, highlighted, holds his score under the name he typed."""
    nothing_left_to_send(page)
    press_until(page, "the leaderboard viewer", lambda: page.touch([centre(zone(page.dump(), "leaderboardButton")[-1])]),
                lambda d: named(d, "viewerTitle"))
    shown = f"{score:,}"
    def answered(dd):
        status = [n["text"] for n in named(dd, "viewerStatus")]
        return (named(dd, "viewerValue") or (status and status != ["L O A D I N G"])) and dd

    d = page.wait_for("the board's rows", answered, timeout=20)
    status = [n["text"] for n in named(d, "viewerStatus")]
    assert not status, f"the viewer says {status} instead of the board"
    values = [n["text"] for n in named(d, "viewerValue")]
    aliases = [n["text"] for n in named(d, "viewerAlias")]
    assert values == [shown] and aliases == ["ZO\u00cb"], f"the board shows {list(zip(aliases, values))}"
    assert named(d, "viewerPlayerRow"), "the player's own row is not highlighted"
    page.screenshot(os.path.join(shots, "web-phone-viewer.png"))
    print(f"the leaderboard viewer shows {shown} under ZOË, the player's row highlighted")
    page.driver.back()  # the viewer closes; the scores overlay stays
    page.wait_for("the viewer closed", lambda dd: not named(dd, "viewerTitle") and dd.get("overlay") == "popScores")


def replays_natively(hexlume, recorded, score):
    """The page's last game, played again by the native build as fast as it goes."""
    assert recorded, "the page kept no replay of its last game"
    with tempfile.TemporaryDirectory(prefix="hexlume-web-replay-") as folder:
        path = os.path.join(folder, "replay-last.hxr")
        with open(path, "wb") as f:
            f.write(recorded)
        run = subprocess.run([hexlume, "--headless", "--replay", path], capture_output=True, text=True, timeout=120)
    assert run.returncode == 0, f"the native replay ended with {run.returncode}: {run.stderr.strip()}"
    result = json.loads(run.stdout.strip().splitlines()[-1])
    assert result["score"] == score, f"the native replay scored {result}, the page {score}"
    print(f"the page's replay ({len(recorded)} bytes) plays natively to {result}")


def field_text(d):
    found = named(d, "textFieldText", shown_only=False)
    return found[0].get("text", "") if found and named(d, "nameField") else None


def caret_left(d):
    return named(d, "textFieldCaret", shown_only=False)[0]["bounds"][0]


def clock_text(d):
    return named(d, "timeText")[0]["text"]


def turned_upright_the_clock_stops(page, shots):
    """Turning the phone upright mid-level: the cover shows and the game is suspended behind it."""
    page.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", PHONE_UPRIGHT)
    page.wait_for_js("the turn-your-device cover",
                     "return getComputedStyle(document.getElementById('turn')).display !== 'none';", timeout=10)
    d = page.wait_for("the pause menu behind the cover", lambda dd: "C O N T I N U E" in texts(dd) and dd, timeout=10)
    page.screenshot(os.path.join(shots, "web-phone-upright.png"))
    clock, since = clock_text(d), page.page_ms()
    d = page.wait_for("two seconds of the page's time", lambda dd: page.page_ms() >= since + 2000 and dd, timeout=30)
    assert clock_text(d) == clock, f"the clock ran on behind the cover: {clock} -> {clock_text(d)}"
    page.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", PHONE)
    page.wait_for_js("the cover gone", "return getComputedStyle(document.getElementById('turn')).display === 'none';")
    press_until(page, "the level running again", lambda: page.touch([centre(zone(page.dump(), "continueButton")[-1])]),
                lambda dd: "C O N T I N U E" not in texts(dd) and clock_text(dd) != clock, timeout=20)
    print(f"upright, the clock stood at {clock} behind the cover; turned back, the level goes on")


def keyboard_takes_half_the_screen(page):
    """What a phone's keyboard does to the page: the visual viewport shrinks to the part above it.
    A grey box stands for the keyboard in the screenshot."""
    return page.js("""
        const visible = Math.round(innerHeight * 0.45);
        const view = Object.assign(new EventTarget(), {offsetTop: 0, offsetLeft: 0, width: innerWidth, height: visible, scale: 1});
        Object.defineProperty(window, 'visualViewport', {value: view, configurable: true});
        const keys = document.createElement('div');
        keys.id = 'testKeyboard';
        keys.style.cssText = `position:fixed;left:0;right:0;bottom:0;height:${innerHeight - visible}px;background:#d1d3d9;z-index:9`;
        document.body.appendChild(keys);
        dispatchEvent(new Event('resize'));
        return visible;""")


def keyboard_gone(page):
    page.js("delete window.visualViewport; document.getElementById('testKeyboard').remove();"
            "dispatchEvent(new Event('resize'));")


def type_name_by_touch(page, shots):
    """The name entry of the game-over screen with nothing but a touch screen and its keyboard."""
    driver = page.driver
    d = page.wait_for("the name button", lambda dd: zone(dd, "nameButton") and dd, timeout=20)
    page.touch([centre(zone(d, "nameButton")[-1])])
    page.wait_for("the name field", lambda dd: field_text(dd) is not None)
    page.wait_for_js("the focus on the page's input element", "return document.activeElement.id === 'entryInput';")
    # A soft keyboard types by inserting text into the focused element.
    page.js("document.getElementById('entryInput').select();")
    driver.execute_cdp_cmd("Input.insertText", {"text": "ABCDEFGHIJKLMNOPQ"})
    page.wait_for("the field cut at its limit", lambda dd: field_text(dd) == "ABCDEFGHIJKL")
    assert page.js("return document.getElementById('entryInput').value;") == "ABCDEFGHIJKL"
    page.js("document.getElementById('entryInput').select();")
    driver.execute_cdp_cmd("Input.insertText", {"text": "Z\u00eb"})
    d = page.wait_for("Zë in the field", lambda dd: field_text(dd) == "Z\u00eb" and dd)
    at_end = caret_left(d)
    page.js("document.getElementById('entryInput').setSelectionRange(1, 1);")
    page.wait_for("the caret after the Z", lambda dd: caret_left(dd) < at_end - 1)
    driver.execute_cdp_cmd("Input.insertText", {"text": "o"})
    d = page.wait_for("Zoë in the field", lambda dd: field_text(dd) == "Zo\u00eb" and dd)
    assert page.js("return document.getElementById('entryInput').selectionEnd;") == 2

    visible = keyboard_takes_half_the_screen(page)
    box = named(page.dump(), "nameField")[0]["bounds"]
    _, field_bottom = page.content_to_page(box[2], box[3])
    entry_bottom = page.js("return document.getElementById('entry').getBoundingClientRect().bottom;")
    assert field_bottom <= visible and entry_bottom <= visible + 1, \
        f"the field ends at {field_bottom:.0f} px, the input element at {entry_bottom:.0f} px, the keyboard starts at {visible}"
    page.screenshot(os.path.join(shots, "web-phone-keyboard.png"))
    keyboard_gone(page)
    page.wait_for_js("the canvas back in its place", "return canvas.getBoundingClientRect().top === 0;")

    # A touch beside the field confirms the name, and presses nothing under the entry.
    box = named(page.dump(), "nameField")[0]["bounds"]
    page.touch([((box[0] + box[2]) / 2, box[3] + 100)])
    d = page.wait_for("the entry closed", lambda dd: not named(dd, "nameField", shown_only=False) and dd)
    assert named(d, "nameText")[0]["text"] == "ZO\u00cb", named(d, "nameText")[0]
    assert "G A M E  O V E R" in texts(d), "the touch that confirmed the name also went to the game-over screen"
    assert page.js("return document.activeElement.id;") != "entryInput"
    print("the name Zoë typed through the page's input element, the field above the keyboard, confirmed by a touch")


def back_button(page):
    """The browser's back button is the game's back key; the page stays while the game took it."""
    address = page.driver.current_url
    page.driver.back()
    page.wait_for("the main menu after back", lambda d: d["scene"] == "mainmenu")
    assert page.driver.current_url == address, page.driver.current_url


def menu_at_rest(page):
    """The menu has slid back into place: its P L A Y stays where it is for 600 ms of the page's
    time (while it moves, the game still takes back for itself)."""
    seen = {}

    def resting(d):
        found = zone(d, "playZone")
        if not found:
            return False
        bounds, now = found[-1]["bounds"], page.page_ms()
        if seen.get("bounds") != bounds:
            seen.update(bounds=bounds, since=now)
        return now - seen["since"] >= 600

    page.wait_for("the menu at rest", resting)


def the_output_is_limited(page):
    """The game's sound reaches the speakers through the page's limiter: a quiet tone passes it
    unchanged, and one at +9 dBFS (five taps landing in one frame) comes out under full scale."""
    peaks = page.driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        const peakOf = async (amplitude) => {
          const context = new OfflineAudioContext(1, 22050, 44100);
          const tone = new OscillatorNode(context, { frequency: 440 });
          tone.connect(new GainNode(context, { gain: amplitude }))
              .connect(Module.hexlumePage.outputLimiter(context, context.destination));
          tone.start();
          const samples = (await context.startRendering()).getChannelData(0);
          return samples.reduce((peak, s) => Math.max(peak, Math.abs(s)), 0);
        };
        Promise.all([peakOf(0.25), peakOf(2.8)]).then(done);""")
    assert abs(peaks[0] - 0.25) < 0.0025, f"a quiet tone came out of the limiter at {peaks[0]:.4f}, not 0.25"
    assert peaks[1] < 0.99, f"a tone at +9 dBFS came out of the limiter at {peaks[1]:.4f}"
    limited = page.js("""const contexts = Module.hexlumePage.audioContexts;
        return contexts.length > 0 && contexts.every((c) => !(c.destination instanceof AudioDestinationNode));""")
    assert limited, "the game's audio context plays past the limiter"
    print(f"the limiter passes a quiet tone at {peaks[0]:.4f} and holds one at +9 dBFS to {peaks[1]:.4f}")


def phone_game(driver, server, shots, hexlume):
    page = Page(driver, server.url, PHONE)
    reach_main_menu(page)
    page.wait_for("the menu's buttons", lambda d: "S C O R E S" in texts(d))
    page.screenshot(os.path.join(shots, "web-phone-menu.png"))
    reaches_the_screens_edges(page)
    record_vibrations(page)
    start_classic(page)
    # The first touch asked for fullscreen (a phone's landscape lock comes with it where allowed).
    page.wait_for_js("fullscreen after the first touch", "return !!document.fullscreenElement;", timeout=10)
    # The effects only a game plays are no part of the first load: the first touch fetched them.
    page.wait_for_js("the game's effects after the first touch",
                     "try { return FS.stat('/assets/snd/clearboard02.ogg').size > 0; } catch (e) { return false; }")
    start_level(page)
    play_a_combo(page)
    page.wait_for_js("the combo's vibration", "return window.felt.includes(120);", timeout=5)
    feel_a_miss(page)
    print("the phone buzzed 120 ms for the combo and 40 ms for the miss")
    the_output_is_limited(page)
    page.screenshot(os.path.join(shots, "web-phone-level.png"))
    turned_upright_the_clock_stops(page, shots)
    clear_the_level(page)
    start_level(page)  # the next level, left alone until its clock runs out
    d = page.wait_for("G A M E  O V E R", lambda dd: "G A M E  O V E R" in texts(dd) and dd, timeout=120)
    score = int(named(d, "scoreText")[0]["text"])
    assert score > 0, "the combo scored nothing"
    print(f"game over with {score} points")
    type_name_by_touch(page, shots)
    finish_and_save(page)
    recorded = page_file(page, "/documents/replay-last.hxr")
    page.wait_for("the next game", lambda d: d["scene"] == "game" and named(d, "targetCube"))
    back_button(page)
    print("back in a game went to the main menu; the page stayed")
    # What was saved must have reached the browser's storage: a reload starts from it.
    driver.refresh()
    score_in_table(page, score)
    page.wait_for("the name in the table", lambda d: "ZO\u00cb" in texts(d))
    page.screenshot(os.path.join(shots, "web-phone-scores.png"))
    print(f"after a reload the table still holds {score} under ZOË")
    viewer_shows_the_score(page, score, shots)
    replays_natively(hexlume, recorded, score)
    driver.back()  # the scores close; the page stays
    page.wait_for("the scores closed", lambda d: d.get("overlay") is None and d["scene"] == "mainmenu")
    menu_at_rest(page)
    assert driver.current_url.startswith(server.url), driver.current_url
    driver.back()  # from the main menu, back leaves the page: no quit question in a page
    deadline = time.monotonic() + 20
    while driver.current_url.startswith(server.url) and time.monotonic() < deadline:
        time.sleep(0.05)
    assert driver.current_url == "about:blank", f"back from the main menu stayed on {driver.current_url}"
    print("back closed the scores, then left the page from the main menu")


def tablet_look(driver, server, shots):
    # An address's seed that is no number is refused with a line, and the game plays on.
    page = Page(driver, server.url, TABLET, seed="twelve")
    reach_main_menu(page)
    said = page.console()
    assert "the address's seed needs a whole number from 0 to 4294967295, not" in said and "twelve" in said, \
        "the seed that is no number went by without a word:\n" + said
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


def png_facts(path):
    """(width, height, alpha of the top left pixel) of a PNG. The first pixel of the first row is
    stored as it is whatever the row's filter, so no full decoder is needed."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is not a PNG"
    at, idat, width, height, colour = 8, b"", 0, 0, 0
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        chunk = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, _, colour = struct.unpack(">IIBB", chunk[:10])
        elif kind == b"IDAT":
            idat += chunk
        at += 12 + length
    pixels = zlib.decompressobj().decompress(idat, 16)
    alpha = pixels[4] if colour == 6 else 255
    return width, height, alpha


def check_installable(page, site):
    """Everything a browser needs to offer "install", and icons of the sizes they claim."""
    driver = page.driver
    manifest = driver.execute_cdp_cmd("Page.getAppManifest", {})
    assert not manifest.get("errors"), manifest.get("errors")
    m = json.loads(manifest["data"])
    for key in ("name", "short_name", "start_url", "scope", "theme_color", "background_color"):
        assert m.get(key), f"the manifest has no {key}"
    assert m["display"] in ("fullscreen", "standalone"), m["display"]
    assert m["orientation"] == "landscape", m["orientation"]
    kinds = set()
    for icon in m["icons"]:
        claimed = int(icon["sizes"].split("x")[0])
        width, height, corner = png_facts(os.path.join(site, icon["src"]))
        assert (width, height) == (claimed, claimed), f"{icon['src']} is {width}x{height}, claims {icon['sizes']}"
        if icon.get("purpose") == "maskable":  # cut to any shape: nothing of it may be transparent
            assert corner == 255, f"{icon['src']} is transparent at its corner"
        kinds.add((claimed, icon.get("purpose", "any")))
    for needed in ((192, "any"), (512, "any"), (192, "maskable"), (512, "maskable")):
        assert needed in kinds, f"no {needed[1]} icon of {needed[0]} px"
    touch_icon = page.js("return document.querySelector('link[rel=apple-touch-icon]').getAttribute('href');")
    width, height, corner = png_facts(os.path.join(site, touch_icon))
    assert (width, height, corner) == (180, 180, 255), f"{touch_icon}: {width}x{height}, corner alpha {corner}"
    for meta in ("theme-color", "apple-mobile-web-app-capable", "apple-mobile-web-app-status-bar-style"):
        assert page.js(f"return !!document.querySelector('meta[name={meta}]');"), f"no {meta} meta"
    try:
        errors = driver.execute_cdp_cmd("Page.getInstallabilityErrors", {}).get("installabilityErrors", [])
    except Exception as e:  # an older Chromium without the command: the checks above stand
        print(f"(Chromium does not say whether the page is installable: {e})")
        errors = []
    assert not errors, f"Chromium would not offer to install the page: {errors}"
    print("the manifest has every field and its icons are the sizes they claim")


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def next_build(site, root):
    """A copy of the site with one file changed (an app icon), its build named and listed anew
    by the site's own build step."""
    new = os.path.join(root, "new")
    shutil.copytree(site, new)
    templates, icons = os.path.join(root, "templates"), os.path.join(root, "icons")
    os.makedirs(templates)
    for name in ("index.html", "manifest.webmanifest", "sw.js"):
        shutil.copy(os.path.join(WEB, name), templates)
    shutil.copytree(os.path.join(site, "icons"), icons)
    with open(os.path.join(icons, "hexlume-192.png"), "ab") as f:
        f.write(b"a new build")  # after the PNG's end: the same picture, another file
    subprocess.run(["cmake", f"-DSITE={new}", f"-DWEB={templates}", f"-DICONS={icons}", "-P",
                    os.path.join(WEB, "site.cmake")], check=True, stdout=subprocess.DEVNULL)
    return new


def page_build(page):
    return page.js("return document.querySelector('meta[name=hexlume-build]').content;")


def caches_and_icon(page):
    return page.js_async("""
        Promise.all([caches.keys(),
                     fetch('icons/hexlume-192.png').then((r) => r.arrayBuffer()).then((b) => crypto.subtle.digest('SHA-256', b))])
          .then(([names, digest]) => done([names, Array.from(new Uint8Array(digest), (x) => x.toString(16).padStart(2, '0')).join('')]))
          .catch((e) => done(String(e)));""")


def update_reaches_a_cached_player(driver, site, shots):
    """A host that lets browsers keep every file for an hour, and a new build: the player who has
    the old one gets the new one on the next start but one, whole, and one cache is left."""
    if not shutil.which("cmake"):
        print("(no cmake to write a second build: the update is not tried)")
        return
    with tempfile.TemporaryDirectory(prefix="hexlume-builds-") as root:
        old = os.path.join(root, "old")
        shutil.copytree(site, old)
        new = next_build(site, root)
        served = os.path.join(root, "served")
        os.symlink(old, served)
        server = Server(served, max_age=3600)
        try:
            page = Page(driver, server.url, PHONE)
            reach_main_menu(page)
            check_installable(page, old)
            page.wait_for_js("the service worker in control", "return !!navigator.serviceWorker.controller;")
            old_build = page_build(page)
            names, icon = caches_and_icon(page)
            assert names == [f"hexlume-{old_build}"] and icon == sha256(os.path.join(old, "icons/hexlume-192.png")), \
                (names, icon)

            switched = os.path.join(root, "switch")
            os.symlink(new, switched)
            os.replace(switched, served)  # the host now serves the new build
            new_build = page_build_of(new)
            assert new_build != old_build
            # This start still runs the old build, whole; the new worker installs beside it and,
            # the old game having all its files, takes over (the old cache goes).
            driver.refresh()
            reach_main_menu(page)
            assert page_build(page) == old_build
            page.wait_for_js("the new build's worker in charge",
                             f"return caches.keys().then((names) => names.join() === 'hexlume-{new_build}');", timeout=60)
            assert page_build(page) == old_build, "the running game was reloaded under it"
            # The next start is the new build's.
            reach_main_menu(page)
            driver.refresh()
            page.wait_for_js("the page of the new build", f"return document.querySelector('meta[name=hexlume-build]')"
                             f" && document.querySelector('meta[name=hexlume-build]').content === '{new_build}';",
                             timeout=60)
            reach_main_menu(page)
            names, icon = caches_and_icon(page)
            assert icon == sha256(os.path.join(new, "icons/hexlume-192.png")), "the old icon is still served"
            assert names == [f"hexlume-{new_build}"], f"caches left: {names}"
            page.screenshot(os.path.join(shots, "web-phone-updated.png"))
            print(f"build {old_build} gave way to {new_build}: the old game ran on whole, the next start is the new one; one cache is left")
        finally:
            server.close()


def page_build_of(site):
    with open(os.path.join(site, "index.html"), encoding="utf-8") as f:
        text = f.read()
    marker = 'name="hexlume-build" content="'
    at = text.index(marker) + len(marker)
    return text[at:text.index('"', at)]


def main():
    if len(sys.argv) != 5:
        print(__doc__)
        return 2
    prerequisites()
    site, shots, hexlume, server_exe = sys.argv[1:5]
    if not os.path.isfile(os.path.join(site, "index.html")):
        print(f"FAILED: no browser build in {site}: run `make web` first")
        return 1
    os.makedirs(shots, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="hexlume-service-data-") as data_home:
        server = GameServer(server_exe, site, data_home)
        runs = (lambda driver: phone_game(driver, server, shots, hexlume), lambda driver: tablet_look(driver, server, shots),
                lambda driver: update_reaches_a_cached_player(driver, site, shots))
        try:
            for run in runs:
                with tempfile.TemporaryDirectory(prefix="hexlume-chromium-") as profile:
                    driver = open_browser(profile)
                    try:
                        run(driver)
                    finally:
                        driver.quit()
        finally:
            server.close()
    print("OK")
    return 0


if __name__ == "__main__":
    sys.exit(main())
