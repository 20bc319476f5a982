#include "records/ScoreGrid.h"

#include "ui/Labels.h"

namespace hexlume::grid {

Design design(bool phoneClass) {
  // Both row kinds draw their cells fully transparent: only the texts show.
  const RowKind header{.height = phoneClass ? 40.0 : 80.0,
                       .bg = platform::Color::rgb255(100, 100, 100, 0),
                       .border = platform::Color::rgb255(10, 10, 10, 0)};
  const RowKind row{.height = phoneClass ? 25.0 : 40.0,
                    .bg = platform::Color::rgb255(0, 0, 0, 0),
                    .border = platform::Color::rgb255(10, 10, 10, 0)};
  if (phoneClass)
    return {.cols = {10, 200, 75}, .header = header, .row = row, .toprowfontfix = -7, .leftcolfontfix = 30,
            .headerfontfix = 1, .cellfontfix = 2, .fontSize = 18};
  return {.cols = {10, 260, 150}, .header = header, .row = row, .toprowfontfix = -15, .leftcolfontfix = 30,
          .headerfontfix = 1, .cellfontfix = 2, .fontSize = 25};
}

std::shared_ptr<platform::Group> createGrid(platform::Display& display, const Design& design, const Rows& rows,
                                            platform::Group* parent) {
  auto table = display.newGroup(parent);
  table->name = "grid";
  // Accented capitals render taller than the font's line, upwards. Texts stand on the bottom of
  // a plain line of the font, so a row's names share one baseline whatever their letters.
  const double lineHeight = platform::Text(display.resourcesPtr(), "0", kLightFont, design.fontSize).height();
  double top = 0;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const bool isHeader = r == 0;
    const RowKind& kind = isHeader ? design.header : design.row;
    auto rowGroup = display.newGroup(table.get());
    rowGroup->name = isHeader ? "gridHeader" : "gridRow" + std::to_string(r);

    double left = 0;
    for (std::size_t c = 0; c < design.cols.size(); ++c) {
      const double width = design.cols[c];
      auto cell = display.newRect(rowGroup.get(), left + 2, top + 2, width - 4, kind.height - 4);
      cell->anchorX = cell->anchorY = 0;
      cell->fill = kind.bg;
      cell->stroke = kind.border;
      cell->strokeWidth = 2;

      // A row with fewer texts than columns leaves the rest of its cells empty.
      if (c < rows[r].size()) {
        auto text = display.newText(rowGroup.get(), rows[r][c], 0, 0, kLightFont, design.fontSize);
        text->name = "gridCell" + std::to_string(c + 1);
        text->setFillColor(0, 0, 0);
        text->anchorX = 0;
        text->anchorY = 1;
        const double fix = isHeader ? design.headerfontfix : design.cellfontfix;
        if (c == 0) {
          text->x = left + text->width() / 2 + design.leftcolfontfix + fix;
        } else if (c == 2 && !isHeader) {
          // Scores stand right-aligned, so that their digits line up: 1,000 over 900.
          text->anchorX = 1;
          text->x = left + width * 3 / 4;
        } else {
          text->x = left + fix + width / (isHeader ? 2 : 4);
        }
        text->y = lineHeight + (isHeader ? kind.height / 2 + design.toprowfontfix + 5 : top + 3 * design.cellfontfix + 5);
      }
      left += width;
    }
    top += kind.height;
  }
  return table;
}

}  // namespace hexlume::grid
