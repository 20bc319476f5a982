#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "platform/sdl/SdlGraphics.h"

using namespace platform;

// A one-line text is measured when it is made and drawn into its texture only when first
// shown; the layout done with the first size must fit the pixels drawn later.
TEST(SdlGraphics, ATextMeasuredBeforeItIsDrawnHasThatSizeWhenDrawn) {
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
  {
    sdl::SdlGraphics graphics(renderer);
    const std::string fonts = std::string(HEXLUME_ASSET_DIR) + "/fonts/";
    for (const char* font : {"LeagueSpartan-Light.otf", "LeagueSpartan-Bold.otf"})
      for (int pixels : {11, 40})
        for (const char* text : {"P L A Y", "S C O R E  12345", " ", "Wüste & Ärger", "j"}) {
          TextRequest request{fonts + font, pixels, text};
          TextureSize measured;
          TextureId id = graphics.renderText(request, measured);
          ASSERT_NE(id, 0u) << text;
          const Vertex triangle[3] = {{0, 0, 255, 255, 255, 255, 0, 0}, {10, 0, 255, 255, 255, 255, 1, 0},
                                      {0, 10, 255, 255, 255, 255, 0, 1}};
          graphics.drawTriangles(id, BlendMode::normal, false, triangle, 3);
          TextureSize drawn = graphics.sizeOf(id);
          EXPECT_EQ(drawn.w, measured.w) << font << " " << pixels << " \"" << text << "\"";
          EXPECT_EQ(drawn.h, measured.h) << font << " " << pixels << " \"" << text << "\"";
          graphics.destroyTexture(id);
        }
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(target);
}
