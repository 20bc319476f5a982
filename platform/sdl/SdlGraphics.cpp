#include "platform/sdl/SdlGraphics.h"

#include "platform/sdl/BackgroundWork.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/ImageHeader.h"

namespace platform::sdl {

static_assert(sizeof(Vertex) == sizeof(SDL_Vertex));
static_assert(offsetof(Vertex, r) == offsetof(SDL_Vertex, color));
static_assert(offsetof(Vertex, u) == offsetof(SDL_Vertex, tex_coord));

namespace {

#ifdef __GLIBC__
constexpr int kOwnMappingBytes = 256 * 1024;
#endif

bool whole(float v) { return std::fabs(v - std::round(v)) < 0.01f; }

// True when every quad of the batch (laid out tl, tr, br, tl, br, bl) lies upright, one texel
// to a pixel, texel centres on pixel centres: then the nearest texel is exactly what smooth
// filtering would give, at a fraction of the cost. A texture of one pixel is the same
// everywhere.
bool texelForPixel(int width, int height, const Vertex* v, int count) {
  if (width == 1 && height == 1) return true;
  if (count % 6 != 0 || width <= 0 || height <= 0) return false;
  for (int i = 0; i < count; i += 6) {
    const Vertex &tl = v[i], &tr = v[i + 1], &br = v[i + 2], &bl = v[i + 5];
    bool upright = tl.y == tr.y && bl.y == br.y && tl.x == bl.x && tr.x == br.x;
    bool texture = tl.v == tr.v && bl.v == br.v && tl.u == bl.u && tr.u == br.u;
    if (!upright || !texture || v[i + 3].x != tl.x || v[i + 3].y != tl.y || v[i + 4].x != br.x || v[i + 4].y != br.y)
      return false;
    float texelsAcross = (tr.u - tl.u) * static_cast<float>(width), texelsDown = (bl.v - tl.v) * static_cast<float>(height);
    if (std::fabs((tr.x - tl.x) - texelsAcross) > 0.01f || std::fabs((bl.y - tl.y) - texelsDown) > 0.01f) return false;
    if (!whole(tl.x - tl.u * static_cast<float>(width)) || !whole(tl.y - tl.v * static_cast<float>(height))) return false;
  }
  return true;
}

}  // namespace

SdlGraphics::SdlGraphics(SDL_Renderer* renderer) : renderer_(renderer) {
#ifdef __GLIBC__
  // Decoded images and drawn texts are pixel buffers of a few hundred kilobytes to several
  // megabytes that live only until they become textures. glibc would raise its mmap threshold
  // after the first one is freed and serve the next ones from the heap, where the freed pixels
  // stay with the process; a fixed threshold gives each its own mapping, returned on free.
  mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
#endif
  if (TTF_WasInit() == 0 && TTF_Init() != 0) std::cout << "WARNING: fonts unavailable: " << TTF_GetError() << std::endl;
  SDL_RendererInfo info;
  software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  // Texture 0: one opaque white pixel for untextured shapes.
  SDL_Surface* white = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(white, nullptr, 0xffffffffu);
  TextureSize size;
  TextureId id = upload({white, true}, size);
  textures_[kWhiteTexture] = std::move(textures_[id]);
  textures_.erase(id);
  premultiplied_ = !software_ && chooseBlendModes();
  SDL_SetTextureBlendMode(textures_[kWhiteTexture].texture, normalMode_);
}

// Premultiplied colour blends as src + dst * (1 - srcAlpha) in normal mode; add, multiply and
// screen leave the destination alpha as it is. The screen equation needs premultiplied colour
// on any renderer; a renderer that cannot take these custom equations keeps straight alpha.
bool SdlGraphics::chooseBlendModes() {
  SDL_Texture* white = textures_[kWhiteTexture].texture;
  auto supported = [white](SDL_BlendMode mode) { return SDL_SetTextureBlendMode(white, mode) == 0; };
  SDL_BlendMode screen = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR,
                                                    SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE,
                                                    SDL_BLENDOPERATION_ADD);
  screenSupported_ = supported(screen);
  if (screenSupported_) screenMode_ = screen;
  SDL_BlendMode normal = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                                    SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                                    SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
  SDL_BlendMode add = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD,
                                                 SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
  if (!supported(normal) || !supported(add)) return false;
  normalMode_ = normal;
  addMode_ = add;
  return true;
}

