"""Where things are in a dump of the headless game."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "harness"))

from script_game import GameStopped, ScriptGame, shown_nodes  # noqa: E402,F401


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
