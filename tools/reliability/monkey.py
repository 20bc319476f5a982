#!/usr/bin/env python3
"""A monkey that plays the headless game at random through the script harness.

It touches named buttons and zones and random points, puts several fingers down in one frame,
drags, presses the back key, suspends and resumes, answers alerts and types into the name
entry, with random waits between. It plays the keyboard too: tile keys alone and together
(combos, both players' blocks in Versus), keys held down and let go, the menu keys (Return,
Space, Escape, Tab, the arrows, P), typed text and both gamepads (the d-pad, A, B, Start, and
combos marked with the shoulder button held); in the games at least a third of the time
follows a key, and the share is printed. After every step it takes a dump: the game must answer
within a time limit, and the dump tells where the game is (scene, overlay, the panel or
dialog in front). The monkey learns which touches lead where, and when one place has had more
than its share of the time it takes a way out towards the places seen least, so that its time
spreads over every screen.

At the end it prints the share of virtual time per place, the peak display-tree node count and
the memory of the game process, and fails when the game stopped answering, reported an error,
or its node count or memory kept growing.

    monkey.py BUILD/hexlume [--devices ipad,iphone,...] [--seed N] [--minutes M]
"""
import argparse
import collections
import json
import os
import random
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "harness"))

from script_game import GameStopped, ScriptGame, shown_nodes  # noqa: E402

SCENES = ["mainmenu", "game", "arcadeGame", "mpGame", "popScores", "popSettings"]
DEVICES = ["ipad", "ipad-retina", "iphone", "iphone-tall", "iphone-wide", "android", "nexus4", "simulator", "desktop"]
MIN_SCENE_SHARE = 0.01  # every scene gets at least this share of the whole run
SHARE_LIMIT = 1.5     # a place that had more than 1.5 x its fair share of time is left
GAMES = ("game", "arcadeGame", "mpGame")
KEYBOARD_SHARE = 1 / 3  # of the time in games, at least this much follows a keyboard action
TILE_KEYS = ["w", "e", "r", "t", "y", "a", "s", "d", "f", "g", "h", "z", "x", "c", "v", "b"]
PLAYER_TWO_KEYS = ["8", "9", "0", "-", "=", "u", "i", "o", "p", "[", "]", "j", "k", "l", ";", "'"]
MENU_KEYS = ["return", "space", "keypad_enter", "escape", "tab", "shift+tab", "up", "down", "left", "right", "p",
             "backspace", "f11"]
PAD_BUTTONS = ["dpup", "dpdown", "dpleft", "dpright", "a", "a", "b", "start"]
PAD_MOVES = ["dpup", "dpdown", "dpleft", "dpright"]
KEYBOARD_ACTIONS = ("keys", "keyhold", "keytype", "pad")
TEXTS = ["ann", "Zoë", "日本語の名前", "a,b\tc", "x" * 40, "a  b", "😀😀", "PLAYER", "<b>&amp;</b>", "%s%n"]


def read_screen(dump):
    """Where the game is, what can be touched, the node count, whether a dialog or field is up."""
    targets, count, front = [], 0, None
    alert = 0  # the number of buttons of the alert in front, 0 without one
    field = False
    for node, on in shown_nodes(dump["root"]):
        count += 1
        name = node.get("name", "")
        if not on or not name:
            continue
        if name.startswith("alertButtonText"):
            alert = max(alert, int(name[len("alertButtonText"):] or 0))
        if name == "nameField" or node.get("type") == "textField":
            field = True
        if name in ("nameEntry", "alert"):
            front = name
        # Every named thing on screen may take a touch; decorations only waste one.
        if node.get("type") != "group" and "bounds" in node:
            targets.append((name, node["bounds"]))
    if front is None:
        for panel in panels(dump):
            front = panel
    place = dump["scene"] or "none"
    if dump.get("overlay"):
        place = dump["overlay"]
    if front:
        place += "+" + front
    # Within one place the buttons on offer tell its states apart (the main menu before and
    # after PLAY): the monkey finds its ways between states.
    buttons = frozenset(n for n, _ in targets if n.endswith(("Zone", "Button", "Strip")))
    return (place, buttons), targets, count, alert, field


def panels(dump):
    """The shown panel groups above the scenes, back to front."""
    for child in dump["root"].get("children", []):
        if child.get("name") != "panels":
            continue
        for panel in child.get("children", []):
            if panel.get("type") == "group" and panel.get("visible", True) and panel.get("alpha", 1) > 0:
                yield panel.get("name", "panel")


def inside(bounds, screen):
    x0, y0, x1, y1 = bounds
    return x1 > screen[0] and x0 < screen[2] and y1 > screen[1] and y0 < screen[3]


