// The first frame of each showing of a top-level window. Qt draws a window when the display
// server first exposes it after a show; a window already on screen is exposed again whenever it
// is uncovered, and that is no first frame. Everything that must wait for a window's first frame
// (the activation hook, placing a window once its frame is known, work that must not delay the
// frame) waits through this.
#pragma once

#include <functional>

class QWidget;

namespace toolkit {

enum class FrameMoment {
    // On the showing's first expose, just before Qt draws the window: what the action changes is
    // in the first picture. The action runs inside Qt's handling of the expose, so it must not
    // wait for anything or open a window.
    BeforeDrawn,
    // From the event loop, once the frame has been drawn, before the input that follows it.
    AfterDrawn,
};

// Runs `action` once, at the first frame of the window's current showing: of its next showing
// when it is hidden, or when its current showing has been drawn already (an AfterDrawn action
// then runs at the next turn of the event loop). An action waiting for a showing that is hidden
// before its first frame waits for the next one, unless it was BeforeDrawn: such an action
// belongs to that showing and is dropped.
void atFirstFrame(QWidget* window, FrameMoment moment, std::function<void()> action);

} // namespace toolkit
