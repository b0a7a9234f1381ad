#include "data/paths.h"
#include "shell/shell.h"

namespace shell {

namespace {

// The close button lies over the foot of the disclaimer, so it comes first. The title lies over
// the version text and lets it show through. The etched rule is a grey line with a white one just
// under it.
constexpr const char* kDesign = R"(
Form caption="关于岚拓竞赛程序" style=fixed pos=manual at=2340,1935 size=5820,4005 back=&HFF default=cmdOK cancel=cmdOK
Data Data2 table=p
Button cmdOK at=4560,3600,900,345 caption="关 闭"
Label lblTitle at=1200,240,3885,480 font=宋体,15,bold fore=&HFFFF back=&HFF transparent caption="   岚拓竞赛程序"
Label lblVersion at=4320,240,3885,225 back=&HFF bind=Data2.版本
Label lblDescription at=480,720,4725,570 fore=&HFFFF back=&HFF wrap caption="    本程序适用于各种竞赛，可有效提高竞赛档次，增强观赏性。"
Label lblProblem at=480,1380,4725,600 font=宋体,10.5,bold fore=&HFFFFFF back=&HFF wrap hidden
Label Label4 at=960,2160,3045,210 fore=&HFFFF back=&HFF bind=Data2.更新
Label Line1 at=120,3240,5564,15 back=&H808080
Label Line1Light at=120,3255,5549,30 back=&HFFFFFF
Label lblDisclaimer at=600,3360,4710,825 fore=&H0 back=&HFF wrap caption="声明: ...由于操作不当引发的各种损失，本人盖不负责。"
Timer Timer1 interval=1 on
)";

}  // namespace

AboutBox::AboutBox(rt::App& app) : rt::Screen(app, "guyu") {
  design(kDesign);
  ctl("cmdOK").onClick = [this] { this->app().unload(name()); };
  // The records are read after the load step: the check for an unreadable database waits a tick.
  timer("Timer1").onTick = [this] {
    timer("Timer1").setEnabled(false);
    std::string text = dataProblem(*this);
    ctl("lblProblem").setText(text);
    ctl("lblProblem").visible = !text.empty();
  };
}

void AboutBox::load() { data("Data2").databaseName = app().path(data::kContestDb); }

}  // namespace shell
