#pragma once
// Lays hand-made sections end to end into a list of blocks, each section turned to the
// heading the path has where it begins and shifted sideways so that its first block
// follows the block before it. A change of heading only ever happens inside a section (a
// corner, or a bend of a section's own path).
#include <deque>
#include <optional>
#include <string>

#include "core/Node.h"
#include "core/RunTypes.h"
#include "path/LaidBlock.h"
#include "path/MapContent.h"
#include "path/SectionPath.h"

namespace tw {

class MapManager;

class SectionLayer {
public:
    // The lead-in every laid run starts with: straight dirt heading right from (0,0).
    static constexpr int kLeadIn = 3;

    explicit SectionLayer(const MapManager* maps) : maps_(maps) {}

    std::deque<LaidBlock>& blocks() { return blocks_; }
    Node next() const { return next_; }
    Direction heading() const { return heading_; }

    void LayLeadIn(int count);
    // Appends the section's blocks in walking order; false (nothing laid) when it cannot
    // be walked with that exit.
    bool Lay(const MapContent& section, SectionExit exit);
    // Appends a section of unknown kind (a test file): the first exit that walks.
    bool Lay(const MapContent& section);

    // The whole campaign: lead-in, the campaign sections with a corner between each two,
    // the path winding right, up, right, down, right..., then the finish section.
    static std::deque<LaidBlock> Campaign(const MapManager& maps);
    // Lead-in, then the one section.
    static std::deque<LaidBlock> Test(const MapManager* maps, const MapContent& section);

private:
    const MapManager* maps_;
    std::deque<LaidBlock> blocks_;
    Node next_;
    Direction heading_ = Direction::right;
};

}  // namespace tw
