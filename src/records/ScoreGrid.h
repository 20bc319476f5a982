#pragma once
// Draws rows of cell texts as a table: the score tables of the scores overlay use it.
#include <memory>
#include <string>
#include <vector>
#include "platform/Display.h"
#include "platform/DisplayObject.h"
#include "platform/Types.h"

namespace hexlume::grid {

struct RowKind {
  double height = 0;
  platform::Color bg{};
  platform::Color border{};
};

// How a table looks on one device class. The fix values nudge the texts inside their cells.
struct Design {
  std::vector<double> cols{};
  RowKind header{};
  RowKind row{};
  double toprowfontfix = 0;
  double leftcolfontfix = 0;
  double headerfontfix = 0;
  double cellfontfix = 0;
  double fontSize = 25;
};

// Phones get a smaller table that the caller enlarges; tablets and the desktop the full one.
Design design(bool phoneClass);

using Rows = std::vector<std::vector<std::string>>;

// A new group (in parent, when given) with its origin at the table's top-left corner. The
// first row is the header. Row groups are named "gridHeader", then "gridRow1" onwards; each
// holds its cells' texts, named "gridCell1" onwards, above their cell rectangles.
std::shared_ptr<platform::Group> createGrid(platform::Display& display, const Design& design, const Rows& rows,
                                            platform::Group* parent = nullptr);

}  // namespace hexlume::grid
