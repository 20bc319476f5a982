#!/usr/bin/env python3
"""Walks every screen of the headless game on every device profile and reports what a player
would see wrong: a text cut by the edge of the visible area or partly under another panel, two
texts of different panels on top of each other, a text under 3 : 1 against the pixels behind it,
a touch target under 44 x 44 points on a phone, a focus ring that leaves the visible area.

    screencheck.py BUILD/hexlume [--devices ipad,iphone,...] [--reviewed FILE] [--shots DIR]
                   [--short] [--jobs N]

Findings listed in the reviewed file (each with its reason) are expected; any other finding
makes the run fail (status 1). A screen that cannot be reached fails it too.
"""
import argparse
import concurrent.futures
import fnmatch
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from findings import Screen, check_focus_ring  # noqa: E402
from game import GameStopped, ScriptGame, centre, find, find_touchable, shown_nodes  # noqa: E402

DEVICES = ["ipad", "ipad-retina", "iphone", "iphone-tall", "iphone-wide", "android", "nexus4", "simulator", "desktop"]
# The short form walks the focus ring on one profile of each visible area: the retina iPad and
# the simulator show the iPad's, the Nexus 4 the Nexus S's, in the same units.
SHORT_FOCUS_DEVICES = {"ipad", "iphone", "iphone-tall", "iphone-wide", "android", "desktop"}
CENTRE = "touch 512 464"  # where a waiting level starts and a game over continues
MOST_FOCUS_STEPS = 16     # Tab presses per screen: more buttons than any screen has


class Unreachable(Exception):
    pass


