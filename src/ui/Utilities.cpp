/*
 * Stateless helpers that test the distance between two optional points, group the digits of whole
 * numbers with commas, and place and scale a picture over the visible area.
 */
#include "ui/Utilities.h"

#include <algorithm>
#include <cmath>

namespace hexlume {

bool hitTestCircle(const std::optional<platform::Point>& a, const std::optional<platform::Point>& b, double radius,
                   double xOffset, double yOffset) {
  if (!a || !b) return false;
  double dx = a->x + xOffset - b->x;
  double dy = a->y + yOffset - b->y;
  return std::sqrt(dx * dx + dy * dy) < radius;
}

std::string thousandsSeparators(long long value, bool separate) {
  std::string digits = std::to_string(value);
  return thousandsSeparators(digits, separate);
}

std::string thousandsSeparators(std::string_view text, bool separate) {
  std::string_view sign = text.substr(0, text.starts_with('-') ? 1 : 0);
  std::string_view digits = text.substr(sign.size());
  // An empty text or a lone "-" leaves no digits, so it comes back unchanged like any other
  // non-number.
  bool wholeNumber = !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
  if (!separate || !wholeNumber) return std::string(text);
  std::string out(sign);
  // The leading group takes the remainder so that full threes follow: 7 digits give 1, then 3 and
  // 3. Six digits take 3, since 0 would put a comma in front.
  std::size_t first = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
  out += digits.substr(0, first);
  for (std::size_t i = first; i < digits.size(); i += 3) {
    out += ',';
    out += digits.substr(i, 3);
  }
  return out;
}

void coverVisibleArea(platform::DisplayObject& picture, const platform::ScreenMetrics& screen, double width,
                      double height) {
  picture.anchorX = picture.anchorY = 0;
  picture.x = screen.minVisibleX;
  picture.y = screen.minVisibleY;
  // The larger ratio covers both axes: 1000 x 500 on a 1200 x 800 area gives max(1, 1.2, 1.6) =
  // 1.6, so 400 of the width overhangs. Width and height must not be zero.
  picture.xScale = picture.yScale = std::max({1.0, screen.visibleWidth() / width, screen.visibleHeight() / height});
}

}  // namespace hexlume
