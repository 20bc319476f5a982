#!/usr/bin/env python3
"""Games played by the headless game with --service against a real hexlume-server land on its
boards with the right categories and values, and a game played offline reaches them later,
exactly once. Each score carries its game's replay, which the server plays: the true scores
are verified, the same replay sent with a score raised by one point is refused and leaves the
board, and a replay over the size limit is refused at once with its reason.

    end_to_end.py BUILD/hexlume BUILD/hexlume-server

The server runs on 127.0.0.1 on a free port with an SQLite file in a scratch folder, and is
stopped at the end. Exits 77 (skipped) when the server was not built.
"""
import base64
import json
import os
import socket
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools", "bots"))
import classic_bot  # noqa: E402

FAILURES = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        FAILURES.append(what)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Server:
    def __init__(self, exe, folder, port):
        self.url = f"http://127.0.0.1:{port}"
        self.proc = subprocess.Popen([exe, "--listen", f"127.0.0.1:{port}", "--db", f"sqlite:{folder}/service.db"],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT)
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            if self.proc.poll() is not None:
                raise RuntimeError(f"hexlume-server ended with status {self.proc.returncode}")
            try:
                with urllib.request.urlopen(self.url + "/v1/health", timeout=2) as answer:
                    if json.load(answer).get("ok"):
                        return
            except (urllib.error.URLError, ConnectionError, OSError):
                time.sleep(0.05)  # polling an external server, bounded by the deadline
        raise RuntimeError("hexlume-server did not answer /v1/health within 20 s")

    def board(self, category, scope="allTime"):
        with urllib.request.urlopen(f"{self.url}/v1/leaderboards/{category}?scope={scope}&limit=50", timeout=5) as a:
            return json.load(a)

    def stop(self):
        self.proc.terminate()
        self.proc.wait(timeout=20)

    def call(self, method, path, body=None, token=None):
        """(status, JSON answer) of one request."""
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.url + path, data=data, method=method)
        if data is not None:
            request.add_header("Content-Type", "application/json")
        if token:
            request.add_header("Authorization", "Bearer " + token)
        try:
            with urllib.request.urlopen(request, timeout=10) as answer:
                return answer.status, json.load(answer)
        except urllib.error.HTTPError as refused:
            return refused.code, json.load(refused)

    def verdict(self, score_id):
        """The check's word for a score once it is no longer pending (at most 30 s)."""
        deadline = time.monotonic() + 30
        while True:
            word = self.call("GET", f"/v1/scores/{score_id}")[1].get("verification")
            if word != "pending" or time.monotonic() > deadline:
                return word
            time.sleep(0.05)  # polling an external server, bounded by the deadline


def stored_scores(server_exe, db, documents):
    """Every score the server stores for the player of a documents folder: (category, value)."""
    with open(os.path.join(documents, "service-player.json")) as f:
        player = json.load(f)["playerId"]
    listing = subprocess.run([server_exe, "admin", "--db", f"sqlite:{db}", "list-scores"], capture_output=True,
                             text=True, timeout=60, check=True).stdout
    rows = [line.split("\t") for line in listing.splitlines()[1:]]
    return sorted((r[2], int(r[3])) for r in rows if len(r) > 3 and r[1] == player)


def values(page):
    return sorted(e["value"] for e in page["entries"])


def verdicts(server, page):
    return [server.verdict(e["scoreId"]) for e in page["entries"]]


def raised_and_oversized(server, replay):
    """A new player sends a true game's replay with its score raised by one, and a replay that is
    too large."""
    status, player = server.call("POST", "/v1/players", {})
    token = f"{player['playerId']}.{player['token']}"
    value = replay["value"] + 1
    status, answer = server.call("POST", "/v1/scores", {"category": replay["category"], "value": value,
                                                        "key": "raised-by-one", "replay": replay["bytes"]}, token)
    check(status == 201 and answer.get("verification") == "pending", f"the raised score is taken at once: {answer}")
    check(server.verdict(answer.get("scoreId")) == "refused", "the raised score is refused by its replay")
    check(value not in values(server.board(replay["category"])), "the raised score is not on the board")
    big = base64.b64encode(os.urandom(66 * 1024)).decode()
    status, answer = server.call("POST", "/v1/scores", {"category": replay["category"], "value": 5,
                                                        "key": "oversized-1", "replay": big}, token)
    check(status == 413 and answer.get("error") == "too_large" and "64 KiB" in answer.get("message", ""),
          f"a replay over 64 KiB is refused with its reason: {status} {answer}")


def play_classic(exe, documents, service, device="ipad", levels=1, seed=3):
    args = type("Args", (), dict(exe=exe, device=device, documents=documents, seed=seed, levels=levels,
                                 shots=None, by_marks=False, service=service))
    status, reached, score, _ = classic_bot.play(args)
    return status, reached, score


