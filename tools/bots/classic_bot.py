#!/usr/bin/env python3
"""Plays Classic on the headless game the way a player would, through `--script -`.

It reads the screen from dumps: when a level waits for its start it touches the centre, then
reads the target colour from the level's frame and taps every tile showing that colour, all at
once with one finger each, until the level is cleared. After the wanted number of
levels it lets the clock run out, taps to continue, and reports the score and the stored table.

With --by-marks it plays as a player who sees no colour: it first turns on the "S H A P E S"
switch in the options, then reads the target's shape from the mark on the target cube and taps
the tiles whose marks show that shape. It never looks at a colour.

    classic_bot.py BUILD/hexlume [--device ipad] [--levels 3] [--documents DIR] [--shots DIR] [--by-marks]
                   [--service URL]
"""
import argparse
import json
import subprocess
import sys
import tempfile


class Game:
    def __init__(self, exe, device, documents, seed, service=None):
        command = [exe, "--headless", "--device", device, "--seed", str(seed), "--documents", documents]
        if service:
            command += ["--service", service]
        self.proc = subprocess.Popen(command + ["--script", "-"],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)

    def send(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()

    def dump(self):
        self.send("dump -")
        while True:
            line = self.proc.stdout.readline()
            if not line:
                raise RuntimeError("the game ended unexpectedly")
            if line.startswith('{"time"'):
                return json.loads(line)

    def close(self):
        self.send("quit")
        self.proc.stdin.close()
        return self.proc.wait(timeout=60)


def shown_nodes(node, shown=True, out=None):
    """Every node with whether it is on screen (visible and not transparent along its ancestry)."""
    if out is None:
        out = []
    here = shown and node.get("visible", True) and node.get("alpha", 1) > 0
    out.append((node, here))
    for child in node.get("children", []):
        shown_nodes(child, here, out)
    return out


def find(dump, name):
    return [n for n, on in shown_nodes(dump["root"]) if on and n.get("name") == name]


def texts(dump):
    return {n["text"] for n, on in shown_nodes(dump["root"]) if on and n.get("type") == "text"}


def centre(node):
    x0, y0, x1, y1 = node["bounds"]
    return (x0 + x1) / 2, (y0 + y1) / 2


def tap_named(g, name):
    """Touches the middle of a named touch zone (zones are invisible, so any that is there)."""
    zone = [n for n, _ in shown_nodes(g.dump()["root"]) if n.get("name") == name and n.get("visible", True)]
    x, y = centre(zone[-1])
    g.send(f"touch {x:.1f} {y:.1f}")


def switch_shapes_on(g):
    """Options, the S H A P E S switch, back: the way a player turns the marks on."""
    tap_named(g, "optionsZone")
    g.send("wait 600")
    tap_named(g, "settingsShapesZone")
    g.send("wait 50")
    switch = [n for n, on in shown_nodes(g.dump()["root"]) if n.get("name") == "settingsShapesSwitch"]
    if not switch or switch[0].get("sequence") != "on":
        raise RuntimeError("the S H A P E S switch did not turn on")
    tap_named(g, "settingsBackButton")
    g.send("wait 1500")


def tile_marks(dump):
    """The shape on every tile that shows one, by the tile's name: "markTile7" lies on "tile7"."""
    return {n["name"][4].lower() + n["name"][5:]: n["frame"] for n, on in shown_nodes(dump["root"])
            if on and n.get("name", "").startswith("markTile")}


def live_tiles(dump):
    return [n for n, on in shown_nodes(dump["root"])
            if on and n.get("name", "").startswith("tile") and n.get("type") == "sprite"]


def play(args):
    g = Game(args.exe, args.device, args.documents, args.seed, getattr(args, "service", None))
    g.send("at 5600")             # the menu has revealed its buttons
    if args.by_marks:
        switch_shapes_on(g)
    tap_named(g, "playZone")      # P L A Y
    g.send("wait 1800")
    tap_named(g, "classicButtonZone")
    g.send("wait 1500")
    level, reached = 0, 0
    for _ in range(20000):
        d = g.dump()
        shown = texts(d)
        if "G A M E  O V E R" in shown:
            break
        if find(d, "targetCube") and any(t.startswith("L E V E L") for t in shown):
            if args.by_marks:
                mark = find(d, "markTargetCube")
                if not mark:
                    g.send("wait 16")
                    continue
                target = mark[0]["frame"]
            level += 1
            reached = level
            if args.shots:
                g.send(f"screenshot {args.shots}/bot-level{level}-waiting.png")
            g.send("touch 512 464")
            g.send("wait 700")
            if not args.by_marks:
                # The frame shows the colour to tap (the big cube may still be fading into it).
                target = find(g.dump(), "levelFrame")[0]["stroke"]
            continue
        if level > args.levels:
            g.send("wait 500")    # enough levels: let the clock run out
            continue
        if args.by_marks:
            marks = tile_marks(d)
            hits = [t for t in live_tiles(d) if marks.get(t["name"]) == target]
        else:
            hits = [t for t in live_tiles(d) if t.get("tint") == target]
        if not hits:
            g.send("wait 16")
            continue
        # Every tile showing the colour at once, one finger each: a combo.
        g.send("touches " + " ".join(f"{x:.1f} {y:.1f}" for x, y in map(centre, hits)))
    if args.shots:
        g.send(f"screenshot {args.shots}/bot-gameover.png")
    d = g.dump()
    score = int(next(n["text"] for n in find(d, "scoreText")))
    g.send("wait 2100")
    g.send("touch 512 464")       # tap to continue: the score enters the table
    g.send("wait 100")
    status = g.close()
    with open(f"{args.documents}/game19.dat") as f:
        lines = f.read().split("\n")
    table = lines[lines.index("highscores") + 1].split(",")
    print(f"levels reached: {reached}, final score: {score}")
    print("Classic table:", table)
    return status, reached, score, table


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("exe")
    ap.add_argument("--device", default="ipad")
    ap.add_argument("--levels", type=int, default=3)
    ap.add_argument("--seed", type=int, default=3)
    ap.add_argument("--documents")
    ap.add_argument("--shots")
    ap.add_argument("--by-marks", action="store_true", help="turn on the shape marks and tap by them alone")
    ap.add_argument("--service", help="the game service's address, e.g. http://127.0.0.1:8080")
    args = ap.parse_args()
    with tempfile.TemporaryDirectory(prefix="hexlume-bot-") as scratch:
        args.documents = args.documents or scratch
        status, reached, score, table = play(args)
    pairs = list(zip(table[0::2], table[1::2]))
    expected = sorted(pairs, key=lambda p: -int(p[1]))
    ok = status == 0 and reached >= args.levels and ("PLAYER", str(score)) in pairs and pairs == expected
    print("OK" if ok else "FAILED")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