SdlGraphics::~SdlGraphics() {
  for (auto& [id, e] : textures_) {
    if (e.decoding.valid())
      if (SDL_Surface* s = e.decoding.get().pixels) SDL_FreeSurface(s);
    if (e.texture) SDL_DestroyTexture(e.texture);
    if (e.premultiplied) SDL_DestroyTexture(e.premultiplied);
    if (e.pixels) SDL_FreeSurface(e.pixels);
  }
  for (auto& [key, f] : fonts_) TTF_CloseFont(f);
}

// Pure work on pixels, safe on a worker thread: converts to ARGB, looks for any pixel that is
// not fully opaque, and weighs the colour by the alpha when asked.
SdlGraphics::Decoded SdlGraphics::decode(SDL_Surface* surface, bool premultiply) {
  if (!surface) return {};
  bool hasAlpha = surface->format->Amask != 0 || surface->format->palette != nullptr;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(surface);
  if (!argb) return {};
  bool opaque = true;
  if (hasAlpha) {
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h && (opaque || premultiply); ++y) {
      auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(argb->pixels) + y * argb->pitch);
      for (int x = 0; x < argb->w; ++x) {
        Uint32 p = row[x];
        Uint32 a = p >> 24;
        if (a == 255) continue;
        opaque = false;
        if (!premultiply) break;
        auto mul = [a](Uint32 c) { return (c * a + 127) / 255; };
        row[x] = (a << 24) | (mul((p >> 16) & 255) << 16) | (mul((p >> 8) & 255) << 8) | mul(p & 255);
      }
    }
    SDL_UnlockSurface(argb);
  }
  return {argb, opaque};
}

void SdlGraphics::makeTexture(Entry& e, Decoded decoded) {
  SDL_Surface* argb = decoded.pixels;
  e.opaque = decoded.opaque;
  if (!argb) return;
  e.texture = SDL_CreateTextureFromSurface(renderer_, argb);
  e.width = argb->w;
  e.height = argb->h;
  if (!e.texture) {
    std::cout << "WARNING: texture not created: " << SDL_GetError() << std::endl;
    SDL_FreeSurface(argb);
    return;
  }
  SDL_SetTextureBlendMode(e.texture, normalMode_);
  SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeLinear);
  // Straight-alpha textures keep their pixels for the premultiplied copy that multiply and
  // screen may ask for.
  if (!premultiplied_ && !decoded.opaque)
    e.pixels = argb;
  else
    SDL_FreeSurface(argb);
}

TextureId SdlGraphics::upload(Decoded decoded, TextureSize& size) {
  if (!decoded.pixels) return 0;
  Entry e;
  int w = decoded.pixels->w, h = decoded.pixels->h;
  makeTexture(e, decoded);
  if (!e.texture) return 0;
  size = {w, h};
  TextureId id = next_++;
  textures_[id] = std::move(e);
  return id;
}

void SdlGraphics::finishDecoding(Entry& e) {
  if (!e.decoding.valid()) return;
  Decoded d = e.decoding.get();
  if (!d.pixels) std::cout << "WARNING: image \"" << e.path << "\" could not be decoded" << std::endl;
  makeTexture(e, d);
}