def play_arcade(exe, documents, service, device, hits=12, seed=5):
    """Collects some tiles of the game's colour, then taps other colours until the hearts are gone."""
    g = classic_bot.Game(exe, device, documents, seed, service)
    g.send("at 5600")
    classic_bot.tap_named(g, "playZone")
    g.send("wait 1800")
    classic_bot.tap_named(g, "arcadeButtonZone")
    g.send("wait 1600")
    g.send("touch 512 464")  # the game begins
    g.send("wait 700")
    collected = 0
    for _ in range(5000):
        d = g.dump()
        if "G A M E  O V E R" in classic_bot.texts(d):
            break
        frame = classic_bot.find(d, "levelFrame")
        target = frame[0].get("stroke") if frame else None
        tiles = classic_bot.live_tiles(d)
        wanted = [t for t in tiles if (t.get("tint") == target) == (collected < hits)]
        if not wanted or target is None:
            g.send("wait 16")
            continue
        x, y = classic_bot.centre(wanted[0])
        g.send(f"touch {x:.1f} {y:.1f}")
        g.send("wait 50")
        collected += 1
    g.send("wait 1500")  # the final score is shown, and reported
    score = int(next(n["text"] for n in classic_bot.find(g.dump(), "scoreText")).replace(",", ""))
    return g.close(), score


def main():
    game, server_exe = sys.argv[1], sys.argv[2]
    if not os.path.exists(server_exe):
        print(f"SKIPPED: no {server_exe} (hexlume-server not built)")
        return 77
    with tempfile.TemporaryDirectory(prefix="hexlume-e2e-") as scratch:
        folders = {name: os.path.join(scratch, name) for name in ("db", "classic", "arcade", "offline")}
        for f in folders.values():
            os.makedirs(f)
        port = free_port()
        db = os.path.join(folders["db"], "service.db")
        server = Server(server_exe, folders["db"], port)
        try:
            status, reached, score = play_classic(game, folders["classic"], server.url)
            check(status == 0, "the Classic game ran")
            check(score in values(server.board("com.korvani.lumHD")), f"Classic score {score} on com.korvani.lumHD")
            check(reached in values(server.board("com.korvani.lumHDLevel")),
                  f"Classic level {reached} on com.korvani.lumHDLevel")
            check(values(server.board("com.korvani.lum")) == [], "nothing on the phone edition's board")
            check(stored_scores(server_exe, db, folders["classic"]) ==
                  sorted([("com.korvani.lumHD", score), ("com.korvani.lumHDLevel", reached)]),
                  "the Classic game's two scores are stored once each")
            for board in ("com.korvani.lumHD", "com.korvani.lumHDLevel"):
                found = verdicts(server, server.board(board))
                check(found == ["verified"], f"the Classic game's replay verifies its score on {board}: {found}")

            status, score = play_arcade(game, folders["arcade"], server.url, "iphone-tall")
            check(status == 0, "the Arcade game ran")
            check(values(server.board("com.korvani.lumArcade")) == [score],
                  f"Arcade score {score} on com.korvani.lumArcade (the phone edition)")
            check(values(server.board("com.korvani.lumHDArcade")) == [], "nothing on the tablet edition's Arcade board")
            check(stored_scores(server_exe, db, folders["arcade"]) == [("com.korvani.lumArcade", score)],
                  "the Arcade game's score is stored once")
            found = verdicts(server, server.board("com.korvani.lumArcade"))
            check(found == ["verified"], f"the Arcade game's replay verifies its score: {found}")
        finally:
            server.stop()

        # Offline: the service is down while the game is played; the reports wait on disk.
        status, reached, score = play_classic(game, folders["offline"], server.url, seed=9)
        check(status == 0, "the offline Classic game ran")
        with open(os.path.join(folders["offline"], "service-queue.json")) as f:
            waiting = json.load(f)
        check(sum(r["kind"] == "score" for r in waiting) == 2, "both scores of the offline game wait in the queue")
        kept = os.path.join(folders["offline"], "service-replays")
        proofs = {r["key"]: r for r in waiting if r.get("replay")}
        check(len(proofs) == 2 and sorted(os.listdir(kept)) == sorted(k + ".hxr" for k in proofs),
              "each waiting score keeps its replay in a file of its own, beside the queue")
        some = next(iter(proofs.values()))
        with open(os.path.join(kept, some["key"] + ".hxr"), "rb") as f:
            true_game = {"category": some["name"], "value": int(some["value"]), "bytes": base64.b64encode(f.read()).decode()}
        server = Server(server_exe, folders["db"], port)
        try:
            for run in range(2):  # the first start delivers, the second finds nothing left to send
                quiet = subprocess.run([game, "--headless", "--documents", folders["offline"], "--service", server.url,
                                        "--script", "-"], input="wait 3000\nquit\n", text=True, capture_output=True,
                                       timeout=120)
                check(quiet.returncode == 0, f"start {run + 1} after the offline game ran")
            check(score in values(server.board("com.korvani.lumHD")), f"the offline score {score} is on the board")
            stored = stored_scores(server_exe, db, folders["offline"])
            check(stored == sorted([("com.korvani.lumHD", score), ("com.korvani.lumHDLevel", reached)]),
                  f"the offline game's two scores arrived once each: {stored}")
            with open(os.path.join(folders["offline"], "service-queue.json")) as f:
                check(json.load(f) == [], "the queue is empty once delivered")
            check(os.listdir(kept) == [], "and its replays are gone with it")
            found = verdicts(server, server.board("com.korvani.lumHD"))
            check(found == ["verified", "verified"], f"the offline game's replay verifies it too: {found}")
            entry = next(e for e in server.board(true_game["category"])["entries"] if e["value"] == true_game["value"])
            status, fetched = server.call("GET", f"/v1/scores/{entry['scoreId']}/replay")
            check(status == 200 and fetched.get("replay") == true_game["bytes"],
                  "the viewer fetches the very replay the game sent")
            raised_and_oversized(server, true_game)
        finally:
            server.stop()
    print("FAILED" if FAILURES else "OK")
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
