#include "platform/headless/Dump.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "platform/DisplayObject.h"
#include "platform/Scene.h"

namespace platform::headless {

std::string jsonString(const std::string& s) {
  std::string out = "\"";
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
  return out + "\"";
}

namespace {

std::string num(double v) {
  if (!std::isfinite(v)) return "0";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.10g", std::round(v * 1000) / 1000);
  return buf;
}

int channel(float v) { return static_cast<int>(std::lround(v * 255)); }

void node(std::ostringstream& out, const DisplayObject& o) {
  out << "{\"type\":\"" << o.typeName() << "\"";
  if (!o.name.empty()) out << ",\"name\":" << jsonString(o.name);
  if (auto* t = dynamic_cast<const Text*>(&o)) out << ",\"text\":" << jsonString(t->text());
  if (auto* i = dynamic_cast<const Image*>(&o)) {
    if (!i->frameName.empty()) out << ",\"frame\":" << jsonString(i->frameName);
    else if (!i->file.empty()) out << ",\"file\":" << jsonString(i->file);
  }
  if (auto* s = dynamic_cast<const Sprite*>(&o))
    out << ",\"frame\":" << jsonString(s->frameName()) << ",\"sequence\":" << jsonString(s->sequence());
  Bounds b = o.contentBounds();
  if (!b.empty) out << ",\"bounds\":[" << num(b.xMin) << "," << num(b.yMin) << "," << num(b.xMax) << "," << num(b.yMax) << "]";
  out << ",\"visible\":" << (o.isVisible ? "true" : "false") << ",\"alpha\":" << num(o.alpha);
  auto* g = dynamic_cast<const Group*>(&o);
  if (!g) {
    out << ",\"tint\":[" << channel(o.fill.r) << "," << channel(o.fill.g) << "," << channel(o.fill.b) << "]";
    out << ",\"blend\":\"" << blendName(o.blendMode) << "\"";
    if (auto* r = dynamic_cast<const Rect*>(&o); r && r->strokeWidth > 0)
      out << ",\"stroke\":[" << channel(r->stroke.r) << "," << channel(r->stroke.g) << "," << channel(r->stroke.b) << "]";
  }
  if (g) {
    out << ",\"children\":[";
    for (std::size_t i = 0; i < g->numChildren(); ++i) {
      if (i) out << ",";
      node(out, *g->child(i));
    }
    out << "]";
  }
  out << "}";
}

}  // namespace

std::string dumpTree(double time, const SceneManager& scenes, const DisplayObject& root) {
  std::ostringstream out;
  out << "{\"time\":" << num(time) << ",\"scene\":";
  out << (scenes.currentName().empty() ? "null" : jsonString(scenes.currentName()));
  out << ",\"overlay\":" << (scenes.overlayName().empty() ? "null" : jsonString(scenes.overlayName()));
  out << ",\"root\":";
  node(out, root);
  out << "}";
  return out.str();
}

}  // namespace platform::headless
