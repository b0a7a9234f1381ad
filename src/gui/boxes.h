// The program's message boxes. A box never runs an event loop of its own: it is shown modal to the
// whole program and the call that asked for it returns at once. A box's nested event loop would
// run whatever the event queue holds under the handler that opened it (the clock's ticks, a screen
// window's deferred delete): a window unloaded in the very click that opened the box would be
// destroyed under that click, its action and menu still running, and the box with it when the box
// was its child. Here the boxes wait in a queue and show one at a time from the program's own
// event loop, parented to no screen window, and whoever must wait for the operator's answer (the
// first screen after the start's boxes, the program's end after the exit's) says so with
// whenAnswered().
#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <deque>
#include <functional>
#include <vector>

#include "runtime/app.h"

namespace gui {

class Boxes final : public QObject {
 public:
  // The one queue of the program (made with the first call, after the QApplication).
  static Boxes& get();

  // Queues a box; it shows once the event under way is over and every box before it is answered.
  void show(const QString& title, const QString& text, rt::MessageIcon icon);
  // Runs f once no box is open or waiting: at once when none is.
  void whenAnswered(std::function<void()> f);
  // The box in sight, or null.
  QMessageBox* open() const { return open_; }
  std::size_t waiting() const { return waiting_.size(); }
  // Raises the box in sight above every window (a window shown or raised after it would hide it
  // where no window manager keeps a modal box on top) and gives it the keyboard.
  void keepInFront();
  // Closes the box in sight and drops the waiting ones (the system ends the program: no one is
  // there to answer); what waited for the answers runs. Each goes to `unread` whole, in order.
  void dismissAll();
  // Where a box dismissed unread goes: by default the log (standard error), as
  // "quizhost: 未读的提示框「title」：text".
  std::function<void(const QString& title, const QString& text)> unread;

 private:
  Boxes() = default;
  void post();
  void next();

  struct Box {
    QString title, text;
    rt::MessageIcon icon;
  };
  std::deque<Box> waiting_;
  QPointer<QMessageBox> open_;
  std::vector<std::function<void()>> answered_;
  bool posted_ = false;
};

// The runtime's box services over Boxes: messageBox and afterBoxes.
void useRealBoxes(rt::Services& services);

}  // namespace gui
