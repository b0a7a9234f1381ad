// The page of a movie view: what the page the view shows holds, and what moves it (the functions
// of the same names in gui/movie/view.cpp, called from apply() once per change of the control).
//
//   from              the control / the view                                to
//   ----------------  ----------------------------------------------------  ----------------------
//   None              plays (load Play)                                      Started
//   None              shown, not playing (load Still)                        Still
//   None              hidden, not playing (load Arm)                         Armed
//   Armed, Still      plays the same movie (play: only a play)               Started
//   Armed             shown, not playing (hold)                              Still (its first frame)
//   Started           shown, stopped (hold)                                  Started, paused
//   Started           hidden, stopped or heard out (arm: loaded again)       Armed
//   Started, paused   hidden (arm), not heard out                            Started, paused (goes
//                                                                            on where it was)
//   any               another movie, shown or played (load: park)            None: the page goes
//                                                                            beneath as a kept page
//   None              a kept page holds the movie (takeKept)                 Still, then as above
//   any               no movie, a failure, given back (release)              None
//
// A kept page (park) waits beneath the page shown, silent, loaded again on its first frame
// (rearm) for the control's next switch back; pages loaded for the movies the screen names ahead
// (prepareAhead) wait the same way.
#pragma once

namespace gui::movie {

// What the page shown holds: nothing, a movie armed before its first frame, a movie still on its
// first frame, or a movie that was started (playing, or paused where it was).
enum class Held { None, Armed, Still, Started };

}  // namespace gui::movie
