"""What one screen's dump and picture show wrong: texts cut by the screen's edge or partly under
another panel, texts of different panels on top of each other, texts that do not stand out
from what lies behind them, touch targets too small for a finger and focus rings off screen."""
from dataclasses import dataclass

try:
    from PIL import Image
except ImportError:  # the check reads the pictures with Pillow (Debian's python3-pil)
    print("screencheck: skipped, Pillow (python3-pil) is not installed")
    raise SystemExit(77)

from game import shown_nodes

EDGE_TOLERANCE = 1.5     # content units a text's box may pass the edge (its line box, not its ink)
MIN_CONTRAST = 3.0       # the ratio large text needs to be read at a glance
MIN_TARGET_POINTS = 44   # the smallest touch target a finger hits reliably, in points
OPAQUE = 0.98            # anything less lets what lies beneath show through
DIMMER = 0.5             # a veil over the whole screen at least this dark hides what is beneath

# Physical pixels per point (iOS) or density-independent pixel (Android) of the phones behind
# the profiles: the iPhones have a 2x screen, the Nexus S is hdpi, the Nexus 4 xhdpi.
PIXELS_PER_POINT = {"iphone": 2, "iphone-tall": 2, "iphone-wide": 2, "android": 1.5, "nexus4": 2}


@dataclass(frozen=True)
class Finding:
    device: str
    screen: str
    check: str    # cut, covered, overlap, contrast, target, focus
    subject: str  # object names, or the text where a text has no name
    detail: str

    def key(self):
        return f"{self.device} {self.screen} {self.check} {self.subject}"

    def __str__(self):
        return f"{self.key()}: {self.detail}"


@dataclass
class Node:
    data: dict
    order: int
    panel: str
    alpha: float  # with all its groups' opacity

    @property
    def bounds(self):
        return self.data["bounds"]

    @property
    def label(self):
        name = self.data.get("name")
        return name if name else repr(self.data.get("text", self.data["type"]))


def flatten(dump):
    """Every shown node in drawing order, with the panel it belongs to: a scene, an overlay, a
    panel in front of the scenes, a dialog of the system layer."""
    nodes = []

    def walk(node, depth, panel, alpha, shown):
        here = shown and node.get("visible", True)
        alpha *= node.get("alpha", 1)
        if depth == 2 or (depth == 3 and panel in ("scenes", "panels", "system")):
            panel = (panel + "/" if depth == 3 else "") + node.get("name", str(len(nodes)))
        if here and "bounds" in node:
            nodes.append(Node(node, len(nodes), panel, alpha))
        for child in node.get("children", []):
            walk(child, depth + 1, panel, alpha, here)

    walk(dump["root"], 1, "", 1.0, True)
    return nodes


def area(b):
    return max(0, b[2] - b[0]) * max(0, b[3] - b[1])


def intersection(a, b):
    return [max(a[0], b[0]), max(a[1], b[1]), min(a[2], b[2]), min(a[3], b[3])]


def contains(outer, inner, slack=1.0):
    return (outer[0] - slack <= inner[0] and outer[1] - slack <= inner[1]
            and outer[2] + slack >= inner[2] and outer[3] + slack >= inner[3])