class Monkey:
    def __init__(self, rng, screen):
        self.rng = rng
        self.screen = screen  # visible area in content units
        self.time_in = collections.Counter()
        self.game_time = collections.Counter()  # time in games after keyboard and other actions
        # state -> action -> how often it led to each state
        self.leads = collections.defaultdict(lambda: collections.defaultdict(collections.Counter))

    def point(self):
        x0, y0, x1, y1 = self.screen
        return self.rng.uniform(x0, x1), self.rng.uniform(y0, y1)

    def tap_target(self, targets):
        # A name first, then one of its objects: a hundred decorations of one name would
        # otherwise drown the one button.
        name = self.rng.choice(sorted({n for n, _ in targets}))
        x0, y0, x1, y1 = self.rng.choice([b for n, b in targets if n == name])
        return f"tap:{name}", [f"touch {self.rng.uniform(x0, x1):.1f} {self.rng.uniform(y0, y1):.1f}"]

    def untried(self, state, targets):
        """A button or zone shown here that the monkey never touched here yet."""
        fresh = sorted({f"tap:{n}" for n, _ in targets if not n.startswith("tile")} - set(self.leads[state]))
        return self.rng.choice(fresh) if fresh else None

    def exits(self, state):
        """The actions that took the game from this state to another place more often than not."""
        out = set()
        for label, reached in self.leads[state].items():
            away = sum(n for s, n in reached.items() if s[0] != state[0])
            if away * 2 > sum(reached.values()):
                out.add(label)
        return out

    def ways(self, state):
        """Every state known to be reachable from here, with the first action of the shortest way."""
        first = {state: None}
        queue = collections.deque([state])
        while queue:
            here = queue.popleft()
            for label, reached in self.leads[here].items():
                for there in reached:
                    if there not in first:
                        first[there] = first[here] or label
                        queue.append(there)
        del first[state]
        return first

    def towards_least_time(self, state):
        """The first action towards the place that has had the least time: of those the monkey
        knows a way to, or the expected scenes it has not found yet (then: try something new)."""
        ways = {s: label for s, label in self.ways(state).items() if s[0] != state[0]}
        reachable = {s[0] for s in ways}
        missing = [p for p in SCENES if p not in reachable and p != state[0]]
        if (missing and self.rng.random() < 0.5) or not ways:
            return None
        goal = min(sorted(ways, key=lambda s: (s[0], sorted(s[1]))), key=lambda s: self.time_in[s[0]])
        return ways[goal]

    def keyboard_share(self):
        return self.game_time["keyboard"] / max(1, sum(self.game_time.values()))

    def after_key(self):
        # Waits as long as after the other actions, long ones included, so that the share of
        # time follows the share of actions.
        if self.rng.random() < 0.1:
            return f"wait {self.rng.randint(3000, 30000)}"
        return f"wait {self.rng.randint(0, 1500)}"

    def keyboard(self, scene):
        tiles = TILE_KEYS + (PLAYER_TWO_KEYS if scene == "mpGame" else [])
        roll = self.rng.random()
        if scene in GAMES and roll < 0.6:
            keys = self.rng.sample(tiles, self.rng.choice([1, 1, 1, 2, 2, 3, 5]))
            return "keys", ["keys " + " ".join(keys), self.after_key()]
        if roll < 0.75:
            key = self.rng.choice(tiles + MENU_KEYS)
            return "keyhold", [f"keydown {key}", f"wait {self.rng.randint(16, 1500)}", f"keyup {key}", self.after_key()]
        if roll < 0.85:
            pad = self.rng.choice([1, 2] if scene == "mpGame" else [1])
            if self.rng.random() < 0.2:  # a combo: tiles marked while the shoulder button is held
                marks = [f"pad {pad} {self.rng.choice(PAD_MOVES)} a" for _ in range(self.rng.randint(1, 3))]
                return "pad", [f"paddown {pad} rightshoulder"] + marks + [f"padup {pad} rightshoulder", self.after_key()]
            return "pad", [f"pad {pad} {self.rng.choice(PAD_BUTTONS)}", self.after_key()]
        if roll < 0.95:
            return "keys", ["keys " + self.rng.choice(MENU_KEYS), self.after_key()]
        return "keytype", ["type " + self.rng.choice(TEXTS), self.after_key()]

    def action(self, state, targets, alert, field, total_time):
        place = state[0]
        fair = total_time / max(1, len(set(self.time_in) | set(SCENES)))
        crowded = total_time > 30_000 and self.time_in[place] > SHARE_LIMIT * fair
        targets = [t for t in targets if inside(t[1], self.screen)]
        if alert and (crowded or self.rng.random() < 0.9):
            return "alert", [f"alert {self.rng.randint(1, alert)}", "wait 200"]
        if field and self.rng.random() < 0.6:
            text = self.rng.choice(TEXTS)
            steps = ["clear"] if self.rng.random() < 0.5 else []
            steps.append("type " + text)
            if self.rng.random() < 0.7:
                steps.append("submit")
            return "typing", steps
        # Below its share a place is played in: touches that led elsewhere before are left out.
        staying = not crowded and self.time_in[place] < fair
        if not staying and (crowded or self.rng.random() < 0.25):
            label = self.towards_least_time(state) or self.untried(state, targets)
            shown = [t for t in targets if label and f"tap:{t[0]}" == label]
            if shown:
                label, steps = self.tap_target(shown)
                return label, steps + [f"wait {self.rng.randint(200, 1200)}"]
            if label == "back" or (crowded and self.rng.random() < 0.3):
                return "back", ["key back", f"wait {self.rng.randint(100, 900)}"]
        scene = place.split("+")[0]
        # Below its share the keyboard gets most of the actions in a game, above it fewer.
        keys_chance = (0.95 if self.keyboard_share() < KEYBOARD_SHARE + 0.1 else 0.5) if scene in GAMES else 0.1
        if self.rng.random() < keys_chance:
            return self.keyboard(scene)
        if staying:
            exits = self.exits(state)
            targets = [t for t in targets if f"tap:{t[0]}" not in exits]
        roll = self.rng.random()
        if roll < 0.40 and targets:
            label, steps = self.tap_target(targets)
            return label, steps + [f"wait {self.rng.randint(0, 1200)}"]
        if roll < 0.55:
            x, y = self.point()
            return "touch", [f"touch {x:.1f} {y:.1f}"]
        if roll < 0.65:
            fingers = [self.point() for _ in range(self.rng.randint(2, 5))]
            if targets and self.rng.random() < 0.7:
                picks = [self.rng.choice(targets)[1] for _ in range(len(fingers))]
                fingers = [((b[0] + b[2]) / 2, (b[1] + b[3]) / 2) for b in picks]
            return "fingers", ["touches " + " ".join(f"{x:.1f} {y:.1f}" for x, y in fingers)]
        if roll < 0.72:
            (x, y), (x2, y2) = self.point(), self.point()
            moves = [f"move {x + (x2 - x) * i / 4:.1f} {y + (y2 - y) * i / 4:.1f}" for i in range(1, 5)]
            return "drag", [f"press {x:.1f} {y:.1f}"] + moves + [f"release {x2:.1f} {y2:.1f}"]
        if roll < 0.76 and not staying:
            return "back", ["key back", f"wait {self.rng.randint(50, 900)}"]
        if roll < 0.79:
            return "suspend", ["suspend", f"wait {self.rng.randint(0, 3000)}", "resume"]
        if roll < 0.93:
            return "wait", [f"wait {self.rng.randint(16, 3000)}"]
        return "wait", [f"wait {self.rng.randint(3000, 40000)}"]


