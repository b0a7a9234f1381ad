// Holds the movie pages' reports a test names (WebPlayer::holdReports) while it lives, so that a
// race with a page is held in the test rather than left to the machine's speed. letGo() (or its
// end, however the test ends) hands the held reports on, in order, and holds none from then on.
#pragma once

#include <QString>
#include <functional>
#include <utility>

#include "gui/movie/scheme.h"
#include "gui/movie/web_player.h"

namespace testsupport {

class HeldReports {
 public:
  explicit HeldReports(std::function<bool(const QString& what)> which) {
    gui::movie::WebPlayer::holdReports = std::move(which);
  }
  // Holds the reports named `what`.
  static HeldReports named(const char* what) {
    return HeldReports([what](const QString& w) { return w == QLatin1String(what); });
  }
  ~HeldReports() { letGo(); }
  HeldReports(const HeldReports&) = delete;
  HeldReports& operator=(const HeldReports&) = delete;

  void letGo() {
    if (!std::exchange(live_, false)) return;
    gui::movie::WebPlayer::holdReports = nullptr;
    gui::movie::WebPlayer::releaseReports();
  }

 private:
  bool live_ = true;
};

// Holds the player pages served from now on between their head and their body
// (SchemeHandler::holdPageBodies) while it lives; letGo() (or its end) sends the bodies held.
class HeldPageBodies {
 public:
  HeldPageBodies() { gui::movie::SchemeHandler::holdPageBodies = true; }
  ~HeldPageBodies() { letGo(); }
  HeldPageBodies(const HeldPageBodies&) = delete;
  HeldPageBodies& operator=(const HeldPageBodies&) = delete;

  void letGo() { gui::movie::SchemeHandler::releasePageBodies(); }
};

}  // namespace testsupport
