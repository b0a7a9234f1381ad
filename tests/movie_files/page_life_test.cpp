// The life of the movie a player page holds (gui/movie/web_player.h), as its table of moves gives
// it: every move, a row each, from the state it starts in; every other pair of a state and an
// event leaves the state alone (a report or a call that comes when it no longer applies). Pure:
// no page, no engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/movie/moves.h"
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

constexpr State kStates[] = {State::Empty,   State::Arming,       State::Armed, State::Drawing, State::DrawingFirst,
                             State::Looking, State::LookingFirst, State::Shown, State::Unseen,  State::Failed};
constexpr Event kEvents[] = {Event::Load,        Event::LoadArmed, Event::Reset,         Event::ArmedSaid,
                             Event::Play,        Event::Hold,      Event::DrawnInWindow, Event::DrawnOutOfSight,
                             Event::FrameInView, Event::Revealed,  Event::ShownAgain,    Event::TurnOver,
                             Event::Failure};

// Every move the page's movie makes, written out state by state from the table in web_player.h.
const std::vector<Move> kMoves = {
    // A load, to play or still, from anywhere but a load of the same kind under way.
    {State::Empty, Event::Load, State::Drawing},
    {State::Arming, Event::Load, State::Drawing},
    {State::Armed, Event::Load, State::Drawing},
    {State::DrawingFirst, Event::Load, State::Drawing},
    {State::Looking, Event::Load, State::Drawing},
    {State::LookingFirst, Event::Load, State::Drawing},
    {State::Shown, Event::Load, State::Drawing},
    {State::Unseen, Event::Load, State::Drawing},
    {State::Failed, Event::Load, State::Drawing},
    // A load armed.
    {State::Empty, Event::LoadArmed, State::Arming},
    {State::Armed, Event::LoadArmed, State::Arming},
    {State::Drawing, Event::LoadArmed, State::Arming},
    {State::DrawingFirst, Event::LoadArmed, State::Arming},
    {State::Looking, Event::LoadArmed, State::Arming},
    {State::LookingFirst, Event::LoadArmed, State::Arming},
    {State::Shown, Event::LoadArmed, State::Arming},
    {State::Unseen, Event::LoadArmed, State::Arming},
    {State::Failed, Event::LoadArmed, State::Arming},
    // Taken back.
    {State::Arming, Event::Reset, State::Empty},
    {State::Armed, Event::Reset, State::Empty},
    {State::Drawing, Event::Reset, State::Empty},
    {State::DrawingFirst, Event::Reset, State::Empty},
    {State::Looking, Event::Reset, State::Empty},
    {State::LookingFirst, Event::Reset, State::Empty},
    {State::Shown, Event::Reset, State::Empty},
    {State::Unseen, Event::Reset, State::Empty},
    {State::Failed, Event::Reset, State::Empty},
    // Armed, then held on its first frame or started.
    {State::Arming, Event::ArmedSaid, State::Armed},
    {State::Arming, Event::Hold, State::Drawing},
    {State::Armed, Event::Hold, State::Drawing},
    {State::Arming, Event::Play, State::Drawing},
    {State::Armed, Event::Play, State::DrawingFirst},
    // Drawn by the page in its window: its frame is looked for in the view.
    {State::Arming, Event::DrawnInWindow, State::Looking},
    {State::Armed, Event::DrawnInWindow, State::Looking},
    {State::Drawing, Event::DrawnInWindow, State::Looking},
    {State::DrawingFirst, Event::DrawnInWindow, State::LookingFirst},
    // Drawn out of sight: looked for once revealed.
    {State::Arming, Event::DrawnOutOfSight, State::Unseen},
    {State::Armed, Event::DrawnOutOfSight, State::Unseen},
    {State::Drawing, Event::DrawnOutOfSight, State::Unseen},
    {State::DrawingFirst, Event::DrawnOutOfSight, State::Unseen},
    // The frame reached the view; one drawn out of sight is revealed.
    {State::Looking, Event::FrameInView, State::Shown},
    {State::LookingFirst, Event::FrameInView, State::Shown},
    {State::Unseen, Event::Revealed, State::LookingFirst},
    // Its window shown again after it was hidden: looked for again.
    {State::Shown, Event::ShownAgain, State::LookingFirst},
    {State::Unseen, Event::ShownAgain, State::LookingFirst},
    // The first frame's turn runs out: still waited for, without the turn.
    {State::DrawingFirst, Event::TurnOver, State::Drawing},
    {State::LookingFirst, Event::TurnOver, State::Looking},
    // Failures, from every state holding a movie that has not failed already.
    {State::Arming, Event::Failure, State::Failed},
    {State::Armed, Event::Failure, State::Failed},
    {State::Drawing, Event::Failure, State::Failed},
    {State::DrawingFirst, Event::Failure, State::Failed},
    {State::Looking, Event::Failure, State::Failed},
    {State::LookingFirst, Event::Failure, State::Failed},
    {State::Shown, Event::Failure, State::Failed},
    {State::Unseen, Event::Failure, State::Failed},
};

const Move* moveFor(State s, Event e) {
  for (const Move& m : kMoves)
    if (m.from == s && m.event == e) return &m;
  return nullptr;
}

// Every pair of a state and an event: the move the table has for it, or none.
TEST(PageLife, EveryStateAndEventMovesAsTheTableSays) {
  for (const Move& m : kMoves) ASSERT_NE(m.from, m.to) << WebPlayer::name(m.from) << " by " << WebPlayer::name(m.event);
  for (State s : kStates)
    for (Event e : kEvents) {
      const Move* m = moveFor(s, e);
      EXPECT_STREQ(WebPlayer::name(WebPlayer::after(s, e)), WebPlayer::name(m ? m->to : s))
          << "from " << WebPlayer::name(s) << " by " << WebPlayer::name(e) << (m ? "" : ", which moves nothing");
    }
}

// A move a machine's table lacks (the view's page, the voice) reaches the handler set, as one line.
TEST(StrayMove, IsToldToTheHandlerSetAsOneLine) {
  std::vector<std::string> told;
  const auto before = gui::movie::setStrayMoveHandler([&told](const std::string& line) { told.push_back(line); });
  gui::movie::strayMove("a page's movie", WebPlayer::name(State::Empty), WebPlayer::name(State::Shown));
  gui::movie::setStrayMoveHandler(before);
  EXPECT_EQ(told, std::vector<std::string>{"a page's movie: Empty -> Shown"});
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
    EXPECT_EQ(WebPlayer::waits(c.state), c.waits) << WebPlayer::name(c.state);
    EXPECT_EQ(WebPlayer::hasTurn(c.state), c.turn) << WebPlayer::name(c.state);
  }
}

}  // namespace
