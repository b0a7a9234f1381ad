/*
 * Builds a simple screen from a name and a caption, showing the caption with a note that it is
 * unfinished and offering ways back to the console.
 */
#include "shell/shell.h"

namespace shell {

StandInScreen::StandInScreen(rt::App& app, const std::string& name, const std::string& caption)
    : rt::Screen(app, name) {
  style = rt::WindowStyle::FixedDialog;
  this->caption = caption;
  clientWidth = 6000;
  clientHeight = 2400;
  design(R"(
Label lblNote at=240,360,5520,900 font=宋体,14.25,bold align=center
Button cmdBack at=2280,1560,1440,495 caption="主界面"
Menu mnuMain caption="主界面"
)");
  ctl("lblNote").setText(caption + "（尚未完成）");
  // The button and the menu entry share this one handler.
  auto back = [this] {
    this->app().show("zhujm");
    this->app().unload(this->name());
  };
  ctl("cmdBack").onClick = back;
  menuNamed("mnuMain").onClick = back;
}

}  // namespace shell
