/*
 * Makes the grey texts of the game screens, in one font and one colour. greyText stands where it
 * is told and shows at once; greyLabel waits at the origin until its caller gives it a place, a
 * text and visibility.
 */
#include "cls/gameParts.h"

namespace hexlume {

namespace {
constexpr const char* kFont = "Futura-Light";
}  // namespace

std::shared_ptr<platform::Text> greyText(platform::Platform& p, platform::Group* parent, const std::string& name,
                                         const std::string& text, double x, double y, double size) {
  auto t = p.display().newText(parent, text, x, y, kFont, size);
  t->setFillColor(25, 25, 25);
  t->name = name;
  return t;
}

std::shared_ptr<platform::Text> greyLabel(platform::Platform& p, platform::Group* parent, const std::string& name,
                                          double size) {
  auto t = p.display().newText(parent, "", 0, 0, kFont, size);
  t->setFillColor(25, 25, 25);
  // With this anchor x and y mean the top-left corner, so a longer text grows right and down.
  t->anchorX = t->anchorY = 0;
  t->name = name;
  t->isVisible = false;
  return t;
}

}  // namespace hexlume
