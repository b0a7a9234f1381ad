// Set aside: how a hidden control's widget is kept out of sight without being hidden.
//
// Showing a widget again in a window the mouse is over makes Qt ask the display server where the
// pointer is (a round trip each, several in every buzz). So the widgets that never take Qt's
// keyboard focus (labels, buttons, frames, pictures, scroll bars, toggles, a movie's box) are not
// hidden when their control is: they stay shown and are moved beyond their container's top left
// corner, where the container clips them away. There they take no clicks and paint nothing, yet
// still get their font, colours, text and pictures, so that showing the control again is only a
// move back into place. A movie that runs hidden (it is heard, or waits armed for its start) is
// kept there too. Text boxes, videos and a frame holding one of them or a movie are hidden
// instead: a hidden text box gives up the keyboard focus, a hidden movie's page stops drawing.
// gui::showsInWindow (control_views.h) tells a widget set aside from one the operator can see.
#pragma once

#include <QRect>
#include <QSize>

namespace gui {

// Where a widget of this size is set aside: beyond its container's top left corner, with a gap.
inline QRect setAsidePlace(const QSize& size) {
  constexpr int kGap = 32;
  return QRect(QPoint(-size.width() - kGap, -size.height() - kGap), size);
}

}  // namespace gui
