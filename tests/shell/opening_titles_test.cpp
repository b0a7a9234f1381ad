// Opening titles and the speaker volume: the looping movie, the slider over the mixer wrapper
// (run against a fake mixer), and the two ways on.
#include <gtest/gtest.h>

#include "shell/shell.h"
#include "shell/volume.h"
#include "support/harness.h"

using platform::MixerLine;
using testsupport::Harness;

namespace {

// Hands the screen a mixer that forwards to a fake the test owns, so the fake outlives the
// screen and shows what the screen did with it.
class ForwardingMixer : public platform::MixerBackend {
 public:
  ForwardingMixer(platform::FakeMixer& m, int& device) : m_(m), device_(device) {}
  bool open(int device) override {
    device_ = device;
    return m_.open(device);
  }
  void close() override { m_.close(); }
  bool isOpen() const override { return m_.isOpen(); }
  bool bounds(MixerLine l, long& min, long& max) override { return m_.bounds(l, min, max); }
  bool setVolume(MixerLine l, long v) override { return m_.setVolume(l, v); }
  bool volume(MixerLine l, long& v) override { return m_.volume(l, v); }

 private:
  platform::FakeMixer& m_;
  int& device_;
};

struct WithFakeMixer : ::testing::Test {
  platform::FakeMixer fake;
  int device = -1;
  void SetUp() override {
    shell::setMixerFactory([this] { return std::make_unique<ForwardingMixer>(fake, device); });
  }
  void TearDown() override { shell::setMixerFactory({}); }
};

struct OpeningTitles : WithFakeMixer {
  Harness h;
  rt::Control& slider() { return h.ctl("piantou", "vsVolume"); }
  // As the GUI moves the slider (arrow, track or dragged thumb).
  void moveSlider(int value) {
    h.app().dispatch([&] { slider().setValue(value); });
  }
};

struct Volume : WithFakeMixer {
  Harness h;  // for the message box
  std::unique_ptr<shell::clsVolume> open() {
    auto v = std::make_unique<shell::clsVolume>(h.app(), shell::makeMixer());
    v->meOpenMixer();
    return v;
  }
};

}  // namespace

TEST_F(OpeningTitles, PlaysTheOpeningMovieInALoop) {
  h.open("piantou");
  rt::Control& player = h.ctl("piantou", "ShockwaveFlash1");
  EXPECT_EQ(player.movie(), h.contentPath("\\动画录像图片存放处\\题库\\片头动画.swf"));
  EXPECT_TRUE(player.playing());
  EXPECT_TRUE(player.loop);
  h.advance(60000);
  EXPECT_TRUE(player.playing());
  // The buttons and the slider lie in front of the movie.
  EXPECT_TRUE(h.click("piantou", "vsVolume"));
  EXPECT_TRUE(h.messages.empty());
}

TEST_F(OpeningTitles, SliderSpansTheSpeakerRangeWithTheLoudEndOnTop) {
  h.open("piantou");
  EXPECT_EQ(device, 0);
  EXPECT_EQ(slider().min, 32767);
  EXPECT_EQ(slider().max, 0);
  EXPECT_EQ(slider().smallChange, 1000);
  EXPECT_EQ(slider().largeChange, 1000);
  EXPECT_EQ(slider().value(), 0);
  h.advance(1000);
  EXPECT_TRUE(fake.writes.empty());  // nothing reaches the mixer before the operator moves it

  moveSlider(1000);   // one arrow step
  moveSlider(32767);  // dragged to the top
  moveSlider(40000);  // beyond the top stays at the top: no new write
  moveSlider(-5);
  using W = std::pair<MixerLine, long>;
  EXPECT_EQ(fake.writes,
            (std::vector<W>{{MixerLine::Speaker, 2000}, {MixerLine::Speaker, 65534}, {MixerLine::Speaker, 0}}));
}

TEST_F(OpeningTitles, BoundsBeyondTheSliderRangeStopAtItsEnds) {
  struct Case {
    long min, max;
    int sliderMin, sliderMax;
  } cases[] = {{0, 87, 43, 0}, {0, 65536, 32767, 0}, {-100000, 200000, 32767, -32768}, {0, 1, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.max);
    fake.minValue = c.min;
    fake.maxValue = c.max;
    h.open("piantou");
    EXPECT_EQ(slider().min, c.sliderMin);
    EXPECT_EQ(slider().max, c.sliderMax);
    h.app().dispatch([&] {
      h.app().show("zhujm");
      h.app().unload("piantou");
    });
  }
}

