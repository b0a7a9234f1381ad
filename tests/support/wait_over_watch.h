// Fails the test it is in when a player page stops waiting for its movie (WebPlayer::waiting: its
// frame reached the view or was drawn out of sight, it failed, was replaced or taken back, or the
// page went) and WebPlayer::waitOver is not told within a couple of seconds. The waits that listen
// for the notice rather than look again (waitForMovieFrames, the pages prepared for the screens
// next) would otherwise sleep on to their bounds, minutes each in the movie tests, before a
// missing notice failed anything. Once the test has failed, the watch tells the notice itself, so
// that those waits end and the test runs on to its end at its usual pace.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <utility>
#include <vector>

#include "gui/movie/page_pool.h"
#include "gui/movie/web_player.h"

namespace testsupport {

class WaitOverWatch {
 public:
  // How often the pages are looked at, and how long after a page stopped waiting the notice is
  // overdue (the notice is told from the event loop: heard within a pass or two of it).
  static constexpr int kLookEveryMs = 100, kOverdueMs = 2000, kOverdueLooks = 3;

  // Watches from now on, as long as the application lives (made once, after it).
  static void start() { [[maybe_unused]] static const WaitOverWatch* const watch = new WaitOverWatch; }

 private:
  using WebPlayer = gui::movie::WebPlayer;

  WaitOverWatch() : context_(new QObject(QCoreApplication::instance())) {
    WebPlayer::waitOver().listen(context_, [this] { told_ = true; });
    auto* timer = new QTimer(context_);
    QObject::connect(timer, &QTimer::timeout, context_, [this] { look(); });
    timer->start(kLookEveryMs);
  }

  void look() {
    std::vector<const WebPlayer*> waiting;
    for (const WebPlayer* p : gui::movie::PagePool::get().pages())
      if (p->waiting()) waiting.push_back(p);
    const bool stopped = std::any_of(waiting_.begin(), waiting_.end(), [&waiting](const WebPlayer* p) {
      return std::find(waiting.begin(), waiting.end(), p) == waiting.end();
    });
    waiting_ = std::move(waiting);
    // A notice heard since the last look answers every stop seen by now.
    if (std::exchange(told_, false)) {
      due_.invalidate();
      return;
    }
    if (stopped && !due_.isValid()) {
      due_.start();
      looksDue_ = 0;
    }
    if (!due_.isValid() || ++looksDue_ < kOverdueLooks || due_.elapsed() < kOverdueMs) return;
    due_.invalidate();
    ADD_FAILURE() << "a player page stopped waiting for its movie, and WebPlayer::waitOver was not told within "
                  << kOverdueMs << " ms";
    WebPlayer::waitOver().tell();
  }

  QObject* context_;  // the application's: the watch ends with it
  std::vector<const WebPlayer*> waiting_;
  bool told_ = false;
  QElapsedTimer due_;  // since a page stopped waiting with no notice heard
  int looksDue_ = 0;
};

}  // namespace testsupport
