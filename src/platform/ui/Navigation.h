#pragma once
// Moving a keyboard or pad focus between widgets by where they stand on the screen, so any
// widget a layout adds takes its place in the order without a list kept by hand.
#include <cstddef>
#include <optional>
#include <vector>

#include "platform/ui/UiDraw.h"

namespace tw {

enum class MoveDirection { up, down, left, right };

// Implemented by components that take the focus without being a button and answer the
// arrows themselves while they have it (the champion row browses champions); OnMove returns
// false to let the focus move on instead.
class MoveHandler {
public:
    virtual ~MoveHandler() = default;
    virtual bool OnMove(MoveDirection direction) = 0;
};

// The widget the focus goes to from `from` in the direction: the nearest one ahead, a widget
// in line with it before one off to the side; with nothing ahead it wraps round to the
// farthest one behind. None when there is no other widget.
std::optional<std::size_t> NextInDirection(const std::vector<UiRect>& widgets, std::size_t from,
                                           MoveDirection direction);

// Where the focus lands first: the largest widget (the screen's main action), the upper-left
// one of equals. None for an empty list.
std::optional<std::size_t> FirstFocus(const std::vector<UiRect>& widgets);

}  // namespace tw