class Tour:
    def __init__(self, exe, device, shots, short):
        self.device, self.shots, self.short = device, shots, short
        self.game = ScriptGame(exe, device)
        self.findings, self.screens = [], []

    # Moving about -----------------------------------------------------------------------

    def wait(self, ms):
        self.game.send(f"wait {ms}")

    def tap(self, name, then=0):
        zones = find_touchable(self.game.dump(), name)
        if not zones:
            raise Unreachable(f"{self.device}: no {name} to touch after {self.screens[-1] if self.screens else 'start'}")
        x, y = centre(zones[0])
        self.game.send(f"touch {x:.1f} {y:.1f}")
        if then:
            self.wait(then)

    def tap_corner(self, then):
        x0, y0, _, _ = self.game.dump()["visibleArea"]
        self.game.send(f"touch {x0 + 10:.1f} {y0 + 10:.1f}")
        self.wait(then)

    def wait_for(self, test, most_ms, what):
        """Polls the dump every 100 ms of game time until test(dump) holds."""
        for _ in range(most_ms // 100):
            d = self.game.dump()
            if test(d):
                return d
            self.wait(100)
        raise Unreachable(f"{self.device}: {what} did not come within {most_ms} ms")

    # Looking ----------------------------------------------------------------------------

    def look(self, screen):
        self.screens.append(screen)
        path = os.path.join(self.shots, f"{screen}-{self.device}.png")
        dump = self.game.screenshot(path)
        self.findings += Screen(self.device, screen, dump, path).check()
        if not self.short or self.device in SHORT_FOCUS_DEVICES:
            self.walk_focus(screen)

    def walk_focus(self, screen):
        """Tab through the screen's buttons; every ring must stay on the screen."""
        first = None
        for _ in range(MOST_FOCUS_STEPS):
            self.game.send("keys tab")
            dump = self.game.dump()
            rings = find(dump, "focusRing")
            if not rings:
                return
            ring = dict(rings[0], focusedName=focused_name(dump, rings[0]))
            if first == ring["bounds"]:
                return
            first = first or ring["bounds"]
            finding = check_focus_ring(self.device, screen, dump, ring)
            if finding:
                self.findings.append(finding)

    # The screens ------------------------------------------------------------------------

    def run(self):
        self.wait(9000)  # the logo, the fade and the menu's own entrance
        self.look("mainmenu")
        self.game.send("key back")
        self.wait(500)
        self.look("quit")
        self.game.send("alert 2")
        self.wait(500)
        self.options()
        self.scores()
        self.classic()
        self.arcade()
        self.versus()
        return self.findings

    def options(self):
        self.tap("optionsZone", 1000)
        self.look("options")
        if find_touchable(self.game.dump(), "paletteButton"):  # not every device offers palettes
            self.tap("paletteButton", 800)
            self.look("palette")
            self.tap_corner(800)  # beside the panel: its own card takes the touches on it
        self.tap("helpButton", 1200)
        slides = [n for n, on in shown_nodes(self.game.dump()["root"]) if n.get("name", "").startswith("helpSlide")
                  and n.get("type") == "group" and n["name"][9:].isdigit()]
        for i in range(len(slides)):
            self.look(f"help{i + 1}")
            if i + 1 < len(slides):
                self.tap("helpNextButtonZone", 800)
        self.tap("helpBackStrip", 800)
        self.tap("aboutButton", 1200)
        self.look("about")
        self.tap("aboutBackStrip", 800)
        self.tap("settingsBackButton", 1000)

    def scores(self):
        self.tap("scoresZone", 1000)
        self.look("scores")
        self.tap("scoresNameButton", 800)
        self.look("scores-name")
        self.game.send("submit")
        self.wait(300)
        self.tap("scoresBackButton", 1000)

    def start_mode(self, zone):
        # The mode words fade in until 1.7 s after the tap (C L A S S I C last): looked at
        # sooner, a word still half see-through is measured.
        self.tap("playZone", 2000)
        if not self.screens or self.screens[-1] != "modelist":
            if "modelist" not in self.screens:
                self.look("modelist")
        self.tap(zone, 1500)

    def combo(self):
        """Every tile that shows the target colour at once, one finger each."""
        def target_tiles(d):
            frame = find(d, "levelFrame") or find(d, "targetCube")
            if not frame:
                return []
            target = frame[0].get("stroke") or frame[0].get("tint")
            return [n for n, on in shown_nodes(d["root"]) if on and n.get("name", "").startswith("tile")
                    and n.get("type") == "sprite" and n.get("tint") == target]
        tiles = self.wait_for(lambda d: len(target_tiles(d)) >= 2, 20000, "two tiles of the target colour")
        hits = target_tiles(tiles)
        self.game.send("touches " + " ".join(f"{x:.1f} {y:.1f}" for x, y in map(centre, hits)))
        self.wait(50)

    def pause_and_go_on(self, mode):
        self.tap("pauseButton", 800)
        self.look(f"{mode}-pause")
        self.tap("continueButton", 800)

    def powerup(self, mode):
        """Waits for a power-up on the board, looks at it, takes it and looks at what it does
        once its caption has come in."""
        d = self.wait_for(lambda d: find(d, "powerupIcon"), 60000, f"a {mode} power-up")
        self.look(f"{mode}-powerup")
        x, y = centre(find(d, "powerupIcon")[0])
        self.game.send(f"touch {x:.1f} {y:.1f}")
        self.wait(700)
        self.look(f"{mode}-powerup-taken")

    def game_over(self, mode):
        self.wait_for(lambda d: find(d, "gameOverText"), 120000, f"the {mode} game over")
        self.wait(1500)
        self.look(f"{mode}-gameover")
        self.tap("nameButton", 800)
        self.look(f"{mode}-name")
        self.game.send("clear")
        self.game.send("type " + "ABCDEFGHIJKLMNOPQRS")
        self.look(f"{mode}-name-typed")
        self.game.send("submit")
        self.wait(300)
        if find_touchable(self.game.dump(), "shareButton"):  # not every device shares
            self.tap("shareButton", 800)
            self.look(f"{mode}-share")
            self.tap("shareCloseButton", 800)
        self.wait(1000)
        self.game.send(CENTRE)
        self.wait(1000)

    def leave_to_menu(self):
        self.tap("pauseButton", 800)
        self.tap("menuButton", 1500)

    def classic(self):
        self.start_mode("classicButtonZone")
        self.look("classic-start")
        self.game.send(CENTRE)
        self.wait(1500)
        self.look("classic-play")
        self.combo()
        self.look("classic-combo")
        self.pause_and_go_on("classic")
        self.powerup("classic")
        self.game_over("classic")
        self.leave_to_menu()

    def arcade(self):
        self.start_mode("arcadeButtonZone")
        self.look("arcade-start")
        self.game.send(CENTRE)
        self.wait(1500)
        self.look("arcade-play")
        self.combo()
        self.look("arcade-combo")
        self.pause_and_go_on("arcade")
        self.powerup("arcade")
        self.lose_hearts()
        self.game_over("arcade")
        self.leave_to_menu()

    def lose_hearts(self):
        """Taps tiles that do not show the target colour until the hearts are gone."""
        for _ in range(200):
            d = self.game.dump()
            if find(d, "gameOverText"):
                return
            cube = find(d, "targetCube") or find(d, "levelFrame")
            target = cube[0].get("stroke") or cube[0].get("tint") if cube else None
            wrong = [n for n, on in shown_nodes(d["root"]) if on and n.get("name", "").startswith("tile")
                     and n.get("type") == "sprite" and n.get("tint") != target]
            if wrong:
                x, y = centre(wrong[0])
                self.game.send(f"touch {x:.1f} {y:.1f}")
            self.wait(400)

    def versus(self):
        self.start_mode("versusButtonZone")
        self.look("versus-start")
        self.tap("p1StartZone", 100)
        self.tap("p2StartZone", 1500)
        self.look("versus-play")
        self.tap("p1PauseZone", 800)
        self.look("versus-pause")
        self.tap("continueButton", 800)
        self.win_match()
        self.look("versus-end")
        for screen in ("versus-powerup", "versus-powerup-taken"):
            if screen not in self.screens:
                raise Unreachable(f"{self.device}: no {screen} in the whole match")

    def win_match(self):
        """Player one takes every tile of the target colour until the match is won, a catapult
        among them: the board that shows one first is looked at, and so is the tile it throws."""
        target, player_two_took = None, False
        for _ in range(5000):
            d = self.game.dump()
            if find(d, "p1Result"):
                self.wait(1500)
                return
            if "versus-powerup" not in self.screens and (find(d, "p1Catapult") or find(d, "p2Catapult")):
                self.look("versus-powerup")
            if "versus-powerup-taken" not in self.screens and find(d, "flyingTile"):
                self.look("versus-powerup-taken")
            hexes = find(d, "p1TargetHex")
            if hexes:
                target = hexes[0].get("tint")
            starts = [z for z in ("p1StartZone", "p2StartZone") if find_touchable(d, z)
                      and find_touchable(d, z)[0].get("touch")]
            for zone in starts:
                self.tap(zone)
            hits = [n for n, on in shown_nodes(d["root"]) if on and n.get("name", "").startswith("p1tile")
                    and n.get("tint") == target]
            # Catapults come only while both players have taken a tile: player two takes one.
            if not player_two_took and not starts:
                theirs = [n for n, on in shown_nodes(d["root"]) if on and n.get("name", "").startswith("p2tile")
                          and n.get("tint") == target]
                if theirs:
                    x, y = centre(theirs[0])
                    self.game.send(f"touch {x:.1f} {y:.1f}")
                    player_two_took = True
            if hits and not starts:
                self.game.send("touches " + " ".join(f"{x:.1f} {y:.1f}" for x, y in map(centre, hits)))
            self.wait(100)
        raise Unreachable(f"{self.device}: the Versus match did not end")

    def close(self):
        return self.game.close()


def focused_name(dump, ring):
    """The touch target the ring surrounds: the one whose centre lies nearest the ring's."""
    rx, ry = centre(ring)
    best, name = None, "focusRing"
    for n, on in shown_nodes(dump["root"]):
        if n.get("touch") and "bounds" in n and n.get("visible", True):
            x, y = centre(n)
            d = (x - rx) ** 2 + (y - ry) ** 2
            if best is None or d < best:
                best, name = d, n.get("name", name)
    return name


def read_reviewed(path):
    """Lines "DEVICE SCREEN CHECK SUBJECT -- reason", each of the four a pattern (* and ?)."""
    entries = []
    if not path:
        return entries
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            pattern, _, reason = line.partition("--")
            fields = pattern.split()
            if len(fields) != 4 or not reason.strip():
                sys.exit(f"{path}:{number}: needs DEVICE SCREEN CHECK SUBJECT -- reason")
            entries.append((fields, reason.strip(), number))
    return entries


def reviewed_reason(finding, entries):
    values = [finding.device, finding.screen, finding.check, finding.subject]
    for fields, reason, number in entries:
        if all(fnmatch.fnmatchcase(v, p) for v, p in zip(values, fields)):
            return number, reason
    return None


def walk_device(exe, device, shots, short):
    tour = Tour(exe, device, shots, short)
    try:
        findings = tour.run()
        problem = None
    except Unreachable as e:
        findings, problem = tour.findings, str(e)
    except GameStopped as e:
        findings, problem = tour.findings, f"{device}: {e}: {tour.game.errors()[-2000:]}"
    status = tour.close()
    if status not in (0, None) and not problem:
        problem = f"{device}: the game ended with status {status}: {tour.game.errors()[-2000:]}"
    return device, findings, problem


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("exe")
    parser.add_argument("--devices", default=",".join(DEVICES))
    parser.add_argument("--reviewed", help="the findings that are expected, with their reasons")
    parser.add_argument("--shots", help="keep the screenshots in this folder")
    parser.add_argument("--short", action="store_true",
                        help="walk the focus ring only on one profile of each visible area")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    args = parser.parse_args()
    entries = read_reviewed(args.reviewed)
    shots_dir = tempfile.TemporaryDirectory(prefix="screencheck-shots-") if not args.shots else None
    shots = args.shots or shots_dir.name
    os.makedirs(shots, exist_ok=True)

    devices = args.devices.split(",")
    unknown = [d for d in devices if d not in DEVICES]
    if unknown:
        sys.exit(f"unknown device {unknown[0]!r}; known: {', '.join(DEVICES)}")
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        results = list(pool.map(lambda d: walk_device(args.exe, d, shots, args.short), devices))

    new, expected, problems, used = [], 0, [], set()
    for device, findings, problem in results:
        if problem:
            problems.append(problem)
        for f in sorted(set(findings), key=str):
            hit = reviewed_reason(f, entries)
            if hit:
                expected += 1
                used.add(hit[0])
            else:
                new.append(f)
    for f in new:
        print(f"FINDING {f}")
    for p in problems:
        print(f"UNREACHED {p}")
    for fields, reason, number in entries:
        if number not in used:
            print(f"note: reviewed entry on line {number} ({' '.join(fields)}) matched nothing")
    print(f"screencheck: {len(devices)} devices, {len(new)} new findings, {expected} reviewed, "
          f"{len(problems)} tours cut short")
    if shots_dir:
        shots_dir.cleanup()
    return 1 if new or problems else 0


if __name__ == "__main__":
    sys.exit(main())