class Screen:
    def __init__(self, device, name, dump, picture_path):
        self.device, self.name = device, name
        self.visible = dump["visibleArea"]
        self.pixels_per_unit = dump["pixelsPerUnit"]
        self.nodes = flatten(dump)
        self.picture = Image.open(picture_path).convert("RGB")
        self.findings = []

    def report(self, check, subject, detail):
        self.findings.append(Finding(self.device, self.name, check, subject, detail))

    # What is drawn on top of what ---------------------------------------------------------

    def occluders(self):
        """Cards, panels and veils that hide what was drawn before them."""
        out = []
        for n in self.nodes:
            kind = n.data["type"]
            if kind not in ("rect", "roundedRect", "image") or n.data.get("blend", "normal") != "normal":
                continue
            opacity = n.alpha * n.data.get("fillAlpha", 1)
            if opacity >= OPAQUE or (opacity >= DIMMER and kind == "rect" and contains(n.bounds, self.visible)):
                out.append(n)
        return out

    def texts(self):
        return [n for n in self.nodes if n.data["type"] == "text" and n.data.get("text", "").strip()
                and n.alpha > 0.05 and area(intersection(n.bounds, self.visible)) > 0]

    def hidden(self, text, occluders):
        """Under a card or a veil drawn later. Under an image only where nothing of it shows, for
        an image's box holds see-through parts too (a soft edge, a touch zone's empty frame); a
        text that still shows dimly there lies under the card's edge, which is a finding."""
        for o in occluders:
            if o.order < text.order or not contains(o.bounds, text.bounds):
                continue
            if o.data["type"] != "image":
                return True
            if o.panel == text.panel:  # a panel's own button images lie over its labels
                continue
            ratio = self.letter_contrast(text, ink_body(text.bounds))
            if ratio is None or ratio < 1.15:
                return True
            if ratio < MIN_CONTRAST:
                self.report("covered", f"{text.label}+{o.label}",
                            f"{text.data['text']!r} at {text.bounds} shows dimly at the edge of {o.label} at {o.bounds}")
                return True
        return False

    def unreachable(self, target):
        """A touch that lands on the target goes first to whatever takes touches in front of it."""
        return any(n.order > target.order and n.data.get("touch") and contains(n.bounds, target.bounds)
                   for n in self.nodes)

    # The checks -------------------------------------------------------------------------

    def check(self):
        occluders = self.occluders()
        texts = self.texts()
        self.check_through(texts)
        backdrop = self.modal_backdrop()
        shown = [t for t in texts if not self.hidden(t, occluders)]
        # A panel's edge that cuts a text reads as a fault even over a screen that is out of play.
        self.check_covered(shown, occluders)
        seen = [t for t in shown if t.order > backdrop]
        self.check_cut(seen)
        self.check_overlaps(seen, occluders)
        self.check_contrast(seen)
        if self.device in PIXELS_PER_POINT:
            self.check_targets()
        return self.findings

    def modal_backdrop(self):
        """The drawing position of the front-most panel that takes every touch on the screen: what
        lies behind it is out of play, whatever shows of it."""
        return max((n.order for n in self.nodes if n.data.get("touch") and contains(n.bounds, self.visible)
                    and n.panel not in ("scenes", "background")), default=-1)

    def check_through(self, texts):
        """A card that lets the texts of the panel beneath it show through."""
        for t in texts:
            for n in self.nodes:
                if n.order < t.order or n.panel == t.panel or n.data["type"] not in ("rect", "roundedRect", "image"):
                    continue
                opacity = n.alpha * n.data.get("fillAlpha", 1)
                if DIMMER <= opacity < OPAQUE and not contains(n.bounds, self.visible) and contains(n.bounds, t.bounds):
                    self.report("through", f"{t.label}+{n.label}",
                                f"{t.data['text']!r} shows through {n.label} (opacity {opacity:.2f})")
                    break

    def check_cut(self, texts):
        v = self.visible
        for t in texts:
            b = t.bounds
            out = max(v[0] - b[0], v[1] - b[1], b[2] - v[2], b[3] - v[3])
            if out > EDGE_TOLERANCE:
                self.report("cut", t.label, f"{t.data['text']!r} at {b} passes the visible area {v} by {out:.0f}")

    def check_covered(self, texts, occluders):
        for t in texts:
            body = ink_body(t.bounds)
            for o in occluders:
                if o.order < t.order or o.panel == t.panel:
                    continue
                under = intersection(o.bounds, body)
                if area(under) < 0.1 * area(body):
                    continue
                if o.data["type"] == "image":
                    # An image's box holds its soft edge and shadow too: the text counts as cut
                    # where its letters stop short of the top or the bottom of their line.
                    cut = self.blank_end(t, body) > 0.3
                else:
                    ink = t.data.get("tint", [0, 0, 0])
                    whole, hidden = self.ink_share(body, ink), self.ink_share(under, ink)
                    cut = whole > 0.02 and hidden < 0.3 * whole
                if cut:
                    self.report("covered", f"{t.label}+{o.label}",
                                f"{t.data['text']!r} at {t.bounds} lies partly under {o.label} at {o.bounds}")
                    break

    def blank_end(self, t, body):
        """The share of the letters' rows at the top or the bottom of the text that show none of
        them: capitals and figures fill their line from the cap height to the baseline."""
        if self.letter_contrast(t, body) is None or contrast(self.letters, self.ground) < 1.5:
            return 0
        v = self.visible
        scale = self.picture.width / (v[2] - v[0])
        box = [round((max(body[0], v[0]) - v[0]) * scale), round((max(body[1], v[1]) - v[1]) * scale),
               round((min(body[2], v[2]) - v[0]) * scale), round((min(body[3], v[3]) - v[1]) * scale)]
        crop = self.picture.crop(box)
        if crop.height > crop.width:  # a text turned on its side: its lines run down the screen
            crop = crop.transpose(Image.Transpose.ROTATE_90)
        width = crop.width
        pixels = list(crop.getdata())
        span = sum((self.letters[i] - self.ground[i]) ** 2 for i in range(3))
        rows = [any(sum((p[i] - self.letters[i]) ** 2 for i in range(3)) < span / 4
                    for p in pixels[r * width:(r + 1) * width]) for r in range(crop.height)]
        if not any(rows):
            return 0
        top = rows.index(True)
        bottom = rows[::-1].index(True)
        return max(top, bottom) / len(rows)

    def ink_share(self, box, ink):
        pixels = self.crop(box)
        if not pixels:
            return 0
        near = sum(1 for p in pixels if sum((p[i] - ink[i]) ** 2 for i in range(3)) < 80 ** 2)
        return near / len(pixels)

    def check_overlaps(self, texts, occluders):
        for i, a in enumerate(texts):
            for b in texts[i + 1:]:
                if a.panel == b.panel:
                    continue
                both = intersection(a.bounds, b.bounds)
                x0, y0, x1, y1 = both
                # Where a card of the front panel lies between them, the back text does not show.
                between = any(min(a.order, b.order) < o.order < max(a.order, b.order) and contains(o.bounds, both)
                              for o in occluders)
                if x1 - x0 > 2 and y1 - y0 > 2 and not between:
                    self.report("overlap", f"{a.label}+{b.label}",
                                f"{a.data['text']!r} ({a.panel}) and {b.data['text']!r} ({b.panel}) overlap")

    def crop(self, b):
        v = self.visible
        scale = self.picture.width / (v[2] - v[0])
        box = [round((max(b[0], v[0]) - v[0]) * scale), round((max(b[1], v[1]) - v[1]) * scale),
               round((min(b[2], v[2]) - v[0]) * scale), round((min(b[3], v[3]) - v[1]) * scale)]
        if box[2] - box[0] < 2 or box[3] - box[1] < 2:
            return []
        return list(self.picture.crop(box).getdata())

    def letter_contrast(self, t, box):
        """The contrast of a text's letters as drawn with what they stand on, None for a box too
        small to tell. The glyphs cover well under half of a text's box: the part of its pixels
        furthest from the ink's colour is the ground, the nearest few are the letters as drawn
        (faded, or seen through whatever lies over them)."""
        pixels = self.crop(box)
        if len(pixels) < 20:
            return None
        ink = t.data.get("tint", [0, 0, 0])
        pixels.sort(key=lambda p: sum((p[i] - ink[i]) ** 2 for i in range(3)))
        behind = pixels[len(pixels) * 6 // 10:]
        letters = pixels[:max(3, len(pixels) // 25)]
        self.ground = [sorted(p[i] for p in behind)[len(behind) // 2] for i in range(3)]
        self.letters = [sorted(p[i] for p in letters)[len(letters) // 2] for i in range(3)]
        return contrast(self.letters, self.ground)

    def check_contrast(self, texts):
        for t in texts:
            if t.data.get("blend", "normal") != "normal":
                continue
            ratio = self.letter_contrast(t, t.bounds)
            if ratio is not None and ratio < MIN_CONTRAST:
                self.report("contrast", t.label, f"{t.data['text']!r} {self.letters} on {self.ground}: {ratio:.2f} : 1")

    def check_targets(self):
        units = MIN_TARGET_POINTS * PIXELS_PER_POINT[self.device] / self.pixels_per_unit
        for n in self.nodes:
            if not n.data.get("touch") or area(intersection(n.bounds, self.visible)) == 0:
                continue
            if self.unreachable(n):
                continue
            b = n.bounds
            w, h = b[2] - b[0], b[3] - b[1]
            if round(min(w, h) / units * MIN_TARGET_POINTS) < MIN_TARGET_POINTS:
                self.report("target", n.label,
                            f"{w:.0f} x {h:.0f} units = {w / units * 44:.0f} x {h / units * 44:.0f} points")


def ink_body(b):
    """The part of a text's line box that its letters fill: the line box holds the space above
    the capitals and below the baseline too."""
    if b[3] - b[1] > b[2] - b[0]:  # turned on its side
        trim = (b[2] - b[0]) * 0.15
        return [b[0] + trim, b[1], b[2] - trim, b[3]]
    trim = (b[3] - b[1]) * 0.15
    return [b[0], b[1] + trim, b[2], b[3] - trim]


def check_focus_ring(device, screen, dump, ring):
    """A finding when the ring around the focused button reaches past the visible area."""
    v = dump["visibleArea"]
    b = ring["bounds"]
    out = max(v[0] - b[0], v[1] - b[1], b[2] - v[2], b[3] - v[3])
    if out > EDGE_TOLERANCE:
        return Finding(device, screen, "focus", ring.get("focusedName", "focusRing"),
                       f"the ring at {b} passes the visible area {v} by {out:.0f}")
    return None


def luminance(c):
    def linear(v):
        v /= 255
        return v / 12.92 if v <= 0.03928 else ((v + 0.055) / 1.055) ** 2.4
    return 0.2126 * linear(c[0]) + 0.7152 * linear(c[1]) + 0.0722 * linear(c[2])


def contrast(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)
