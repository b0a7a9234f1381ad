// The view of each kind of control (one file each in this folder); control_views.cpp's makeView
// picks one by the control's kind.
#pragma once

#include <memory>

#include "gui/control_views.h"

namespace gui {

std::unique_ptr<ControlView> makeLabelView(ScreenWindow& window, rt::Control& c, QWidget* parent);
std::unique_ptr<ControlView> makeLineBoxView(ScreenWindow& window, rt::Control& c, QWidget* parent);
std::unique_ptr<ControlView> makeMultiLineBoxView(ScreenWindow& window, rt::Control& c, QWidget* parent);
std::unique_ptr<ControlView> makeButtonView(ScreenWindow& window, rt::Control& c, QWidget* parent);
std::unique_ptr<ControlView> makeFrameView(ScreenWindow& window, rt::Control& c, QWidget* parent);
std::unique_ptr<ControlView> makePictureView(ScreenWindow& window, rt::Control& c, QWidget* parent);
std::unique_ptr<ControlView> makeScrollBarView(ScreenWindow& window, rt::Control& c, QWidget* parent);
std::unique_ptr<ControlView> makeVideoView(ScreenWindow& window, rt::Control& c, QWidget* parent);
std::unique_ptr<ControlView> makeOptionView(ScreenWindow& window, rt::Control& c, QWidget* parent);
std::unique_ptr<ControlView> makeCheckView(ScreenWindow& window, rt::Control& c, QWidget* parent);

}  // namespace gui
