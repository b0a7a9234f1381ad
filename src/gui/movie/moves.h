// Two of the movie layer's state machines (a view's voice, voice.h; the page a view shows,
// view_page.h) make every move in one function, to the state its caller names, which checks it
// against the table. (A page's movie, web_player.h, takes each move's state from its table's rows
// and so cannot make a move they lack.) A move the table does not have is a fault of the program,
// not of the show: strayMove hands it to the handler set (the tests' fails the test they are in);
// without one, a debug build aborts and a release build writes a line on stderr and goes on.
#pragma once

#include <functional>
#include <string>

namespace gui::movie {

// Told of each move not in its machine's table, as one line: "<machine>: <from> -> <to>".
using StrayMoveHandler = std::function<void(const std::string& line)>;
// Sets the handler (none: the build's own way), and returns the one before.
StrayMoveHandler setStrayMoveHandler(StrayMoveHandler handler);
// The machine made a move its table does not have.
void strayMove(const char* machine, const char* from, const char* to);

}  // namespace gui::movie
