#pragma once
// The walking order of a section: its terrain cells as one chain from the first column to
// where the section is left, each with the heading that leaves it. Headings are in the
// map's own frame, where the section is walked towards the right: right is along the
// columns, up towards the top row.
#include <optional>
#include <string>
#include <vector>

#include "core/Node.h"
#include "core/RunTypes.h"
#include "path/MapContent.h"

namespace tw {

// Which edge the path leaves by: the last column (straight sections), the top row (a
// corner turning left) or the bottom row (a corner turning right).
enum class SectionExit { forward, left, right };

struct SectionCell {
    int row = 0;     // from the bottom
    int column = 0;
    Direction leaving = Direction::right;  // map frame
};

class SectionPath {
public:
    // The chain, or none with the reason in `problem`: every terrain cell of the section
    // must lie on one chain of side-by-side cells that starts in the first column and ends
    // at the exit's edge, with no branches, loops or cells beside it.
    static std::optional<std::vector<SectionCell>> Walk(const MapContent& section, SectionExit exit,
                                                        std::string* problem);
    // The heading a map-frame heading takes in a section laid towards `heading`.
    static Direction ToWorld(Direction mapDirection, Direction heading);
    // The offset in the world of (row, column) from the section's first cell when it is
    // laid towards `heading`.
    static Node WorldOffset(int rows, int columns, Direction heading);
};

}  // namespace tw
