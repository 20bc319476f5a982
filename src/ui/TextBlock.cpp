/*
 * Builds a named group of text lines placed around the group's origin, and applies an operation to
 * a group's members.
 */
#include "ui/TextBlock.h"

namespace hexlume {

std::shared_ptr<platform::Group> newCenteredMultilineText(platform::Display& display, platform::Group* parent,
                                                          const std::string& name,
                                                          const std::vector<std::string>& lines,
                                                          const std::string& font, double size,
                                                          std::optional<double> spacing, bool embossed) {
  auto group = display.newGroup(parent);
  group->name = name;
  double step = spacing.value_or(size / 2) + size / 2;
  double n = static_cast<double>(lines.size());
  for (std::size_t index = 0; index < lines.size(); ++index) {
    double i = static_cast<double>(index + 1);
    double y = 0;
    // With size 40 and default spacing the step is 40: three lines sit at -50, -10 and 30, two
    // lines at 40 and 80. A single line takes neither branch and stays at 0.
    if (lines.size() % 2 == 0)
      y = (n / 2 + i - 1) * step;
    else if (lines.size() > 1)
      y = (i - (n + 1) / 2) * step - size / 4;
    auto text = display.newText(group.get(), lines[index], 0, y, font, size);
    text->embossed = embossed;
    text->name = name + "Line" + std::to_string(index + 1);
  }
  return group;
}

void loopGroup(platform::Group& group, const std::function<void(platform::DisplayObject&)>& operation) {
  // Held by value, so the loop walks its own list while the operation alters the group.
  auto members = group.children();
  for (const auto& member : members) operation(*member);
}

}  // namespace hexlume
