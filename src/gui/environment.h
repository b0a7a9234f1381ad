#pragma once

namespace gui {

// Puts in place, once, every environment variable the program, Qt and the web engine read: call it
// first in main, before the first thread starts (Qt's, the web engine's, the sound output's).
// glibc's setenv grows and moves the environment array without a lock that another thread's getenv
// takes, so a variable added while threads run can make one of them read freed memory and end the
// program. After this, nothing of ours changes the environment; a variable the web engine sets
// itself when it starts is set here to the value it sets, so its own call only replaces a value in
// place. What the user's environment already says is kept. Safe to call more than once.
void setProgramEnvironment();

}  // namespace gui
