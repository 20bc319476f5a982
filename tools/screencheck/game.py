"""The headless game behind a pipe: script commands in, dumps out."""
import json
import os
import select
import subprocess
import tempfile
import time

ANSWER_SECONDS = 120  # a step that takes longer than this in real time counts as a hang


class GameStopped(Exception):
    pass


class Game:
    def __init__(self, exe, device, seed=1):
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", ALSOFT_DRIVERS="null")
        self.documents = tempfile.TemporaryDirectory(prefix="screencheck-")
        self.stderr = tempfile.TemporaryFile(mode="w+")
        self.proc = subprocess.Popen(
            [exe, "--headless", "--device", device, "--seed", str(seed), "--documents", self.documents.name,
             "--script", "-"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.stderr, env=env, bufsize=0)
        self.buffer = b""

    def send(self, line):
        try:
            self.proc.stdin.write((line + "\n").encode())
        except BrokenPipeError:
            raise GameStopped("the game closed its input: " + self.errors())

    def line(self):
        deadline = time.monotonic() + ANSWER_SECONDS
        while b"\n" not in self.buffer:
            ready, _, _ = select.select([self.proc.stdout], [], [], max(0, deadline - time.monotonic()))
            if not ready:
                raise GameStopped(f"no answer within {ANSWER_SECONDS} s")
            chunk = os.read(self.proc.stdout.fileno(), 1 << 20)
            if not chunk:
                raise GameStopped("the game ended: " + self.errors())
            self.buffer += chunk
        line, self.buffer = self.buffer.split(b"\n", 1)
        return line.decode("utf-8", "replace")

    def dump(self):
        self.send("dump -")
        while True:
            line = self.line()
            if line.startswith('{"time"'):
                return json.loads(line)

    def screenshot(self, path):
        """Taken once the game has answered, so that the file is whole when this returns."""
        self.send(f"screenshot {path}")
        return self.dump()

    def errors(self):
        self.stderr.seek(0)
        return self.stderr.read()

    def close(self):
        try:
            self.send("quit")
            self.proc.stdin.close()
        except (GameStopped, OSError):
            pass
        try:
            status = self.proc.wait(timeout=ANSWER_SECONDS)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            status = self.proc.wait()
        self.documents.cleanup()
        return status


def shown_nodes(node, shown=True):
    """Every node with whether it and all its groups are visible and not fully transparent."""
    here = shown and node.get("visible", True) and node.get("alpha", 1) > 0
    yield node, here
    for child in node.get("children", []):
        yield from shown_nodes(child, here)


def find(dump, name):
    return [n for n, on in shown_nodes(dump["root"]) if on and n.get("name") == name]


def find_touchable(dump, name):
    """A named touch zone: zones are often invisible (alpha 0), so alpha does not count."""
    def walk(node, shown=True):
        here = shown and node.get("visible", True)
        if here and node.get("name") == name and "bounds" in node:
            yield node
        for child in node.get("children", []):
            yield from walk(child, here)
    return list(walk(dump["root"]))


def centre(node):
    x0, y0, x1, y1 = node["bounds"]
    return (x0 + x1) / 2, (y0 + y1) / 2
