// The life of the movie a player page holds (gui/movie/web_player.h), as its table of moves gives
// it: each move from the state it starts in, and the events that must leave a state alone (a
// report or a call that comes when it no longer applies). Pure: no page, no engine.
#include <gtest/gtest.h>

#include <vector>

#include "gui/movie/web_player.h"

namespace {

using gui::movie::WebPlayer;
using State = WebPlayer::State;
using Event = WebPlayer::Event;

struct Move {
  State from;
  Event event;
  State to;
};

TEST(PageLife, EachMoveLeadsWhereItsTableSays) {
  const std::vector<Move> moves = {
      // Loads and the end of a movie, from anywhere.
      {State::Empty, Event::Load, State::Drawing},
      {State::Shown, Event::Load, State::Drawing},
      {State::LookingFirst, Event::Load, State::Drawing},
      {State::Failed, Event::LoadArmed, State::Arming},
      {State::Armed, Event::LoadArmed, State::Arming},
      {State::DrawingFirst, Event::Reset, State::Empty},
      {State::Unseen, Event::Reset, State::Empty},
      {State::Failed, Event::Reset, State::Empty},
      // Armed, then held or started.
      {State::Arming, Event::ArmedSaid, State::Armed},
      {State::Arming, Event::Hold, State::Drawing},
      {State::Armed, Event::Hold, State::Drawing},
      {State::Arming, Event::Play, State::Drawing},
      {State::Armed, Event::Play, State::DrawingFirst},
      // Drawn by the page, then looked for in the view.
      {State::Drawing, Event::DrawnInWindow, State::Looking},
      {State::Armed, Event::DrawnInWindow, State::Looking},
      {State::DrawingFirst, Event::DrawnInWindow, State::LookingFirst},
      {State::Drawing, Event::DrawnOutOfSight, State::Unseen},
      {State::DrawingFirst, Event::DrawnOutOfSight, State::Unseen},
      {State::Looking, Event::FrameInView, State::Shown},
      {State::LookingFirst, Event::FrameInView, State::Shown},
      {State::Unseen, Event::Revealed, State::LookingFirst},
      // Its window shown again after it was hidden: looked for again.
      {State::Shown, Event::ShownAgain, State::LookingFirst},
      {State::Unseen, Event::ShownAgain, State::LookingFirst},
      // The first frame's turn runs out: still waited for, without the turn.
      {State::DrawingFirst, Event::TurnOver, State::Drawing},
      {State::LookingFirst, Event::TurnOver, State::Looking},
      // Failures.
      {State::Drawing, Event::Failure, State::Failed},
      {State::Shown, Event::Failure, State::Failed},
      {State::Armed, Event::Failure, State::Failed},
  };
  for (const Move& m : moves)
    EXPECT_EQ(WebPlayer::after(m.from, m.event), m.to) << "from " << int(m.from) << " by " << int(m.event);
}

TEST(PageLife, EventsThatNoLongerApplyLeaveTheStateAlone) {
  const std::vector<Move> stays = {
      {State::Drawing, Event::ArmedSaid, State::Drawing},  // played before the page said armed
      {State::Drawing, Event::Play, State::Drawing},       // no turn for a movie not started from armed
      {State::Looking, Event::Play, State::Looking},
      {State::DrawingFirst, Event::Play, State::DrawingFirst},
      {State::Shown, Event::Hold, State::Shown},           // play and hold once drawn are the page's
      {State::Shown, Event::DrawnInWindow, State::Shown},  // drawn once per movie
      {State::Looking, Event::DrawnInWindow, State::Looking},
      {State::Shown, Event::Revealed, State::Shown},  // seen already
      {State::Looking, Event::Revealed, State::Looking},
      {State::Drawing, Event::ShownAgain, State::Drawing},  // nothing drawn to lose
      {State::Looking, Event::ShownAgain, State::Looking},
      {State::Drawing, Event::FrameInView, State::Drawing},  // not drawn by the page yet
      {State::Shown, Event::TurnOver, State::Shown},
      {State::Looking, Event::TurnOver, State::Looking},
      {State::Empty, Event::Failure, State::Empty},  // no movie to fail
      {State::Empty, Event::Play, State::Empty},
  };
  for (const Move& m : stays)
    EXPECT_EQ(WebPlayer::after(m.from, m.event), m.to) << "from " << int(m.from) << " by " << int(m.event);
}

TEST(PageLife, OnlyMoviesOnTheirWayToBeSeenAreWaitedForAndOnlyStartsFromArmedTakeTheTurn) {
  struct Case {
    State state;
    bool waits, turn;
  };
  const std::vector<Case> cases = {
      {State::Empty, false, false},      {State::Arming, false, false},     {State::Armed, false, false},
      {State::Drawing, true, false},     {State::DrawingFirst, true, true}, {State::Looking, true, false},
      {State::LookingFirst, true, true}, {State::Shown, false, false},      {State::Unseen, false, false},
      {State::Failed, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WebPlayer::waits(c.state), c.waits) << int(c.state);
    EXPECT_EQ(WebPlayer::hasTurn(c.state), c.turn) << int(c.state);
  }
}

}  // namespace
