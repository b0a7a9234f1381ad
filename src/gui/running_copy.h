// One copy of the program on a folder, and a second start that finds it. The copy holding the
// folder opens a door (a local socket in the abstract namespace, named after the folder held, so
// no file is left behind by a killed copy); a second start on the same folder knocks, the running
// copy raises and activates its front window (a box open over the show first) and then answers
// that it did, and the second start ends without a box. A copy that answers it has no window yet
// (still starting), or does not answer at once (still starting, busy or hung), is said to be so in
// a box on top of every window that closes by itself; the knock still waits for its answer, and a
// copy that raises its window late closes that box.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "data/program_dir.h"

class QLocalServer;
class QLocalSocket;
class QMessageBox;
class QWidget;

namespace gui {

// The door's name for the folder a ProgramDirLock holds (its id).
QString runningCopyDoor(const std::string& folderId);

class RunningCopyDoor final : public QObject {
 public:
  // front: the window to raise when a second start knocks (null: nothing shown yet; the answer
  // then says so, and the show's windows come up in front as they are shown).
  RunningCopyDoor(const QString& name, std::function<QWidget*()> front, QObject* parent);
  bool open() const;
  // Said on each knock, with whether a window was raised (for the log).
  std::function<void(bool raised)> onKnock;

 private:
  // Raises the box open over the show, else the front window; whether there was one.
  bool knocked();
  QLocalServer* server_;
  std::function<QWidget*()> front_;
};

// Knocks at the door of the copy running on the folder, in the event loop, waiting as long as it
// is kept: it knocks once, and calls
// onAnswer when the running copy answers. While nobody is at the door (a copy that holds the folder
// but has not opened its door yet) it tries again every quarter second.
class RunningCopyKnock final : public QObject {
 public:
  RunningCopyKnock(const QString& name, QObject* parent);
  std::function<void(data::RunningCopyAnswer)> onAnswer;

 private:
  void connectAgain();
  void read();
  QString name_;
  QLocalSocket* socket_;
};

// The second start's box when the running copy did not answer: shown on top of every window (kept
// there without a window manager too), closed by itself after closeAfterMs. `shown` gets the box
// before it is shown, for the caller to close it or change its text on a late answer.
void showOnTopBox(const QString& title, const QString& text, int closeAfterMs,
                  const std::function<void(QMessageBox&)>& shown = {});

// Raises and activates a top-level window, with or without a window manager.
void raiseWindow(QWidget* w);

}  // namespace gui
