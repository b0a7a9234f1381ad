// Every movie path a screen of the show can play, each with a colour of its own: what the tools
// fill a program folder with (quizhost-tones) and what the movie tests put where the screens look.
#pragma once

#include <cmath>
#include <cstddef>

namespace swf {

// Every movie a screen can play, by kind: the tone's length fits what the player does with it.
struct MoviePath {
  const char* path;
  double seconds;
};
// clang-format off
constexpr MoviePath kMoviePaths[] = {
    // effect cues and feedback overlays, played once
    {"\\加分.swf", 0.5}, {"\\扣分.swf", 0.5}, {"\\抢答.swf", 0.5}, {"\\抢答扣分.swf", 0.5},
    {"\\答案.swf", 0.5}, {"\\问题.swf", 0.5}, {"\\x.swf", 0.5}, {"\\k.swf", 0.5}, {"\\s.swf", 0.5},
    {"\\声音控制.swf", 0.5},
    // the ten-second warning and the speed round's tick
    {"\\提示音.swf", 1.0}, {"\\sdyx.swf", 0.25},
    // introductions and opening titles
    {"\\动画录像图片存放处\\片头背景动画\\片头.swf", 4}, {"\\动画录像图片存放处\\题库\\片头动画.swf", 4},
    {"\\动画录像图片存放处\\片头背景动画\\gereb.swf", 4}, {"\\动画录像图片存放处\\片头背景动画\\qida.swf", 4},
    {"\\动画录像图片存放处\\片头背景动画\\xzb.swf", 4}, {"\\动画录像图片存放处\\片头背景动画\\qjal.swf", 4},
    {"\\动画录像图片存放处\\片头背景动画\\lunshuti.swf", 4}, {"\\动画录像图片存放处\\片头背景动画\\jst.swf", 4},
    {"\\动画录像图片存放处\\片头背景动画\\fxt.swf", 4}, {"\\动画录像图片存放处\\片头背景动画\\sdt.swf", 4},
    // backgrounds (they loop)
    {"\\动画录像图片存放处\\片头背景动画\\bj.swf", 1}, {"\\动画录像图片存放处\\片头背景动画\\sdbj.swf", 1},
    {"\\动画录像图片存放处\\片头背景动画\\使用背景\\timubj.swf", 1},
    {"\\动画录像图片存放处\\片头背景动画\\使用背景\\小背景1.swf", 1},
    {"\\动画录像图片存放处\\片头背景动画\\使用背景\\小背景2.swf", 1},
    {"\\动画录像图片存放处\\片头背景动画\\使用背景\\小背景3.swf", 1},
    {"\\动画录像图片存放处\\片头背景动画\\使用背景\\小背景4.swf", 1},
    {"\\动画录像图片存放处\\片头背景动画\\使用背景\\小背景5.swf", 1},
    {"\\动画录像图片存放处\\片头背景动画\\使用背景\\小背景6.swf", 1},
    // the rounds' animations (播放 > 动画1, 动画2)
    {"\\动画录像图片存放处\\必答题\\第一轮必答动画1.swf", 2}, {"\\动画录像图片存放处\\必答题\\第一轮必答动画2.swf", 2},
    {"\\动画录像图片存放处\\必答题\\第二轮必答动画1.swf", 2}, {"\\动画录像图片存放处\\必答题\\第二轮必答动画2.swf", 2},
    {"\\动画录像图片存放处\\必答题\\第三轮必答动画1.swf", 2}, {"\\动画录像图片存放处\\必答题\\第三轮必答动画2.swf", 2},
    {"\\动画录像图片存放处\\抢答题\\第一轮抢答动画1.swf", 2}, {"\\动画录像图片存放处\\抢答题\\第一轮抢答动画2.swf", 2},
    {"\\动画录像图片存放处\\抢答题\\第二轮抢答动画1.swf", 2}, {"\\动画录像图片存放处\\抢答题\\第二轮抢答动画2.swf", 2},
    {"\\动画录像图片存放处\\抢答题\\第三轮抢答动画1.swf", 2}, {"\\动画录像图片存放处\\抢答题\\第三轮抢答动画2.swf", 2},
    {"\\动画录像图片存放处\\小组题\\小组题动画1.swf", 2}, {"\\动画录像图片存放处\\小组题\\小组题动画2.swf", 2},
    {"\\动画录像图片存放处\\论述题\\第一轮论述动画1.swf", 2}, {"\\动画录像图片存放处\\论述题\\第一轮论述动画2.swf", 2},
    {"\\动画录像图片存放处\\加赛题\\动画1.swf", 2},
    {"\\动画录像图片存放处\\风险题\\风险10分动画1.swf", 2}, {"\\动画录像图片存放处\\风险题\\风险10分动画2.swf", 2},
    {"\\动画录像图片存放处\\风险题\\风险20分动画1.swf", 2}, {"\\动画录像图片存放处\\风险题\\风险20分动画2.swf", 2},
    {"\\动画录像图片存放处\\风险题\\风险30分动画1.swf", 2}, {"\\动画录像图片存放处\\风险题\\风险30分动画2.swf", 2},
};
// clang-format on
// A colour of its own for movie i: hues around the wheel, fully saturated, never black or white.
inline unsigned movieColour(std::size_t i) {
  const double h = std::fmod(i * 0.381966, 1.0) * 6;  // golden-ratio steps keep neighbours apart
  const int k = int(h);
  const double f = h - k;
  double r = 0, g = 0, b = 0;
  switch (k) {
    case 0:
      r = 1, g = f;
      break;
    case 1:
      r = 1 - f, g = 1;
      break;
    case 2:
      g = 1, b = f;
      break;
    case 3:
      g = 1 - f, b = 1;
      break;
    case 4:
      r = f, b = 1;
      break;
    default:
      r = 1, b = 1 - f;
      break;
  }
  auto c = [](double v) { return unsigned(std::lround(40 + v * 200)); };
  return c(r) << 16 | c(g) << 8 | c(b);
}

}  // namespace swf
