// The round-screen template: group rows and score record, question and answer tiles with the
// question panel, answer clock and seconds editor, judging with the feedback overlay, the load
// step with its one-shot passes (layout, start group, intro, style, backdrop), the panels and
// the menus with the next-screen routing.
//
// A round screen is its design table (every control's kind, place, font and colour) plus a
// RoundConfig (bank, settings fields, stakes, timer roles, layout tables, view geometry, clock
// captions, media files, routing table) plus, only where a round really works differently, an
// override of one of the virtual steps below. docs/ARCHITECTURE.md describes how a variant is
// declared.
#pragma once

#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/app.h"

namespace rounds {

// Left, Top, Width, Height. Places that code gives to controls lying directly on the screen are
// in the screen's own units (Form scale=SX,SY, applied by rt::Screen::place); places inside a
// frame are twips.
struct Rect {
  double left = 0, top = 0, width = 0, height = 0;
};
struct Point {
  double left = 0, top = 0;
};

// Fields of the settings record (table shzh) behind the hidden mirrors of the screen.
struct SettingsFields {
  std::string programme = "程序选择";  // Text4: compared as text by the routing table
  std::string randomOrder;             // Text5: "不随机" switches the question rotation off
  std::string groupCount = "小组数";   // Text6: compared as text with the group layouts
  std::string tileCount;               // Text7: a number compared with the tile layouts
  std::string seconds;                 // textdjs: the answer time in seconds
  std::string background;              // beijingsz: background movie 1..6
  std::string tilePictures;            // anniusz: tile picture set 1..4
};

// Which timer of the design plays which role. An empty name: the screen has no such timer.
struct TimerRoles {
  std::string clock = "Timer1";                // answer clock tick (the start sets 1000 ms)
  std::string layout = "Timer2";               // layout pass, one shot
  std::string save = "Timer3";                 // once-a-second commit of the score record
  std::string overlayAfterJudging = "Timer4";  // hides the feedback overlay after a judgement
  std::string overlayAfterTimeUp = "Timer4";   // hides it after time-up (may be the same timer)
  std::string introRestart = "Timer5";         // restarts the intro on the first tick
  std::string startGroup = "Timer6";           // shows group 1's marker and score, one shot
  std::string style = "Timer7";                // style pass, one shot (the style menus rerun it)
  std::string introEnd = "Timertt";            // hides the intro panel
  std::string backdrop = "tmtimer";            // loads the question backdrop movie
};

// One row of the group layout table: the group-count text it matches exactly and the Tops of the
// rows in use. Rows beyond the count are parked at RoundConfig::rowParkTop.
struct GroupLayout {
  std::string count;
  int groups = 12;
  double labelTop = 0, labelStep = 0;  // twips inside the group column
  double boxTop = 0, boxStep = 0;      // twips inside the group column
  bool boxesParked = false;            // every score box parked (the two-group layout)
  std::optional<double> pairTop{};     // screen units: Top of the correct and wrong buttons in use
  bool pairsBeyondParked = false;      // the pairs of groups beyond the count go to pairParkTop
  bool bigBoxes = false;               // shows the two big score boxes
};

// The group-count table every round screen shares: rows for 12, 10, 8, 6, 4 and 2 groups in the
// group column; the screens differ only in where the judging pairs of the four- and two-group
// layouts stand and whether the four-group layout parks the pairs beyond its count.
std::vector<GroupLayout> standardGroupLayouts(double pairTop, bool pairsBeyondParked = false);

// One row of the tile layout table: the tile count it matches by value, the columns and the
// rows. Tiles beyond perRow * rows are parked at RoundConfig::tileParkTop.
struct TileLayout {
  int count = 12;
  int perRow = 6;
  std::vector<double> columnLefts;  // screen units; empty: every tile keeps its Left
  std::vector<double> rowTops;      // screen units
};

// The question panel's two layouts.
struct ViewGeometry {
  Rect normalPanel, zoomPanel;                 // screen units
  Rect normalText, zoomText;                   // twips inside the panel
  Rect questionBackdrop, zoomBackdrop;         // twips inside the panel
  Point clockAtNormal, clockAtZoomedQuestion;  // screen units
};

// The geometry of a round screen's question panel: its zoomed place and the text and backdrop
// places inside it are the same on every round screen that has one; the screen gives where the
// panel stands in its normal view and where the clock stands beside the normal and the zoomed
// question.
ViewGeometry panelGeometry(Rect normalPanel, Point clockAtNormal, Point clockAtZoomedQuestion);

// What the answer clock leaves as its hidden caption.
struct ClockCaptions {
  std::string timeUp = "59";
  // Written by the stops that reveal the answer or click the clock; none: the caption stays.
  std::optional<std::string> onStop;
  bool nextScreenWritesStop = false;  // "确定" writes onStop too
};

// Media files, each a fixed path below the program directory.
struct Media {
  std::string intro;                      // the screen intro in the animation panel
  bool introAtLoad = true;                // false: the intro waits for the intro-restart timer
  std::string backgroundAtLoad;           // empty: the background player stays empty and hidden
  std::array<std::string, 2> animations;  // 播放 > 动画1, 动画2
  std::array<std::string, 2> videos;      // 播放 > 录像1, 录像2
  std::string questionBackdrop = "\\动画录像图片存放处\\片头背景动画\\使用背景\\timubj.swf";
  std::string zoomPicture = "\\动画录像图片存放处\\片头背景动画\\使用背景\\bjtp.jpg";
  std::string backgroundPrefix = "\\动画录像图片存放处\\片头背景动画\\使用背景\\小背景";  // + N + ".swf"
  std::string tilePicturePrefix = "\\动画录像图片存放处\\片头背景动画\\按钮";             // + S + "\" + K + ".jpg"
  std::string answerTilePicture = "\\动画录像图片存放处\\片头背景动画\\答案按钮\\1.jpg";
};

// "确定" opens `screen` when the programme number is one of `programmes` (exact text).
struct Route {
  std::vector<std::string> programmes;
  std::string screen;
};

struct RoundConfig {
  std::string name;
  std::string_view design;  // the design table (rt::Screen::design)
  std::string bank;         // question bank table behind Data13
  SettingsFields fields;
  double stakeCorrect = 10;  // added by a correct answer
  double stakeWrong = 0;     // added by a wrong answer (0: the score is not touched)
  TimerRoles timers;
  std::vector<GroupLayout> groupLayouts;
  double rowParkTop = -500;   // twips inside the group column
  double pairParkTop = -500;  // screen units
  // Twips inside the group column (two-group layout); the same on every round screen.
  Point bigBox1{240, 1440}, bigBox2{240, 3480};
  std::vector<TileLayout> tileLayouts;
  double tileParkTop = -5000;  // screen units
  ViewGeometry view;
  ClockCaptions clock;
  int secondsDigits = 5;  // the seconds editor takes at most this many digits
  Media media;
  std::vector<Route> routes;
  std::string usageText;
  // The text boxes bound to the question bank (Data13) and the field each shows. A screen without
  // the zoomed view lists only the boxes it has; a box it lacks also takes no zoom click.
  std::vector<std::pair<std::string, std::string>> bankBoxes = {
      {"Text1", "题目"}, {"Text2", "答案"}, {"Text3", "题目"}, {"Text2e", "答案"}};
  // How many question numbers the tiles rotate through: tile K opens the question number
  // ((offset + K - 1) mod questionRotation) + 1, the offset (0..12) taken modulo 12 first. A bank
  // smaller than twelve questions sets its size here, so that every tile opens a question it has.
  int questionRotation = 12;
};

class RoundScreen : public rt::Screen {
 public:
  RoundScreen(rt::App& app, const RoundConfig& config);
  const RoundConfig& config() const { return cfg_; }

