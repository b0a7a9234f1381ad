// Work posted after the frame runs once the repaint that is due has been drawn, and not at all
// when what it belongs to is gone.
#include "gui/after_frame.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPaintEvent>
#include <QTimer>
#include <QWidget>
#include <string>
#include <vector>

#include "harness.h"

namespace {

class Logged : public QWidget {
 public:
  explicit Logged(std::vector<std::string>& log) : log_(log) {}

 protected:
  void paintEvent(QPaintEvent*) override { log_.push_back("paint"); }

 private:
  std::vector<std::string>& log_;
};

void settle() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

TEST(AfterFrame, RunsAfterTheRepaintThatIsDueAndNotForAGoneContext) {
  guitest::qapp();
  std::vector<std::string> log;
  Logged w(log);
  w.resize(120, 80);
  w.show();
  settle();
  log.clear();

  // Posted in the order an event handler would: a change to draw, then the work.
  w.update();
  gui::postAfterFrame(&w, [&] { log.push_back("after"); });
  QTimer::singleShot(0, &w, [&] { log.push_back("timer"); });
  settle();
  EXPECT_EQ(log, (std::vector<std::string>{"timer", "paint", "after"}));

  bool ran = false;
  auto* gone = new QObject;
  gui::postAfterFrame(gone, [&] { ran = true; });
  delete gone;
  settle();
  EXPECT_FALSE(ran);
}

}  // namespace
