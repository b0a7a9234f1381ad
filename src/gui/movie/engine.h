// The web engine behind every movie player, and its one renderer process: the engine's switches
// and its processes' malloc settings, one profile for every page (nothing stored on disk), the
// program's URL scheme installed in it, the window idle pages wait in, and the watch over the
// renderer (its end, and its memory).
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QWebEnginePage>

#include "gui/movie/scheme.h"

class QTimer;
class QWebEngineProfile;
class QWidget;

namespace gui::movie {

class Engine {
 public:
  static Engine& get();
  QWebEngineProfile* profile() const { return profile_; }
  // Where idle views wait: a window never shown (a view never becomes a window of its own).
  QWidget* parking() const { return parking_; }
  SchemeHandler& handler() { return handler_; }

  // Every page shares one renderer process: when it ends, every page has ended with it.
  void rendererEnded(QWebEnginePage::RenderProcessTerminationStatus status, int code);
  // From the first page on, the renderer's memory is read once a second (watchMemory).
  void watchRenderer();
  // The pages go before the engine ends with the application.
  void end();

 private:
  Engine();
  void watchMemory();
  QWebEngineProfile* profile_;
  QWidget* parking_;
  SchemeHandler handler_;
  bool ending_ = false;
  QElapsedTimer lastCrash_;
  QTimer* memoryWatch_ = nullptr;
};

// The player's files (share/quizhost/ruffle/), or empty when they are missing.
QString playerDir();
// One line on stderr.
void warn(const QString& line);

}  // namespace gui::movie
