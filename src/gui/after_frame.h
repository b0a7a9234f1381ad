// Work that the hall does not wait for, run once the frame in preparation has reached the display.
#pragma once

#include <QObject>
#include <functional>

namespace gui {

// Runs `work` on the GUI thread after the repaint that is due, unless `context` is gone by then.
// Qt posts a window's repaint request at low priority: a zero timer or a queued call runs before
// that frame is drawn, this runs after it is drawn and sent to the display.
void postAfterFrame(QObject* context, std::function<void()> work);

// Returns once the display server has taken everything sent to it so far (one round trip; does
// nothing off X11). After a picture the hall waits for: the server, woken on the GUI thread's own core,
// would otherwise wait there until the event's remaining work is done.
void waitForDisplay();

}  // namespace gui
