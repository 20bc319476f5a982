#include "platform/headless/Dump.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "platform/Device.h"
#include "platform/DisplayObject.h"
#include "platform/Scene.h"

namespace platform::headless {

void appendJsonString(std::string& out, const std::string& s) {
  out += '"';
  // Most names and texts need no escape: appended whole.
  auto plain = [](unsigned char c) { return c >= 0x20 && c != '"' && c != '\\'; };
  if (std::all_of(s.begin(), s.end(), plain)) {
    out += s;
    out += '"';
    return;
  }
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

std::string jsonString(const std::string& s) {
  std::string out;
  appendJsonString(out, s);
  return out;
}

void appendJsonNumber(std::string& out, double v) {
  if (!std::isfinite(v)) {
    out += '0';
    return;
  }
  double r = std::round(v * 1000) / 1000;
  if (std::fabs(r) >= 1e6) {
    // Beyond ten significant digits the printf form rounds and may switch to an exponent.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.10g", r);
    out += buf;
    return;
  }
  // Up to three decimals, trailing zeros dropped: what "%.10g" prints for these, much faster.
  if (std::signbit(r)) out += '-';
  long long thousandths = std::llround(std::fabs(r) * 1000);
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, thousandths / 1000);
  out.append(buf, end);
  int fraction = static_cast<int>(thousandths % 1000);
  if (fraction == 0) return;
  char digits[4] = {char('0' + fraction / 100), char('0' + fraction / 10 % 10), char('0' + fraction % 10), 0};
  int length = 3;
  while (digits[length - 1] == '0') --length;
  out += '.';
  out.append(digits, static_cast<std::size_t>(length));
}

namespace {

void appendChannel(std::string& out, float v) {
  char buf[16];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<int>(std::lround(v * 255)));
  out.append(buf, end);
}

// The node as the class its type name says, or null. The name is asked first: a dynamic cast
// that fails walks the class tree comparing type names as strings, and most nodes are leaves.
template <class T>
const T* as(const DisplayObject& o, std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (std::strcmp(o.typeName(), name) == 0) return dynamic_cast<const T*>(&o);
  return nullptr;
}

const Group* asGroup(const DisplayObject& o) { return as<Group>(o, {"group"}); }

// The content bounds of every node in drawing order (the order the writer visits them), each
// computed once from its parent's transform: a group's are the union of its children's.
Bounds collectBounds(const DisplayObject& o, const Transform& parentToContent, std::vector<Bounds>& out) {
  std::size_t index = out.size();
  out.emplace_back();
  Transform m = parentToContent * o.localTransform();
  Bounds b;
  if (auto* g = asGroup(o)) {
    for (const auto& c : g->children()) b.add(collectBounds(*c, m, out));
  } else if (Bounds box = o.localBox(); !box.empty) {
    b.add(m.apply({box.xMin, box.yMin}));
    b.add(m.apply({box.xMax, box.yMin}));
    b.add(m.apply({box.xMax, box.yMax}));
    b.add(m.apply({box.xMin, box.yMax}));
  }
  out[index] = b;
  return b;
}

struct Writer {
  std::string& out;
  const std::vector<Bounds>& bounds;
  std::size_t next = 0;

  void text(const char* field, const std::string& value) {
    out += field;
    appendJsonString(out, value);
  }

  void rgb(const char* field, const Color& c) {
    out += field;
    appendChannel(out, c.r);
    out += ',';
    appendChannel(out, c.g);
    out += ',';
    appendChannel(out, c.b);
    out += ']';
  }

  void node(const DisplayObject& o) {
    const Bounds& b = bounds[next++];
    out += "{\"type\":\"";
    out += o.typeName();
    out += '"';
    if (!o.name.empty()) text(",\"name\":", o.name);
    if (auto* t = as<Text>(o, {"text"})) text(",\"text\":", t->text());
    if (auto* i = as<Image>(o, {"image"})) {
      if (!i->frameName.empty())
        text(",\"frame\":", i->frameName);
      else if (!i->file.empty())
        text(",\"file\":", i->file);
    }
    if (auto* s = as<Sprite>(o, {"sprite"})) {
      text(",\"frame\":", s->frameName());
      text(",\"sequence\":", s->sequence());
    }
    if (!b.empty) {
      out += ",\"bounds\":[";
      appendJsonNumber(out, b.xMin);
      out += ',';
      appendJsonNumber(out, b.yMin);
      out += ',';
      appendJsonNumber(out, b.xMax);
      out += ',';
      appendJsonNumber(out, b.yMax);
      out += ']';
    }
    out += o.isVisible ? ",\"visible\":true,\"alpha\":" : ",\"visible\":false,\"alpha\":";
    appendJsonNumber(out, o.alpha);
    if (o.hasTouchListeners()) out += ",\"touch\":true";
    auto* g = asGroup(o);
    if (!g) {
      rgb(",\"tint\":[", o.fill);
      out += ",\"blend\":\"";
      out += blendName(o.blendMode);
      out += '"';
      if (auto* r = as<Rect>(o, {"rect", "roundedRect"}); r && r->strokeWidth > 0) rgb(",\"stroke\":[", r->stroke);
      // A frame, a touch zone or a veil has a see-through fill: a reader must not take it for a card.
      if (o.fill.a < 1) {
        out += ",\"fillAlpha\":";
        appendJsonNumber(out, o.fill.a);
      }
    } else {
      out += ",\"children\":[";
      for (std::size_t i = 0; i < g->numChildren(); ++i) {
        if (i) out += ',';
        node(*g->child(i));
      }
      out += ']';
    }
    out += '}';
  }
};

// The current scene's own switches, after the scene's name: "sceneState":{"menuReady":true,...}.
void appendSceneState(std::string& out, const Scene::DumpedState& state) {
  if (state.empty()) return;
  out += ",\"sceneState\":{";
  for (const auto& [name, on] : state) {
    appendJsonString(out, name);
    out += on ? ":true," : ":false,";
  }
  out.back() = '}';
}

}  // namespace

std::string dumpTree(double time, const SceneManager& scenes, const DisplayObject& root, const ScreenMetrics* screen) {
  std::vector<Bounds> bounds;
  auto parent = root.parent();
  collectBounds(root, parent ? parent->contentTransform() : Transform{}, bounds);
  std::string out;
  out.reserve(bounds.size() * 160);
  out += "{\"time\":";
  appendJsonNumber(out, time);
  out += ",\"scene\":";
  out += scenes.currentName().empty() ? "null" : jsonString(scenes.currentName());
  out += ",\"overlay\":";
  out += scenes.overlayName().empty() ? "null" : jsonString(scenes.overlayName());
  if (const Scene* scene = scenes.current()) appendSceneState(out, scene->dumpedState());
  out += ",\"root\":";
  Writer{out, bounds}.node(root);
  if (screen) {
    out += ",\"visibleArea\":[";
    for (double edge : {screen->minVisibleX, screen->minVisibleY, screen->maxVisibleX, screen->maxVisibleY}) {
      appendJsonNumber(out, edge);
      out += ',';
    }
    out.back() = ']';
    out += ",\"pixelsPerUnit\":";
    appendJsonNumber(out, screen->pixelsPerUnit);
  }
  out += '}';
  return out;
}

}  // namespace platform::headless