TextureId SdlGraphics::loadImage(const std::string& path, TextureSize& size) {
  size = {};
  // The header gives the size at once; the pixels follow on a worker thread.
  if (auto header = readImageHeader(path)) {
    Entry e;
    bool premultiply = premultiplied_;
    e.decoding = std::async(backgroundWork, [path, premultiply] { return decode(IMG_Load(path.c_str()), premultiply); });
    e.opaque = header->opaque;
    e.path = path;
    e.width = header->width;
    e.height = header->height;
    size = {header->width, header->height};
    TextureId id = next_++;
    textures_[id] = std::move(e);
    return id;
  }
  TextureId id = upload(decode(IMG_Load(path.c_str()), premultiplied_), size);
  if (id) textures_[id].path = path;
  return id;
}

TextureSize SdlGraphics::sizeOf(TextureId texture) const {
  auto it = textures_.find(texture);
  return it == textures_.end() ? TextureSize{} : TextureSize{it->second.width, it->second.height};
}

std::string SdlGraphics::fileOf(TextureId texture) const {
  auto it = textures_.find(texture);
  return it == textures_.end() ? std::string() : it->second.path;
}

bool SdlGraphics::isOpaque(TextureId texture) const {
  auto it = textures_.find(texture);
  return it != textures_.end() && it->second.opaque;
}

TTF_Font* SdlGraphics::font(const std::string& file, int pixelSize) {
  auto key = std::make_pair(file, pixelSize);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(file.c_str(), pixelSize);
  if (!f && missingFonts_.insert(file).second)
    std::cout << "WARNING: font \"" << file << "\" could not be opened: " << TTF_GetError() << std::endl;
  fonts_[key] = f;
  return f;
}

