// The view of a movie control: the movie playing through the embedded Flash player, or a quiet
// panel with the movie's name where nothing can be played.
#pragma once

#include <memory>

#include "gui/control_views.h"

namespace gui {

std::unique_ptr<ControlView> makeMovieView(ScreenWindow& window, rt::Control& c, QWidget* parent);

}  // namespace gui
