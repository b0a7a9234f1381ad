// Controls and menus of a screen: plain state plus change and click handlers, no drawing.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rt {

class DataSource;
class Screen;

// &HBBGGRR, or a system colour 0x800000NN.
using Colour = uint32_t;
namespace sys {
constexpr Colour ScrollBars = 0x80000000;
constexpr Colour ActiveBorder = 0x8000000A;
constexpr Colour ButtonFace = 0x8000000F;
constexpr Colour WindowBackground = 0x80000005;
constexpr Colour WindowText = 0x80000008;
constexpr Colour ButtonText = 0x80000012;
constexpr Colour Desktop = 0x80000001;
constexpr Colour WindowFrame = 0x80000006;
constexpr Colour Highlight = 0x8000000D;
constexpr Colour HighlightText = 0x8000000E;
constexpr Colour ButtonShadow = 0x80000010;
constexpr Colour GrayText = 0x80000011;
constexpr Colour ButtonHighlight = 0x80000014;
constexpr Colour InfoBackground = 0x80000018;
}  // namespace sys

enum class Kind { Label, TextBox, Button, Frame, Image, Picture, ScrollBar, Movie, Video, Option, Check };

struct Font {
  std::string name = "宋体";
  double size = 9;
  bool bold = false;
  bool italic = false;
  bool underline = false;
};

enum class Align { Left, Right, Center };

class Control {
 public:
  Control(Screen& screen, Kind kind, std::string name, int designIndex);
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  Screen& screen() const { return screen_; }
  Kind kind() const { return kind_; }
  const std::string& name() const { return name_; }
  int designIndex() const { return designIndex_; }
  // Labels and images are drawn on their container's surface, so they lie behind every control
  // of that container that is a window of its own (buttons, boxes, frames, players, ...); the
  // design order stacks controls only within each of these two layers.
  bool windowless() const { return kind_ == Kind::Label || kind_ == Kind::Image; }

  // Geometry in twips, relative to the container (parent frame or screen).
  double left = 0, top = 0, width = 0, height = 0;
  Control* parent = nullptr;  // the frame holding it, or null when it lies on the screen
  void move(double l, double t, double w, double h) { left = l, top = t, width = w, height = h; }
  void move(double l, double t) { left = l, top = t; }

  bool visible = true;
  bool enabled = true;
  bool locked = false;  // text boxes: read-only but focusable
  // In the tab order. A control outside it is neither reached by Tab nor left by it: a box that
  // must keep the keys while it has the focus (buzz capture) is taken out.
  bool tabStop = true;
  // Takes keys even while wholly covered by what lies in front of it: the buzz capture boxes lie
  // behind the score column on purpose, and the buzzers type into them. Any other control wholly
  // covered holds no focus (canHoldFocus), so no key lands in a box the operator cannot see.
  bool keysWhileCovered = false;
  Colour fore = sys::WindowText;
  Colour back = sys::ButtonFace;
  bool transparent = false;
  Font font;
  Align align = Align::Left;
  bool wordWrap = false;
  bool autoSize = false;
  bool multiLine = false;
  bool vScroll = false;      // multi-line text boxes: a vertical scroll bar
  bool hScroll = false;      // text boxes: a horizontal scroll bar (no wrapping)
  bool stretch = false;      // images: scale the picture to the control
  bool graphical = false;    // buttons drawn with a picture face
  bool border = false;       // labels and pictures: a fixed single border
  int maxLength = 0;         // text boxes, in characters; 0 = no limit
  std::string passwordChar;  // text boxes: shown instead of each character
  bool imeDisabled = false;
  std::string picture;  // path of the loaded picture; empty = none
  // How many times a picture file was loaded into the control (App::loadPicture): the display
  // reads the file again at each load, so a file replaced since shows at the next one.
  int pictureLoads = 0;
  std::string tag;

  // Caption of labels, buttons and frames; text of text boxes. Setting it to a different value
  // marks a bound control changed and runs onChange inside the call.
  const std::string& text() const { return text_; }
  void setText(const std::string& v);
  // Caret of a text box, in characters from the start (the GUI moves it; a program change of
  // the text puts it at the end).
  std::size_t caret = 0;
  // Captions the program may give the control later (a round's group markers): the display
  // draws them ahead, so that showing one costs no more than showing it again.
  std::vector<std::string> expectedTexts;
  // A control the hall watches for an event's outcome (the group that buzzed lights up): the
  // display draws its change at once, before it brings the rest of the screen up to date.
  bool drawnFirst = false;