SDL_Surface* SdlGraphics::textSurface(const TextRequest& req, TTF_Font* f) {
  const SDL_Color white{255, 255, 255, 255};
  int align = req.align == TextAlign::center ? TTF_WRAPPED_ALIGN_CENTER
              : req.align == TextAlign::right ? TTF_WRAPPED_ALIGN_RIGHT
                                              : TTF_WRAPPED_ALIGN_LEFT;
  TTF_SetFontWrappedAlign(f, align);
  SDL_Surface* s = isMultiline(req) ? TTF_RenderUTF8_Blended_Wrapped(f, req.text.c_str(), white, static_cast<Uint32>(req.wrapPixels))
                                    : TTF_RenderUTF8_Blended(f, req.text.c_str(), white);
  if (!s) return nullptr;
  if (req.wrapPixels > 0 && s->w != req.wrapPixels) {
    // A wrapped text fills its box, its lines placed by the alignment.
    SDL_Surface* box = SDL_CreateRGBSurfaceWithFormat(0, std::max(req.wrapPixels, s->w), s->h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(box, nullptr, 0x00ffffffu);
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
    int free = box->w - s->w;
    SDL_Rect at{req.align == TextAlign::center ? free / 2 : req.align == TextAlign::right ? free : 0, 0, s->w, s->h};
    SDL_BlitSurface(s, nullptr, box, &at);
    SDL_FreeSurface(s);
    s = box;
  }
  return s;
}

bool SdlGraphics::isMultiline(const TextRequest& req) {
  return req.wrapPixels > 0 || req.text.find('\n') != std::string::npos;
}

TextureId SdlGraphics::renderText(const TextRequest& req, TextureSize& size) {
  size = {};
  TTF_Font* f = font(req.fontFile, req.pixelSize);
  if (!f) return 0;
  if (req.text.empty()) {
    size = {0, TTF_FontHeight(f)};
    return 0;
  }
  // Most texts of a new screen start hidden: a one-line text is measured now and drawn into
  // its texture when it is first shown.
  int w = 0, h = 0;
  if (!isMultiline(req) && TTF_SizeUTF8(f, req.text.c_str(), &w, &h) == 0 && w > 0 && h > 0) {
    Entry e;
    e.text = req;
    e.width = w;
    e.height = h;
    size = {w, h};
    TextureId id = next_++;
    textures_[id] = std::move(e);
    return id;
  }
  return upload(decode(textSurface(req, f), premultiplied_), size);
}

void SdlGraphics::finishText(Entry& e) {
  if (!e.text) return;
  TextRequest req = std::move(*e.text);
  e.text.reset();
  TTF_Font* f = font(req.fontFile, req.pixelSize);
  if (SDL_Surface* s = f ? textSurface(req, f) : nullptr) makeTexture(e, decode(s, premultiplied_));
}

void SdlGraphics::destroyTexture(TextureId id) {
  if (id == kWhiteTexture) return;
  auto it = textures_.find(id);
  if (it == textures_.end()) return;
  if (it->second.decoding.valid())
    if (SDL_Surface* s = it->second.decoding.get().pixels) SDL_FreeSurface(s);
  if (it->second.texture) SDL_DestroyTexture(it->second.texture);
  if (it->second.premultiplied) SDL_DestroyTexture(it->second.premultiplied);
  if (it->second.pixels) SDL_FreeSurface(it->second.pixels);
  textures_.erase(it);
}

SDL_Texture* SdlGraphics::premultipliedOf(Entry& e) {
  if (e.premultiplied || !e.pixels) return e.premultiplied;
  SDL_Surface* copy = SDL_ConvertSurfaceFormat(e.pixels, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!copy) return nullptr;
  Decoded weighted = decode(copy, true);
  e.premultiplied = SDL_CreateTextureFromSurface(renderer_, weighted.pixels);
  SDL_FreeSurface(weighted.pixels);
  if (e.premultiplied) SDL_SetTextureScaleMode(e.premultiplied, SDL_ScaleModeLinear);
  return e.premultiplied;
}

void SdlGraphics::drawTriangles(TextureId texture, BlendMode blend, bool opaque, const Vertex* vertices, int count) {
  auto it = textures_.find(texture);
  if (it == textures_.end() || count < 3) return;
  Entry& e = it->second;
  finishDecoding(e);
  finishText(e);
  if (!e.texture) return;
  SDL_Texture* tex = e.texture;
  SDL_BlendMode mode = normalMode_;
  switch (blend) {
    case BlendMode::normal:
      // What covers completely needs no blending: the renderer writes it straight.
      if (opaque) mode = SDL_BLENDMODE_NONE;
      break;
    case BlendMode::add: mode = addMode_; break;
    case BlendMode::multiply:
      // dst * src + dst * (1 - srcAlpha): right only for premultiplied colour
      if (!premultiplied_)
        if (SDL_Texture* p = premultipliedOf(e)) tex = p;
      mode = SDL_BLENDMODE_MUL;
      break;
    case BlendMode::screen:
      if (screenSupported_) {
        if (!premultiplied_)
          if (SDL_Texture* p = premultipliedOf(e)) tex = p;
        mode = screenMode_;
      } else {
        mode = addMode_;  // the nearest look this renderer can do
      }
      break;
  }
  // SDL's software renderer filters its own way: screenshots keep the look they always had.
  SDL_ScaleMode scale = SDL_ScaleModeLinear;
  if (software_)
    SDL_GetTextureScaleMode(tex, &scale);
  else if (texelForPixel(e.width, e.height, vertices, count))
    scale = SDL_ScaleModeNearest;
  use(tex, mode, scale);
  if (software_)
    drawSplit(tex, vertices, count);
  else
    SDL_RenderGeometry(renderer_, tex, reinterpret_cast<const SDL_Vertex*>(vertices), count, nullptr, 0);
  ++drawCalls_;
}

void SdlGraphics::use(SDL_Texture* texture, SDL_BlendMode mode, SDL_ScaleMode scale) {
  SDL_BlendMode currentMode;
  SDL_ScaleMode currentScale;
  bool sameMode = SDL_GetTextureBlendMode(texture, &currentMode) != 0 || currentMode == mode;
  bool sameScale = SDL_GetTextureScaleMode(texture, &currentScale) != 0 || currentScale == scale;
  if (sameMode && sameScale) return;
  // The renderer queues its draws and reads a texture's settings only when it runs them: what
  // is queued must run under the old ones before the texture changes.
  SDL_RenderFlush(renderer_);
  if (!sameMode) SDL_SetTextureBlendMode(texture, mode);
  if (!sameScale) SDL_SetTextureScaleMode(texture, scale);
}

namespace {

Vertex midpoint(const Vertex& a, const Vertex& b) {
  auto mid = [](std::uint8_t x, std::uint8_t y) { return static_cast<std::uint8_t>((x + y + 1) / 2); };
  return {(a.x + b.x) / 2, (a.y + b.y) / 2, mid(a.r, b.r), mid(a.g, b.g), mid(a.b, b.b), mid(a.a, b.a),
          (a.u + b.u) / 2, (a.v + b.v) / 2};
}

// SDL's software triangle filler overflows (and reads far outside the texture) on triangles that
// are both large on screen and cut from a large texture: the sprite sheet at "@2x", a panel
// scaled down. Pieces no longer than this many pixels stay safe with textures up to 4096 wide.
constexpr float kLargestPiece = 256;

void splitInto(std::vector<Vertex>& out, const Vertex& a, const Vertex& b, const Vertex& c, int depth) {
  float w = std::max({a.x, b.x, c.x}) - std::min({a.x, b.x, c.x});
  float h = std::max({a.y, b.y, c.y}) - std::min({a.y, b.y, c.y});
  if ((w <= kLargestPiece && h <= kLargestPiece) || depth >= 8) {
    out.insert(out.end(), {a, b, c});
    return;
  }
  // Four similar triangles through the midpoints map the texture exactly as the whole one did.
  Vertex ab = midpoint(a, b), bc = midpoint(b, c), ca = midpoint(c, a);
  splitInto(out, a, ab, ca, depth + 1);
  splitInto(out, ab, b, bc, depth + 1);
  splitInto(out, ca, bc, c, depth + 1);
  splitInto(out, ab, bc, ca, depth + 1);
}

// A quad as the frame builder lays it out (tl, tr, br, tl, br, bl), upright on the screen and in
// the texture: SDL copies those as rectangles, exactly and without seams.
bool isUprightQuad(const Vertex* q) {
  const Vertex &tl = q[0], &tr = q[1], &br = q[2], &bl = q[5];
  bool same = q[3].x == tl.x && q[3].y == tl.y && q[4].x == br.x && q[4].y == br.y;
  bool upright = tl.y == tr.y && bl.y == br.y && tl.x == bl.x && tr.x == br.x && tl.x < tr.x && tl.y < bl.y;
  bool texture = tl.v == tr.v && bl.v == br.v && tl.u == bl.u && tr.u == br.u && tl.u < tr.u && tl.v < bl.v;
  bool oneColour = std::memcmp(&tl.r, &tr.r, 4) == 0 && std::memcmp(&tl.r, &br.r, 4) == 0 && std::memcmp(&tl.r, &bl.r, 4) == 0;
  return same && upright && texture && oneColour;
}

}  // namespace

void SdlGraphics::drawSplit(SDL_Texture* texture, const Vertex* vertices, int count) {
  for (int i = 0; i + 2 < count;) {
    if (i + 6 <= count && isUprightQuad(vertices + i)) {
      SDL_RenderGeometry(renderer_, texture, reinterpret_cast<const SDL_Vertex*>(vertices + i), 6, nullptr, 0);
      i += 6;
      continue;
    }
    split_.clear();
    splitInto(split_, vertices[i], vertices[i + 1], vertices[i + 2], 0);
    // One call per piece: given pairs of triangles, SDL looks for rectangles among them and
    // copies what it takes for one, which pieces of a split triangle can fool.
    for (std::size_t k = 0; k + 2 < split_.size(); k += 3)
      SDL_RenderGeometry(renderer_, texture, reinterpret_cast<const SDL_Vertex*>(split_.data() + k), 3, nullptr, 0);
    i += 3;
  }
}

}  // namespace platform::sdl
