/*
 * Checks that a section's terrain forms a single path and lists its cells from entry to exit, and
 * converts map directions and offsets to world ones. Walk works in the map's own frame, where the
 * path enters at the first column: it counts neighbours to find the two ends, picks the start,
 * then follows the cells. ToWorld and WorldOffset turn such results to the heading the path has in
 * the world.
 */
#include "path/SectionPath.h"

#include <array>

namespace tw {

namespace {

bool Fail(std::string* problem, std::string message) {
    // The message is optional, so callers that need no reason can pass null.
    if (problem) *problem = std::move(message);
    return false;
}

std::string CellName(int row, int column) {
    return "column " + std::to_string(column) + ", row " + std::to_string(row);
}

struct Step {
    int dRow;
    int dColumn;
    Direction direction;
};
// Rows count upwards and columns to the right, so up is row + 1.
constexpr std::array<Step, 4> kSteps{{{0, 1, Direction::right}, {1, 0, Direction::up},
                                      {0, -1, Direction::left}, {-1, 0, Direction::down}}};

// Quarter turns clockwise that take the map's right onto the heading.
int TurnsFromRight(Direction heading) {
    switch (heading) {
        case Direction::down: return 1;
        case Direction::left: return 2;
        case Direction::up: return 3;
        default: return 0;
    }
}

}  // namespace

Direction SectionPath::ToWorld(Direction mapDirection, Direction heading) {
    Direction d = mapDirection;
    // With heading down there is one turn, so the map's right becomes down and the map's up
    // becomes right.
    for (int i = TurnsFromRight(heading); i > 0; --i) d = TurnRight(d);
    return d;
}

Node SectionPath::WorldOffset(int rows, int columns, Direction heading) {
    // Both map axes are turned, then scaled. With heading up, the map's right becomes up and its
    // up becomes left, so 1 row and 2 columns give two steps up and one to the left.
    const Node forward = DirectionOffset(ToWorld(Direction::right, heading));
    const Node side = DirectionOffset(ToWorld(Direction::up, heading));
    return {forward.x * columns + side.x * rows, forward.y * columns + side.y * rows};
}

std::optional<std::vector<SectionCell>> SectionPath::Walk(const MapContent& section, SectionExit exit,
                                                          std::string* problem) {
    const int columns = section.columns();
    // Any nonzero id counts as path, TerrainGid::empty (1) included. Neighbour checks reach one
    // cell beyond the grid and rely on TerrainAt giving 0 there.
    auto isCell = [&](int row, int column) { return section.TerrainAt(row, column) != 0; };
    auto neighbours = [&](int row, int column) {
        int n = 0;
        for (const Step& s : kSteps) n += isCell(row + s.dRow, column + s.dColumn) ? 1 : 0;
        return n;
    };

    int total = 0;
    std::vector<Node> ends;  // (row, column)
    for (int row = 0; row < MapContent::kRows; ++row)
        for (int column = 0; column < columns; ++column) {
            if (!isCell(row, column)) continue;
            ++total;
            const int n = neighbours(row, column);
            // On a single path a middle cell has two neighbours and an end has one. More means a
            // fork, or two stretches lying side by side.
            if (n > 2) {
                Fail(problem, "the path branches or runs beside itself at " + CellName(row, column));
                return std::nullopt;
            }
            if (n <= 1) ends.emplace_back(row, column);
        }
    if (total < 2) {
        Fail(problem, "the terrain layer has fewer than two blocks");
        return std::nullopt;
    }
    // A closed ring has no ends and two separate paths have four, so both are turned away here.
    if (ends.size() != 2) {
        Fail(problem, "the terrain cells do not form one path with two ends");
        return std::nullopt;
    }

    auto isExit = [&](const Node& end) {
        switch (exit) {
            // In these nodes x is the row and y the column, unlike in world nodes.
            case SectionExit::forward: return end.y == columns - 1;
            case SectionExit::left: return end.x == MapContent::kRows - 1;
            case SectionExit::right: return end.x == 0;
        }
        return false;
    };
    // The start is the end in the first column; when both are there, the one that is no exit.
    const Node* start = nullptr;
    // For a left exit with both ends in the first column, the one in the top row is the exit and
    // the other becomes the start. If the map has a single column and the exit is forward, both
    // ends qualify and the first one found, in the lower row, is kept.
    for (std::size_t i = 0; i < 2; ++i)
        if (ends[i].y == 0 && isExit(ends[1 - i]) && (!start || !isExit(ends[i]))) start = &ends[i];
    if (!start) {
        const char* edge = exit == SectionExit::forward ? "the last column"
                           : exit == SectionExit::left  ? "the top row"
                                                        : "the bottom row";
        Fail(problem, std::string("the path must start in the first column and end in ") + edge);
        return std::nullopt;
    }

    std::vector<SectionCell> chain;
    chain.reserve(static_cast<std::size_t>(total));
    std::vector<std::vector<bool>> seen(MapContent::kRows, std::vector<bool>(static_cast<std::size_t>(columns), false));
    int row = start->x;
    int column = start->y;
    while (true) {
        seen[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = true;
        // The leaving direction is a placeholder until the next cell is known.
        chain.push_back({row, column, Direction::none});
        const Step* next = nullptr;
        for (const Step& s : kSteps) {
            const int r = row + s.dRow;
            const int c = column + s.dColumn;
            // With at most two neighbours per cell, and the one just left already seen, at most
            // one candidate remains, so the order of kSteps does not affect the path. Testing
            // isCell first keeps indexes outside the grid away from seen.
            if (isCell(r, c) && !seen[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]) next = &s;
        }
        if (!next) break;
        chain.back().leaving = next->direction;
        row += next->dRow;
        column += next->dColumn;
    }
    // Catches what the count of ends lets through, such as a proper path with a separate ring
    // elsewhere: two ends, but more cells than the walk reached.
    if (static_cast<int>(chain.size()) != total) {
        Fail(problem, "some terrain cells are not on the path from the first column");
        return std::nullopt;
    }
    // The last cell has no next one to point at, so it leaves through the requested edge, which
    // gives the following section its heading.
    chain.back().leaving = exit == SectionExit::forward ? Direction::right
                           : exit == SectionExit::left  ? Direction::up
                                                        : Direction::down;
    return chain;
}

}  // namespace tw
