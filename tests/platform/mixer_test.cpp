// The mixer: the ALSA backend survives a machine without a sound card, and the fake behaves like
// a mixer whose lines may be missing.
#include "platform/mixer.h"

#include <gtest/gtest.h>

using platform::MixerLine;

namespace {

TEST(AlsaMixer, OpensOrRefusesWithoutCrashing) {
  auto mixer = platform::makeAlsaMixer();
  for (int device : {0, 7, -1}) {
    const bool opened = mixer->open(device);
    EXPECT_EQ(mixer->isOpen(), opened) << device;
    long min = 0, max = 0, value = 0;
    for (MixerLine line : {MixerLine::Speaker, MixerLine::Microphone}) {
      if (!opened) {
        EXPECT_FALSE(mixer->bounds(line, min, max));
        EXPECT_FALSE(mixer->setVolume(line, 0));
        EXPECT_FALSE(mixer->volume(line, value));
      } else if (mixer->bounds(line, min, max)) {
        EXPECT_LE(min, max);
        // Reading and writing back the value it has leaves the card as it was.
        if (mixer->volume(line, value)) {
          EXPECT_TRUE(mixer->setVolume(line, value));
        }
      }
    }
    mixer->close();
    EXPECT_FALSE(mixer->isOpen());
  }
  EXPECT_FALSE(mixer->open(-1));
}

TEST(FakeMixer, MissingCardOrLineFailsAndWritesAreRecorded) {
  platform::FakeMixer absent;
  absent.present = false;
  EXPECT_FALSE(absent.open(0));
  EXPECT_FALSE(absent.setVolume(MixerLine::Speaker, 5));

  platform::FakeMixer m;
  m.hasMicrophone = false;
  m.maxValue = 100;
  ASSERT_TRUE(m.open(0));
  long min = -1, max = -1, v = -1;
  EXPECT_TRUE(m.bounds(MixerLine::Speaker, min, max));
  EXPECT_EQ(max, 100);
  EXPECT_FALSE(m.bounds(MixerLine::Microphone, min, max));
  EXPECT_TRUE(m.setVolume(MixerLine::Speaker, 42));
  EXPECT_FALSE(m.setVolume(MixerLine::Microphone, 42));
  EXPECT_TRUE(m.volume(MixerLine::Speaker, v));
  EXPECT_EQ(v, 42);
  ASSERT_EQ(m.writes.size(), 1u);
  EXPECT_EQ(m.writes[0], std::make_pair(MixerLine::Speaker, 42L));
  m.close();
  m.close();
  EXPECT_EQ(m.closes, 1);
  EXPECT_FALSE(m.setVolume(MixerLine::Speaker, 1));
}

}  // namespace