  // Scroll bars (vertical): range and value; setting a different value runs onChange. Min is the
  // top end and may be larger than Max; the value stays between the two.
  int min = 0, max = 32767, smallChange = 1, largeChange = 1;
  int value() const { return value_; }
  void setValue(int v);

  // Option buttons and check boxes: checked state; setting true on an option clears the other
  // options of the same container and runs onClick.
  bool checked() const { return checked_; }
  void setChecked(bool on);

  // Movie player stand-in: the movie path, playing or stopped, and its two design settings.
  bool autoStart = false;
  bool loop = false;
  const std::string& movie() const { return movie_; }
  void setMovie(const std::string& path);  // starts playing when autoStart is set
  void play();
  void stop();
  bool playing() const { return playing_; }
  int playCount() const { return playCount_; }  // how many times a movie was started
  // The starts the hall can tell apart. A start again of the movie that plays, made within
  // kSameStartMs of the screen's clock after its start, goes on from where it is: a screen that
  // starts its intro as it loads and again on its first tick, a millisecond later, means one start
  // (a page that began it at once would be heard stopping and starting over).
  int heardStarts() const { return heardStarts_; }
  static constexpr int64_t kSameStartMs = 50;
  // Whether the hall hears what the player plays: it plays and its screen is shown. A hidden
  // screen's players go on in step with its timers (a cue started there, a stop that reaches
  // them), unheard; shown again, one still playing is heard from where it is.
  bool heard() const;
  // Movies the screen gives this player later (a feedback overlay's): the view keeps them ready
  // on their first frames, so that their first start is as quick as the next.
  std::vector<std::string> moviesAhead;
  // A player that is only heard, never shown (a round's effect cues and warning): while the
  // program makes its movie's sound itself, the movie needs no picture at all.
  bool heardOnly = false;
  // A movie whose sound starts with its picture however long the picture takes (the splash's
  // opening, whose page is the program's first and compiles the player's code): its sound waits for
  // its first frame up to this long from its start, where other movies loaded afresh wait half a
  // second at most and their pictures then follow. 0: the usual wait.
  int soundWaitsForPictureMs = 0;

  // Video player: the file and its state.
  const std::string& url() const { return url_; }
  void setUrl(const std::string& path) { url_ = path, playing_ = !path.empty(), ++playCount_; }

  // Data binding: the data source and field this control shows.
  DataSource* boundTo = nullptr;
  std::string field;

  std::function<void()> onChange;
  std::function<void()> onClick;
  std::function<void()> onDblClick;
  // Key filter of a focused text box: may change the character; set it to 0 to swallow it.
  std::function<void(char32_t&)> onKeyPress;

  // Shown only if it and every container up to the screen are visible.
  bool reallyVisible() const;
  // Whether the operator can see it: it is shown, and part of it lies inside every frame holding
  // it and inside the screen's client area (whatever lies in front). A row parked above its frame
  // or a tile moved off the screen is shown but out of sight.
  bool showsOnScreen() const;
  // Whether all of it that shows on screen lies behind controls in front of it: windows earlier
  // in design order in its own container, or in front of a frame holding it (labels and images,
  // drawn on their container's surface, cover nothing). False when it does not show at all.
  bool whollyCovered() const;
  bool reallyEnabled() const;
  // Place on the screen in twips (container offsets added).
  double screenLeft() const;
  double screenTop() const;

 private:
  // A rectangle on the screen in twips, left/top inside, right/bottom outside.
  struct Area {
    double l, t, r, b;
    bool empty() const { return l >= r || t >= b; }
    Area cut(const Area& o) const { return {std::max(l, o.l), std::max(t, o.t), std::min(r, o.r), std::min(b, o.b)}; }
  };
  // What of the control lies inside every frame holding it and inside the client area.
  Area areaOnScreen() const;

  Screen& screen_;
  Kind kind_;
  std::string name_;
  int designIndex_;
  std::string text_;
  int value_ = 0;
  bool checked_ = false;
  std::string movie_;
  std::string url_;
  bool playing_ = false;
  int playCount_ = 0;
  int heardStarts_ = 0;
  int64_t startedAt_ = 0;
  bool restarting_ = false;  // its movie was given again while it played
};

class MenuItem {
 public:
  MenuItem(std::string name, std::string caption) : name(std::move(name)), caption(std::move(caption)) {}
  std::string name;
  std::string caption;
  bool enabled = true;
  bool visible = true;
  bool checked = false;
  std::function<void()> onClick;  // for an item with sub-items: runs as its menu drops down
  std::vector<std::unique_ptr<MenuItem>> items;
  MenuItem* parent = nullptr;

  MenuItem& add(std::string name, std::string caption);
  MenuItem* findByCaption(const std::string& caption);
};

}  // namespace rt
