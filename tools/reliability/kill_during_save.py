#!/usr/bin/env python3
"""Kills the game with SIGKILL while it saves its record file, again and again.

Each round starts the headless game on one documents folder and feeds it a script that saves
as often as a player can make it: names entered one after another in the scores overlay, then
Classic games that run out and are continued (each game over and each continue saves). At a
random moment the game gets SIGKILL. Then the record file must be a whole file the game
wrote: every key, full tables, a name that was typed, nothing older than what the previous
round left. A restart on the folder must load it, leave it as it is and remove the temporary
files a killed save left behind.

    kill_during_save.py BUILD/hexlume [--kills N] [--seed N]
"""
import argparse
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

GAME_FILE = "game19.dat"
KEYS = {"achies", "highscores", "highscores2", "playerName", "vars"}
MENU_READY_MS = 8000  # the main menu takes touches once its opening animation is over
ENV = dict(os.environ, SDL_VIDEODRIVER="dummy", ALSOFT_DRIVERS="null")


def centre(dump, name):
    def walk(node):
        if node.get("name") == name and "bounds" in node:
            yield node["bounds"]
        for child in node.get("children", []):
            yield from walk(child)
    x0, y0, x1, y1 = list(walk(dump["root"]))[-1]
    return f"{(x0 + x1) / 2:.1f} {(y0 + y1) / 2:.1f}"


def screen_positions(exe):
    """Where the scores button, the name button, the way back and the modes are on the iPad."""
    with tempfile.TemporaryDirectory(prefix="hexlume-kill-probe-") as documents:
        first = run(exe, documents, f"wait {MENU_READY_MS}\ndump -\n")
        menu = json.loads([l for l in first.splitlines() if l.startswith('{"time"')][0])
        scores = centre(menu, "scoresZone")
        second = run(exe, documents, f"wait {MENU_READY_MS}\ntouch {scores}\nwait 800\ndump -\n")
        third = run(exe, documents, f"wait {MENU_READY_MS}\ntouch {centre(menu, 'playZone')}\nwait 1500\ndump -\n")
    modes = json.loads([l for l in third.splitlines() if l.startswith('{"time"')][0])
    overlay = json.loads([l for l in second.splitlines() if l.startswith('{"time"')][0])
    return {"scores": scores, "name": centre(overlay, "scoresNameButton"), "back": centre(overlay, "scoresBackButton"),
            "play": centre(menu, "playZone"), "classic": centre(modes, "classicButtonZone")}


def run(exe, documents, script):
    done = subprocess.run([exe, "--headless", "--documents", documents, "--script", "-"], input=script,
                          capture_output=True, text=True, env=ENV, timeout=120)
    if done.returncode != 0:
        raise RuntimeError(f"the game failed ({done.returncode}): {done.stderr[-2000:]}")
    return done.stdout


def saving_script(at, names):
    """Saves without end: a name per line group, then Classic games that end and go on."""
    yield f"wait {MENU_READY_MS}"
    yield f"touch {at['scores']}"
    yield "wait 800"
    for name in names:
        yield f"touch {at['name']}"
        yield "clear"
        yield f"type {name}"
        yield "submit"
    yield f"touch {at['back']}"
    yield "wait 1500"
    yield f"touch {at['play']}"
    yield "wait 800"
    yield f"touch {at['classic']}"
    yield "wait 1500"
    for _ in range(200):
        yield "touch 512 384"  # start the level
        yield "wait 33000"     # the clock runs out: game over saves the tile count
        yield "touch 512 384"  # continue: the score goes into the table and is saved


def parse(text):
    record, key = {}, None
    for line in text.split("\n")[:-1]:
        if "," not in line:
            key = line
            record[key] = []
        elif key is not None:
            record[key] += line.split(",")
    return record


def check_file(text, names, oldest):
    """A whole file the game wrote, holding a typed name no older than `oldest`; returns its index."""
    if not text.endswith("\n"):
        return None, "the file does not end with its last line feed"
    record = parse(text)
    if set(record) != KEYS:
        return None, f"the file holds the keys {sorted(record)}"
    for table in ("highscores", "highscores2"):
        if len(record[table]) != 20 or not all(s.isdigit() for s in record[table][1::2]):
            return None, f"{table} is not ten names with their scores"
    name = record["playerName"][0]
    index = names.index(name) if name in names else (-1 if name == "PLAYER" else None)
    if index is None:
        return None, f"the name {name!r} was never typed"
    if index < oldest:
        return None, f"the name went back from {names[oldest]} to {name}"
    if len(record["playerName"]) != 2 or record["vars"][0] != "tilesTotal":
        return None, "playerName or vars lost their shape"
    return index, None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("exe")
    parser.add_argument("--kills", type=int, default=100)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    at = screen_positions(args.exe)
    names = [f"K{n:05d}" for n in range(100000)]

    errors, torn, started = [], 0, time.monotonic()
    documents = tempfile.mkdtemp(prefix="hexlume-kill-")
    path = os.path.join(documents, GAME_FILE)
    newest, next_name, seen_file = -1, 0, False
    for kill in range(args.kills):
        batch = names[next_name:next_name + 40]
        next_name += 40
        game = subprocess.Popen([args.exe, "--headless", "--documents", documents, "--script", "-"],
                                stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                env=ENV, text=True)

        def feed():
            try:
                for line in saving_script(at, batch):
                    game.stdin.write(line + "\n")
                    game.stdin.flush()
            except (BrokenPipeError, OSError, ValueError):
                pass
        feeder = threading.Thread(target=feed, daemon=True)
        feeder.start()
        time.sleep(rng.uniform(0.12, 0.9))
        game.send_signal(signal.SIGKILL)
        game.wait()
        feeder.join()
        stderr = game.stderr.read()
        if game.returncode != -signal.SIGKILL:
            errors.append(f"kill {kill}: the game ended by itself ({game.returncode}) before the kill: {stderr[-500:]}")

        leftovers = [f for f in os.listdir(documents) if f.startswith(GAME_FILE + ".tmp-")]
        torn += bool(leftovers)
        if not os.path.exists(path):
            if seen_file:
                errors.append(f"kill {kill}: the record file is gone")
                break
            # Killed before the first start had written it; the next start writes it.
            run(args.exe, documents, f"wait {MENU_READY_MS}\nquit\n")
            continue
        seen_file = True
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        index, problem = check_file(text, names, newest)
        if problem:
            errors.append(f"kill {kill}: {problem}\n{text}")
            break
        newest = index

        out = run(args.exe, documents, "wait 2500\nquit\n")
        with open(path, encoding="utf-8", errors="replace") as f:
            after = f.read()
        if after != text:
            errors.append(f"kill {kill}: the restart changed the file")
        if "--------------------- loaded" not in out or "\nplayerName\n" not in out:
            errors.append(f"kill {kill}: the restart did not load the file")
        stray = [f for f in os.listdir(documents) if ".tmp-" in f]
        if stray:
            errors.append(f"kill {kill}: the restart left {stray}")
        if errors:
            break

    shutil.rmtree(documents, ignore_errors=True)
    seconds = time.monotonic() - started
    print(f"kill during save: {kill + 1} kills in {seconds:.0f} s, {torn} of them inside a save (a temporary "
          f"file was left), newest name {names[newest] if newest >= 0 else 'PLAYER'}, {len(errors)} errors")
    for error in errors:
        print("  " + error)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