  void load() override;
  // Shown again while loaded (a risk screen back from another stake, a hidden screen back in its
  // programme): other screens may have stored scores since the last save tick, so the record is
  // read before the operator can judge from a stale box.
  void showingAgain() override;
  void anotherScreenShowing() override;
  // Another screen's warning takes over: this one's stops (its clock, if it runs, goes on).
  void anotherWarningStarting() override;

  // The screen's own units (the design's Form scale) to twips for a control lying on the screen.
  void placeTop(rt::Control& c, double top) const;

  static std::string labelName(int g);
  static std::string boxName(int g);
  static std::string correctName(int g);
  static std::string wrongName(int g);
  static std::string tileName(int k);        // question tile K: Command1..12
  static std::string answerTileName(int k);  // answer tile of K: Command13..24

 protected:
  // ---- group rows -----------------------------------------------------------------------------
  virtual void selectGroup(int g, bool byBigBox);
  // A click on group g's score box: selects the group like its label.
  virtual void scoreBoxClicked(int g) { selectGroup(g, false); }
  // The change step of group g's score box: the big box of groups 1 and 2 takes the text, and the
  // large display takes it only while it shows group g.
  void scoreMirror(int g);
  // The group whose marker the large display shows (the current group), 0 while it shows none.
  int displayedGroup() const;
  virtual void startGroupPass();
  // Moves the score record to its first record: stores every changed score, reads them back.
  bool commitScores();
  virtual void saveTick();

  // ---- questions ------------------------------------------------------------------------------
  int questionNumber(int k) const;
  void questionLookup(int n);
  virtual void openQuestion(int k);
  virtual void revealAnswer(int k);
  virtual void zoom(bool answer);
  virtual void unzoom(bool answer);
  // The panel back in its normal view showing its backdrop: the text boxes' visibility is the
  // caller's.
  void normalPanel();

