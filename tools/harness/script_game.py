"""The headless game behind a pipe: script commands in, answers and dumps out. The screen check
and the reliability monkey drive the game through it."""
import json
import os
import select
import subprocess
import tempfile
import time

ANSWER_SECONDS = 120  # a step that takes longer than this in real time counts as a hang


class GameStopped(Exception):
    pass


class ScriptGame:
    """documents: the game's folder for its records, a temporary one of its own when None.
    log: a list that keeps every command sent, for a report of the last steps."""

    def __init__(self, exe, device, seed=1, documents=None, log=None):
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", ALSOFT_DRIVERS="null")
        # Under AddressSanitizer freed memory waits in a quarantine of 256 MB before it is
        # reused, which reads as growth; a small one keeps the memory figure about the game.
        env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"), "quarantine_size_mb=16"]))
        self.own_documents = tempfile.TemporaryDirectory(prefix="hexlume-script-") if documents is None else None
        documents = documents or self.own_documents.name
        self.stderr = tempfile.TemporaryFile(mode="w+")
        self.proc = subprocess.Popen(
            [exe, "--headless", "--device", device, "--seed", str(seed), "--documents", documents, "--script", "-"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.stderr, env=env, bufsize=0)
        self.log = log
        self.buffer = b""

    def send(self, line):
        if self.log is not None:
            self.log.append(line)
        try:
            self.proc.stdin.write((line + "\n").encode())
        except BrokenPipeError:
            raise GameStopped("the game closed its input")

    def line(self):
        deadline = time.monotonic() + ANSWER_SECONDS
        while b"\n" not in self.buffer:
            ready, _, _ = select.select([self.proc.stdout], [], [], max(0, deadline - time.monotonic()))
            if not ready:
                raise GameStopped(f"no answer within {ANSWER_SECONDS} s")
            chunk = os.read(self.proc.stdout.fileno(), 1 << 20)
            if not chunk:
                raise GameStopped("the game ended")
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

    def memory_kb(self):
        """Resident memory now and at its peak, from the kernel's view of the process."""
        now = peak = 0
        try:
            with open(f"/proc/{self.proc.pid}/status") as status:
                for row in status:
                    if row.startswith("VmRSS:"):
                        now = int(row.split()[1])
                    elif row.startswith("VmHWM:"):
                        peak = int(row.split()[1])
        except OSError:
            pass
        return now, peak

    def close(self):
        """Asks the game to quit and returns its exit status."""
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
        if self.own_documents:
            self.own_documents.cleanup()
        return status


def shown_nodes(node, shown=True):
    """Every node of a dump with whether it and all its groups are visible and not fully
    transparent."""
    here = shown and node.get("visible", True) and node.get("alpha", 1) > 0
    yield node, here
    for child in node.get("children", []):
        yield from shown_nodes(child, here)
