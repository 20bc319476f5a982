#!/usr/bin/env python3
"""Writes the seed corpora and the dictionaries of the fuzz targets (fuzz/corpus/, fuzz/dict/).

The record and palette seeds are files the game itself wrote: a first start, and a start on
which a name was entered and Classic games were played (run through the headless game given
as the argument); the damaged variants are derived from them. Scripts and share fields are
written out here. Run it again after the game's files change:

    fuzz/make_seeds.py build/default/hexlume
"""
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")
DICT = os.path.join(HERE, "dict")
ENV = dict(os.environ, SDL_VIDEODRIVER="dummy", ALSOFT_DRIVERS="null")

RECORD_KEYS = ["playerName", "highscores", "highscores2", "achies", "vars", "tilesTotal", "EMPTY", "PLAYER",
               "Achi 1"]
PALETTE_KEYS = ["colorTable1", "colorTable2", "colorTable3", "paletteChosen", "non", "255", "0"]
SCRIPT_WORDS = ["wait", "at", "touch", "press", "move", "release", "touches", "key", "back", "suspend", "resume",
                "alert", "type", "clear", "submit", "dump -", "quit", "#", "86400000", "1e308", "-0",
                "18446744073709551616", "512 384",
                # keys by their names and the pads' buttons, which the desktop's play goes through
                "keys", "keydown", "keyup", "escape", "return", "tab", "left", "right", "up", "down", "home",
                "end", "space", "backspace", "p", "w", "f11", "pad", "paddown", "padup", "1", "2", "dpup",
                "dpdown", "dpleft", "dpright", "a", "b", "start", "rightshoulder"]


def played_files(exe):
    """The two record files after a first start, and after a name and a few games of Classic."""
    menu = "wait 8000\n"
    play = (menu + "touch 317 442\nwait 800\ntouch 242 698\nclear\ntype Zoë, the 1st\nsubmit\n"
            "touch 874 459\nwait 1500\ntouch 512 268\nwait 800\ntouch 512 254\nwait 1500\n" +
            "touch 512 384\nwait 33000\ntouch 512 384\n" * 3 + "quit\n")
    files = {}
    for label, script in (("fresh", menu + "quit\n"), ("played", play)):
        with tempfile.TemporaryDirectory(prefix="hexlume-seeds-") as documents:
            subprocess.run([exe, "--headless", "--documents", documents, "--script", "-"], input=script.encode(),
                           env=ENV, check=True, capture_output=True)
            for name in ("game19.dat", "colorKey16"):
                with open(os.path.join(documents, name), "rb") as f:
                    files[(label, name)] = f.read()
    return files


def damaged(good):
    """What editors, full disks and curious players do to a file."""
    lines = good.split(b"\n")
    yield good.replace(b"\n", b"\r\n")                      # a Windows editor
    yield good[: len(good) // 2]                             # cut off half way
    yield good[:-1]                                          # no last line feed
    yield b"\n".join(lines[2:])                              # the first key gone
    yield b"\n".join(lines[1:])                              # values before any key
    yield good + b"\n".join(lines[:2]) + b"\n"               # a key twice
    yield good.replace(b",", b",,", 3)                       # empty values
    yield good.replace(b"1000", b"1e+05").replace(b"900", b"-7")  # numbers the game never writes
    yield good.replace(b"255", b"256").replace(b"0,", b"nan,")
    yield good.replace(b"PLAYER", b"\xff\xfe\x00PLAYER")     # bytes that are no text
    yield b""


def scripts():
    yield b"wait 100\ntouch 512 384\nat 1000\npress 10 10\nmove 20 20\nrelease 20 20\nquit\n"
    yield b"wait 8000\ntouch 317 442\nwait 800\ntouch 242 698\nclear\ntype Ann Lee\nsubmit\ndump -\n"
    yield b"wait 8000\nkey back\nwait 100\nalert 2\nsuspend\nresume\ntouches 100 100 200 200 300 300\n"
    yield b"wait -1\n"
    yield b"wait 1e15\n"
    yield b"alert 18446744073709551616\n"
    yield b"# comment\n\n   \nwait 16.6667 # trailing\n"
    yield b"type \xc3\xa9\xe6\x97\xa5\xf0\x9f\x98\x80\nclear\nclear\n"
    yield b"jump " + b"x" * 200 + b"\n"


def share_fields():
    nul = b"\x00"
    yield nul.join([b"I scored 1200 pts in #Hexlume classic mode by @Korvani! https://example.com/app",
                    b"https://example.com/korvani", b"https://example.com/logo.png", b"Go to the AppStore",
                    b"Hexlume for iOS by Korvani", b"123456789", b"My Hexlume High Score", b"\x01"])
    yield nul.join([b"a&b=c?d#e f+g%h", b"", b"", b"", b"", b"", b"", b""])
    yield nul.join([b"<br><div align='center'><font face=\"Courier New\"> I just scored: <br><br>"
                    b"<b>0  P O I N T S </b><a href=\"https://example.com\">Korvani</a>&amp;&#65;&#1114112;"
                    b"<img src=x alt=Hexlume></div>", b"", b"", b"", b"", b"", b"subject", b"\x01"])
    yield "😀 Zoë 日本".encode() + nul * 7


def write(target, seeds):
    folder = os.path.join(CORPUS, target)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for seed in seeds:
        with open(os.path.join(folder, hashlib.sha1(seed).hexdigest()), "wb") as f:
            f.write(seed)


def write_dict(name, words):
    os.makedirs(DICT, exist_ok=True)
    with open(os.path.join(DICT, name), "w") as f:
        f.write(f"# Written by fuzz/make_seeds.py: the words the {name[:-5]} inputs are made of.\n")
        for word in words:
            f.write('"' + "".join(c if c.isprintable() and c not in '"\\' else f"\\x{ord(c):02x}"
                                  for c in word) + '"\n')


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    files = played_files(sys.argv[1])
    # The record reader takes the same files as the live record target, without the game.
    for target, name in (("record_file", "game19.dat"), ("record_reader", "game19.dat"), ("palette_file", "colorKey16")):
        good = [files[("fresh", name)], files[("played", name)]]
        write(target, good + [d for g in good for d in damaged(g)])
    write("script", list(scripts()))
    write("share_address", list(share_fields()))
    for target in ("record_file", "record_reader"):
        write_dict(f"{target}.dict", RECORD_KEYS + ["\n", ",", "\r\n", "1e+05", "-1", "0.5"])
    write_dict("palette_file.dict", PALETTE_KEYS + ["\n", ",", "\r\n", "256", "-1", "1e308"])
    write_dict("script.dict", SCRIPT_WORDS + ["\n"])
    write_dict("share_address.dict", ["\x00", "%", "&", "=", "?", "#", "+", " ", "<br>", "</a>", "<a href=\"",
                                      "&amp;", "&#", "<img alt=", "https://", "mailto:"])


if __name__ == "__main__":
    main()
