#include "shell/shell.h"

namespace shell {

namespace {
constexpr const char* kDesign = R"(
Form style=borderless pos=centre size=15360,11520 back=&H0
Movie ShockwaveFlash1 at=-240,-240,15825,11995 loop autostart
Frame jsq1 at=0,0,1000,1000 hidden
Timer Timer1 interval=14000 on
)";
}

SplashScreen::SplashScreen(rt::App& app) : rt::Screen(app, "zzz") {
  design(kDesign);
  timer("Timer1").onTick = [this] {
    this->app().show("zhujm");
    this->app().unload("zzz");
  };
}

void SplashScreen::load() {
  rt::Control& player = ctl("ShockwaveFlash1");
  // The opening is heard with its picture: the first page of the program may take seconds to start
  // the player, and the hall would hear the music over the bare stage colour meanwhile. Its sound
  // waits at most half the splash's time, so that most of the opening is played either way.
  player.soundWaitsForPictureMs = kOpeningWaitsMs;
  player.setMovie(app().path("\\动画录像图片存放处\\片头背景动画\\片头.swf"));
  player.play();
}

}  // namespace shell