def visible_area(dump):
    for node, _ in shown_nodes(dump["root"]):
        if node.get("name") == "bgColor" and "bounds" in node:
            return node["bounds"]
    return [0, 0, 1024, 768]


def play(exe, device, seed, minutes, report):
    rng = random.Random(f"{device}:{seed}")
    log = []
    with tempfile.TemporaryDirectory(prefix="hexlume-monkey-") as documents:
        game = ScriptGame(exe, device, seed, documents, log)
        problem = None
        # Peak node counts per place in each half: a screen first seen late is no growth.
        nodes_first_half, nodes_second_half = collections.Counter(), collections.Counter()
        # How often each place was seen in the first half: a place glimpsed a few times there (a
        # Versus start left at once) says nothing of the size its full play reaches later.
        seen_first_half = collections.Counter()
        memory_quarter = memory_end = memory_peak = 0
        steps = 0
        try:
            game.send("wait 2500")
            dump = game.dump()
            monkey = Monkey(rng, visible_area(dump))
            state, targets, count, alert, field = read_screen(dump)
            limit = minutes * 60_000
            while dump["time"] < limit:
                label, commands = monkey.action(state, targets, alert, field, sum(monkey.time_in.values()))
                before, start = state, dump["time"]
                for command in commands:
                    game.send(command)
                dump = game.dump()
                steps += 1
                state, targets, count, alert, field = read_screen(dump)
                monkey.time_in[before[0]] += dump["time"] - start
                if before[0].split("+")[0] in GAMES:
                    monkey.game_time["keyboard" if label in KEYBOARD_ACTIONS else "other"] += dump["time"] - start
                monkey.leads[before][label][state] += 1
                if dump["time"] < limit / 2:
                    nodes_first_half[state[0]] = max(nodes_first_half[state[0]], count)
                    seen_first_half[state[0]] += 1
                else:
                    nodes_second_half[state[0]] = max(nodes_second_half[state[0]], count)
                if not memory_quarter and dump["time"] >= limit / 4:
                    memory_quarter = game.memory_kb()[0]
            memory_end, memory_peak = game.memory_kb()
        except GameStopped as stop:
            problem = str(stop)
        status = game.close()
        errors = game.errors()
        if problem is None and status != 0:
            problem = f"the game exited with status {status}"
        if problem is None and errors.strip():
            problem = "the game wrote errors"
        grown = [(place, nodes_first_half[place], n) for place, n in sorted(nodes_second_half.items())
                 if seen_first_half[place] >= 20 and n > nodes_first_half[place] * 1.25 + 100]
        if problem is None and grown:
            place, before_nodes, after_nodes = grown[0]
            problem = f"the display tree grew from {before_nodes} to {after_nodes} nodes in {place}"
        if problem is None and memory_quarter and memory_end > memory_quarter * 1.5 + 64 * 1024:
            problem = f"memory grew from {memory_quarter} kB to {memory_end} kB"
        report.update(device=device, seed=seed, steps=steps, problem=problem,
                      time_in=dict(monkey.time_in) if "monkey" in locals() else {},
                      game_time=dict(monkey.game_time) if "monkey" in locals() else {},
                      peak_nodes=max([0, *nodes_first_half.values(), *nodes_second_half.values()]), memory_peak_kb=memory_peak,
                      memory_end_kb=memory_end)
        if problem:
            report["errors"] = errors[-4000:]
            report["last_steps"] = log[-40:]
        return problem is None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("exe")
    parser.add_argument("--devices", default=",".join(DEVICES))
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--minutes", type=float, default=10, help="virtual minutes per device")
    parser.add_argument("--json", help="also write the figures to this file")
    args = parser.parse_args()

    reports, total, game_time = [], collections.Counter(), collections.Counter()
    ok = True
    for device in args.devices.split(","):
        report = {}
        started = time.monotonic()
        ok &= play(args.exe, device, args.seed, args.minutes, report)
        report["seconds"] = round(time.monotonic() - started, 1)
        reports.append(report)
        total.update(report["time_in"])
        game_time.update(report["game_time"])
        virtual = sum(report["time_in"].values()) / 60_000
        print(f"monkey {device} seed {args.seed}: {report['steps']} steps, {virtual:.1f} virtual min in "
              f"{report['seconds']} s, peak {report['peak_nodes']} nodes, memory peak "
              f"{report['memory_peak_kb'] // 1024} MB, end {report['memory_end_kb'] // 1024} MB: "
              f"{report['problem'] or 'ok'}", flush=True)
        if report["problem"]:
            print("  last steps: " + " | ".join(report["last_steps"]))
            print("  errors: " + report["errors"])

    whole = sum(total.values())
    scenes = collections.Counter()
    for place, ms in total.items():
        scenes[place.split("+")[0]] += ms
    print(f"monkey: {whole / 3_600_000:.2f} virtual hours over {len(reports)} devices; time per scene:")
    for scene, ms in sorted(scenes.items(), key=lambda item: -item[1]):
        print(f"  {scene:40s} {ms / 3_600_000:7.3f} h  {100 * ms / max(1, whole):5.1f} %")
    # Stuck somewhere, or never found a screen: either way most of the game went unplayed.
    # (A run of a few virtual minutes per device is too short to be fair to every scene.)
    unplayed = [s for s in SCENES if scenes[s] < MIN_SCENE_SHARE * whole] if args.minutes >= 10 else []
    if unplayed:
        ok = False
        print(f"monkey: less than {100 * MIN_SCENE_SHARE:.0f} % of the time in {', '.join(unplayed)}")
    keyboard = game_time["keyboard"] / max(1, sum(game_time.values()))
    print(f"monkey: the keyboard has {100 * keyboard:.1f} % of the time in games "
          f"({game_time['keyboard'] / 3_600_000:.3f} of {sum(game_time.values()) / 3_600_000:.3f} h)")
    # A share far below its aim means the keyboard went mostly unplayed (a short run is let be).
    few_keys = args.minutes >= 10 and sum(game_time.values()) > 0 and keyboard < KEYBOARD_SHARE
    if few_keys:
        ok = False
        print(f"monkey: the keyboard had less than {100 * KEYBOARD_SHARE:.0f} % of the time in games")
    print("time per place (scene+overlay or panel in front):")
    for place, ms in sorted(total.items(), key=lambda item: -item[1]):
        print(f"  {place:40s} {ms / 3_600_000:7.3f} h  {100 * ms / max(1, whole):5.1f} %")
    errors = sum(1 for r in reports if r["problem"]) + bool(unplayed) + few_keys
    print(f"monkey: {errors} errors, peak nodes {max(r['peak_nodes'] for r in reports)}, "
          f"peak memory {max(r['memory_peak_kb'] for r in reports) // 1024} MB")
    if args.json:
        with open(args.json, "w") as out:
            json.dump(reports, out, indent=1)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
