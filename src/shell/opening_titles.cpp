#include <algorithm>
#include <cstdint>

#include "shell/shell.h"
#include "shell/volume.h"

namespace shell {

namespace {

// The movie fills the screen, so the slider and the two buttons come first to lie in front of it.
constexpr const char* kDesign = R"(
Form style=borderless pos=max size=15360,11520 back=&HFF8080
ScrollBar vsVolume at=15000,10560,375,975
Button Command1 at=11760,10800,1575,615 font=宋体,15,bold graphical picture=art:start caption="开始"
Button Command2 at=13320,10800,1575,615 font=宋体,15,bold graphical picture=art:back caption="返回"
Movie ShockwaveFlash1 at=0,0,15375,11535 loop
)";

constexpr const char* kOpeningMovie = "\\动画录像图片存放处\\题库\\片头动画.swf";

// Into the slider's signed 16-bit range; bounds beyond it stop at its ends.
int toSlider(int32_t v) { return std::clamp<int32_t>(v, INT16_MIN, INT16_MAX); }

}  // namespace

OpeningTitlesScreen::OpeningTitlesScreen(rt::App& app) : rt::Screen(app, "piantou") {
  design(kDesign);
  // Both a click on the slider and every move of a dragged thumb land here.
  ctl("vsVolume").onChange = [this] {
    if (volume_) volume_->prSpeakerVolume(static_cast<int32_t>(ctl("vsVolume").value()) * 2);
  };
  ctl("Command1").onClick = [this] { leaveFor("chji1"); };
  ctl("Command2").onClick = [this] { leaveFor("zhujm"); };
}

OpeningTitlesScreen::~OpeningTitlesScreen() = default;

void OpeningTitlesScreen::load() {
  rt::Control& player = ctl("ShockwaveFlash1");
  player.setMovie(app().path(kOpeningMovie));
  player.play();

  volume_ = std::make_unique<clsVolume>(app(), makeMixer());
  volume_->meOpenMixer();
  if (volume_->prMixerErr() == 0) {
    // Min is the top of the slider: the top is the loud end. The value stays where it is, so
    // nothing reaches the mixer before the operator moves the slider.
    rt::Control& slider = ctl("vsVolume");
    slider.max = toSlider(volume_->prSpeakerMinVolume());
    slider.min = toSlider(volume_->prSpeakerMaxVolume() / 2);
    slider.smallChange = 1000;
    slider.largeChange = 1000;
  }
}

void OpeningTitlesScreen::unloading() {
  if (volume_) volume_->close();
}

void OpeningTitlesScreen::leaveFor(const std::string& target) {
  app().show(target);
  app().unload(name());
}

}  // namespace shell
