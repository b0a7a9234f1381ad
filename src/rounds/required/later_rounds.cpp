// What the second and third required rounds share: the required rounds' settings fields and
// stakes, one overlay timer per event, no intro restart, the background "bj.swf" shown from the
// load step, and the layout and view tables in the screens' own units (the two screens have the
// same numbers; their Form scales turn them into slightly different twips).
#include "rounds/required/required.h"

namespace rounds {

RoundConfig requiredRoundBase() {
  RoundConfig c;
  c.fields.randomOrder = "必答题随机";
  c.fields.tileCount = "必答题按钮";
  c.fields.seconds = "个人必答题时间";
  c.fields.background = "个人必答小背景";
  c.fields.tilePictures = "必答按钮选择";
  c.stakeCorrect = 10;
  c.stakeWrong = 0;
  // A judgement's overlay goes after 3000 ms, time-up's after 4000 ms, each by its own timer.
  c.timers.overlayAfterJudging = "Timer5";
  c.timers.overlayAfterTimeUp = "Timer4";
  c.timers.introRestart = "";
  // Group rows: Tops inside the group column (twips). With four or with two groups all twelve
  // judging pairs move down below the rows (screen units), the unused ones included.
  c.groupLayouts = standardGroupLayouts(6800);
  c.rowParkTop = -500;
  // Tiles in screen units; the six-tile row keeps the design columns.
  c.tileLayouts = {
      {.count = 6, .perRow = 6, .columnLefts = {}, .rowTops = {3300}},
      {.count = 8, .perRow = 4, .columnLefts = {2098, 4509, 6920, 9331}, .rowTops = {2230, 4150}},
      {.count = 12, .perRow = 6, .columnLefts = {1326, 3062, 4798, 6534, 8270, 10006}, .rowTops = {2230, 4461}},
  };
  c.tileParkTop = -5000;
  // The question panel in screen units; its normal view is (about) its design place.
  c.view = panelGeometry({0, 7967.514, 12673.1, 6393.93}, {4924.66, 6055}, {12645, 11300});
  c.media.intro = "\\动画录像图片存放处\\片头背景动画\\gereb.swf";
  c.media.backgroundAtLoad = "\\动画录像图片存放处\\片头背景动画\\bj.swf";
  c.usageText = kRequiredUsageText;
  return c;
}

}  // namespace rounds
