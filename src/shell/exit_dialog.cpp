#include "shell/shell.h"

namespace shell {

namespace {

constexpr const char* kDesign = R"(
Form caption="退出" style=tool pos=centre size=3615,1605 back=&HFF8080
Button Command1 at=600,960,975,495 font=宋体,12,bold caption="确 定"
Button Command2 at=2040,960,975,495 font=宋体,12,bold caption="取 消"
Label Label1 at=600,240,2775,735 font=宋体,26.25,bold fore=&HFFFF back=&HFF8080 caption="确定退出？"
)";

}  // namespace

ExitConfirmDialog::ExitConfirmDialog(rt::App& app) : rt::Screen(app, "tchu") {
  design(kDesign);
  // Ends at once: no screen's own unload code runs (the runtime still stores pending changes).
  ctl("Command1").onClick = [this] { this->app().endProgram(); };
  ctl("Command2").onClick = [this] { this->app().unload(name()); };
}

}  // namespace shell