  // ---- clock ----------------------------------------------------------------------------------
  virtual void startClock();
  virtual void clockTick();
  virtual void timeUp();
  virtual void clockClicked();
  void tenSecondWarning();
  void splitSeconds();
  // The seconds editor's filter: digits only; anything else is refused with a message.
  void secondsKey(char32_t& c);
  // The screen's key preview: Enter and Escape in the seconds editor go to secondsKey. Buzzes take
  // no part in it: a buzz is a key typed into the focused capture box, read by that box's change
  // handler (BuzzerRoundScreen::freeBoxChanged, which passes a group's key to acceptBuzz).
  void previewKey(char32_t& c);
  // Timer off, display and frame hidden; the caption written when given.
  void stopClock(const std::optional<std::string>& caption);

  // ---- judging --------------------------------------------------------------------------------
  virtual void markCorrect(int g);
  virtual void markWrong(int g);
  // Writes the judged score of group g (its box's value plus delta) into its box and commits.
  // A score that could not be read (an unreadable database, a missing field) is never judged:
  // nothing changes, the problem line says why, and false is returned.
  bool judge(int g, double delta);
  void showFeedback(const std::string& movie, const std::string& hideTimer);
  virtual void resetQuestionArea();
  void hideFeedback(const std::string& timer);

  // ---- start-up -------------------------------------------------------------------------------
  virtual void layoutPass();
  void drawQuestionOffset();
  void layoutGroups();
  void layoutTiles();
  virtual void introRestart();
  virtual void introEnd();
  virtual void stylePass();
  virtual void backdropPass();

  // ---- menus ----------------------------------------------------------------------------------
  virtual void nextScreen();
  // "确定"'s routing: opens the screen that RoundConfig::routes gives the programme number in
  // Text4 and unloads this one; with none, this screen stays and its problem line says why.
  void followRoute();
  // The screen "确定" leads to for the programme in Text4 (followRoute), if any.
  std::vector<std::string> screensNext() const override;
  // The one lookup behind both: the first route that lists the programme in Text4 and names a
  // screen this program has.
  std::optional<std::string> routedScreen() const;
  virtual void returnToConsole();
  void roundAnimation(int n);
  void roundVideo(int n);
  void styleChoice(const std::string& mirror, int n);
  virtual void setScoreLock(bool locked);
  void setEditSwitch(bool on);
  void applyEditLock();
  void openOver(const std::string& screen);

  // Shows on the screen's problem line what the operator must know (data that cannot be read or
  // stored, a programme number without a next screen); hides it when all is well.
  void showProblems();
  // What a round adds to the problem line (data of its own that cannot be read); empty when all
  // is well.
  virtual std::string ownProblems() { return {}; }

  // Hides a control of the question panel that a screen may lack (a screen without the zoomed
  // answer box has no Text2e).
  void hideIfPresent(std::string_view name);
  // Plays a movie in a player from its beginning.
  void startMovie(rt::Control& player, const std::string& fixedPath);
  // Names the movie (a fixed path) each cue player of the screen will be started with, so that
  // its page is loaded ahead with the screen rather than at the cue's first start.
  void cuesAhead(std::initializer_list<std::pair<const char*, const char*>> cues);
  // Names the question backdrop the backdrop timer gives the panel's backdrop player: the
  // player's place shows that movie's colour from the moment the intro's panel hides (a little
  // before the timer's tick), and its page is loaded ahead with the screen.
  void backdropAhead();
  rt::Timer* roleTimer(const std::string& name) const;
  rt::MenuItem* menuOrNull(const std::string& name) const;

  rt::Control& label(int g) const { return *labels_[g]; }
  rt::Control& box(int g) const { return *boxes_[g]; }
  rt::Control& correct(int g) const { return *correct_[g]; }
  rt::Control& wrong(int g) const { return *wrong_[g]; }
  rt::Control& tile(int k) const { return *tiles_[k]; }
  rt::Control& answerTile(int k) const { return *answerTiles_[k]; }

  int minutes_ = 0, seconds_ = 0;  // the running clock's counters
  bool editSwitch_ = false;        // 允许修改 chosen (the boxes are editable only on a record)
  std::string routeProblem_;
  int unreadJudged_ = 0;                       // the group whose judgement waits for its score to be read
  double problemTop_ = 0, problemHeight_ = 0;  // the problem line's place at design (or its frame's)

 private:
  void wire();
  void bindData();

  const RoundConfig& cfg_;
  std::array<rt::Control*, 13> labels_{}, boxes_{}, correct_{}, wrong_{}, tiles_{}, answerTiles_{};
};

}  // namespace rounds
