/*
 * Turns sections drawn on a map grid into one continuous run of world blocks. Lay asks SectionPath
 * for the cells in walking order, rotates them to the current heading and appends them, then moves
 * next_ and heading_ on so that the following section joins there. Campaign and Test drive this
 * from a fresh layer and hand over its block list. The order of calls is therefore the order of
 * the run.
 */
#include "path/SectionLayer.h"

#include "path/MapManager.h"

namespace tw {

namespace {

// Both directions must be in the same frame, here the world's. Entering right and leaving up gives
// turnleft.
PathDirection Bend(Direction entering, Direction leaving) {
    if (leaving == TurnLeft(entering)) return PathDirection::turnleft;
    if (leaving == TurnRight(entering)) return PathDirection::turnright;
    return PathDirection::straight;
}

}  // namespace

void SectionLayer::LayLeadIn(int count) {
    for (int i = 0; i < count; ++i) {
        LaidBlock block;
        block.origin = next_;
        block.direction = heading_;
        blocks_.push_back(block);
        next_ += DirectionOffset(heading_);
    }
}

bool SectionLayer::Lay(const MapContent& section, SectionExit exit) {
    const std::optional<std::vector<SectionCell>> chain = SectionPath::Walk(section, exit, nullptr);
    // Leaving before any member is touched lets the caller try another exit with the same layer.
    if (!chain) return false;
    const SectionCell& first = chain->front();
    Direction entering = heading_;
    for (const SectionCell& cell : *chain) {
        LaidBlock block;
        // Offsets are measured from the first cell, which lands on next_ itself. A section whose
        // path starts in row 2 is thus shifted so that row 2 lines up with the block before it.
        block.origin = next_ + SectionPath::WorldOffset(cell.row - first.row, cell.column - first.column, heading_);
        block.terrain = static_cast<TerrainGid>(section.TerrainAt(cell.row, cell.column));
        block.direction = SectionPath::ToWorld(cell.leaving, heading_);
        block.pathDirection = Bend(entering, block.direction);
        block.sectionHeading = heading_;
        block.section = section.fileName;
        if (const TiledObject* object = section.ObjectAt(Node(cell.row, cell.column))) {
            // Without a MapManager the object's own properties are used, or default ones if it has
            // none.
            block.objectGid = object->gid;
            block.properties = maps_ ? maps_->PropertiesOf(*object)
                                     : object->properties.value_or(TileProperty{});
        }
        entering = block.direction;
        blocks_.push_back(std::move(block));
    }
    // Walk returns at least two cells, so there is a last block to continue from.
    heading_ = blocks_.back().direction;
    next_ = blocks_.back().origin + DirectionOffset(heading_);
    return true;
}

bool SectionLayer::Lay(const MapContent& section) {
    for (SectionExit exit : {SectionExit::forward, SectionExit::left, SectionExit::right})
        if (Lay(section, exit)) return true;
    return false;
}

std::deque<LaidBlock> SectionLayer::Campaign(const MapManager& maps) {
    SectionLayer layer(&maps);
    layer.LayLeadIn(kLeadIn);
    bool nextTurnUp = true;
    // From right, corners alternate between up and down; from up or down, they lead back to right.
    // This gives the headings right, up, right, down, right. An absent corner piece leaves the
    // heading unchanged.
    auto corner = [&] {
        const std::optional<MapContent>* piece = nullptr;
        SectionExit exit = SectionExit::left;
        switch (layer.heading_) {
            case Direction::right:
                piece = nextTurnUp ? &maps.increaseCornerMapContent : &maps.decreaseCornerMapContent;
                exit = nextTurnUp ? SectionExit::left : SectionExit::right;
                nextTurnUp = !nextTurnUp;
                break;
            case Direction::up: piece = &maps.verticalCornerMapContent, exit = SectionExit::right; break;
            case Direction::down: piece = &maps.horizontalCornerMapContent, exit = SectionExit::left; break;
            default: return;  // the campaign never heads left
        }
        if (*piece) layer.Lay(**piece, exit);
    };
    for (std::size_t i = 0; i < maps.campaignMapContent.size(); ++i) {
        // The corner goes in front of a section, not behind it, so the first one follows the
        // lead-in directly.
        if (i > 0) corner();
        layer.Lay(maps.campaignMapContent[i], SectionExit::forward);
    }
    if (maps.finishMapContent) {
        if (!maps.campaignMapContent.empty()) corner();
        layer.Lay(*maps.finishMapContent, SectionExit::forward);
    }
    return std::move(layer.blocks_);
}

std::deque<LaidBlock> SectionLayer::Test(const MapManager* maps, const MapContent& section) {
    SectionLayer layer(maps);
    layer.LayLeadIn(kLeadIn);
    layer.Lay(section);
    return std::move(layer.blocks_);
}

}  // namespace tw
