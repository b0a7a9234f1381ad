// Sample pictures for a new content folder. The round screens load their question tiles, answer
// tiles and zoomed-view background from picture files the show's makers supply; on a fresh
// install there are none, every tile would be a blank button and the operator could not tell one
// question from another. These are drawn here and written as JPEG files where a file is missing:
//
//   \动画录像图片存放处\片头背景动画\按钮N\K.jpg     four tile sets N = 1..4, numbers K = 1..12
//   \动画录像图片存放处\片头背景动画\答案按钮\1.jpg  the answer tile, "答案"
//   \动画录像图片存放处\片头背景动画\使用背景\bjtp.jpg  the zoomed view's dark stage, 1024*768
//
// An existing file is never replaced, whatever it holds.
#pragma once

#include <QImage>
#include <string>
#include <vector>

namespace gui {

struct SampleArtReport {
  std::vector<std::string> written;   // files made
  std::vector<std::string> problems;  // files that could not be written
};

// Needs a QGuiApplication (fonts).
SampleArtReport writeSampleArt(const std::string& programDir);

// The pictures themselves: a question tile of set 1..4 with its number, the answer tile, and the
// zoomed view's background.
QImage sampleTile(int set, int number);
QImage sampleAnswerTile();
QImage sampleZoomBackground();

}  // namespace gui