TEST_F(OpeningTitles, MissingSpeakerControlLeavesTheSliderAtZero) {
  fake.hasSpeaker = false;
  h.open("piantou");
  EXPECT_TRUE(h.messages.empty());
  EXPECT_EQ(slider().min, 0);
  EXPECT_EQ(slider().max, 0);
  moveSlider(500);
  EXPECT_TRUE(fake.writes.empty());
}

TEST_F(OpeningTitles, NoMixerShowsOneMessageThenTheTitlesAsUsual) {
  fake.present = false;
  h.open("piantou");
  ASSERT_EQ(h.messages.size(), 1u);
  EXPECT_EQ(h.messages[0].title, "Volume Control");
  EXPECT_EQ(h.messages[0].text, "Could not open the mixer.");
  EXPECT_EQ(h.messages[0].icon, rt::MessageIcon::Critical);
  EXPECT_TRUE(h.shown("piantou"));
  EXPECT_TRUE(h.ctl("piantou", "ShockwaveFlash1").playing());
  EXPECT_EQ(slider().min, 0);
  EXPECT_EQ(slider().max, 32767);
  EXPECT_EQ(slider().smallChange, 1);
  moveSlider(300);  // still remembered by the wrapper, never written
  EXPECT_EQ(h.app().as<shell::OpeningTitlesScreen>("piantou")->volume()->prSpeakerVolume(), 600);
  EXPECT_TRUE(fake.writes.empty());
  EXPECT_EQ(h.messages.size(), 1u);
  EXPECT_FALSE(h.app().ended());
}

TEST_F(OpeningTitles, ButtonsLeadOnAndTheMixerClosesWithTheScreen) {
  struct Case {
    const char* button;
    const char* target;
  } cases[] = {{"Command1", "chji1"}, {"Command2", "zhujm"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    const int closesBefore = fake.closes;
    h.open("piantou");
    EXPECT_TRUE(h.ctl("piantou", c.button).graphical);
    ASSERT_TRUE(h.click("piantou", c.button));
    EXPECT_TRUE(h.shown(c.target));
    EXPECT_FALSE(h.loaded("piantou"));
    EXPECT_EQ(fake.closes, closesBefore + 1);
    EXPECT_FALSE(h.app().ended());
  }
}

TEST_F(OpeningTitles, ConsoleButtonOpensTheTitles) {
  h.open("zhujm");
  h.click("zhujm", "Command14");
  ASSERT_TRUE(h.click("zhujm", "Command8"));
  EXPECT_TRUE(h.shown("piantou"));
  EXPECT_FALSE(h.loaded("zhujm"));
}

TEST_F(Volume, ReportsTheBoundsOfBothLines) {
  fake.minValue = 0;
  fake.maxValue = 65535;
  auto v = open();
  EXPECT_EQ(v->prMixerErr(), 0);
  EXPECT_EQ(v->prSpeakerMinVolume(), 0);
  EXPECT_EQ(v->prSpeakerMaxVolume(), 65535);
  EXPECT_EQ(v->prMicMinVolume(), 0);
  EXPECT_EQ(v->prMicMaxVolume(), 65535);
  EXPECT_EQ(v->prSpeakerVolume(), 0);
  v->prSpeakerVolume(1234);
  v->prMicVolume(77);
  EXPECT_EQ(v->prSpeakerVolume(), 1234);
  EXPECT_EQ(v->prMicVolume(), 77);
  EXPECT_EQ(fake.speaker, 1234);
  EXPECT_EQ(fake.microphone, 77);
  v.reset();
  EXPECT_FALSE(fake.opened);  // the wrapper lets go of the mixer
}

TEST_F(Volume, MissingControlOrMixerLeavesBoundsAtZero) {
  fake.hasMicrophone = false;
  auto v = open();
  EXPECT_EQ(v->prSpeakerMaxVolume(), 65535);
  EXPECT_EQ(v->prMicMinVolume(), 0);
  EXPECT_EQ(v->prMicMaxVolume(), 0);
  v->prMicVolume(5);
  EXPECT_EQ(v->prMicVolume(), 5);
  EXPECT_TRUE(h.messages.empty());

  fake.close();
  fake.present = false;
  auto none = open();
  EXPECT_NE(none->prMixerErr(), 0);
  EXPECT_EQ(none->prSpeakerMaxVolume(), 0);
  EXPECT_EQ(h.messages.size(), 1u);
}
