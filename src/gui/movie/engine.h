// The web engine behind every movie player, and its one renderer process: the engine's switches
// and its processes' malloc settings, one profile for every page (nothing stored on disk), the
// program's URL scheme installed in it, the window idle pages wait in, and the watch over the
// renderer (its end, and its memory). The engine knows no page: the pages' keeper (the pool,
// page_pool.h) tells it which pages are open and hears from it when they end (Engine::Pages).
#pragma once

#include <QElapsedTimer>
#include <QWebEnginePage>
#include <functional>
#include <vector>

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

  // What the engine asks of the pages it runs, and tells them: set by their keeper before the
  // first page starts.
  struct Pages {
    // The web pages open, whose renderer's memory is watched.
    std::function<std::vector<QWebEnginePage*>()> open;
    // The renderer ended, and every page with it.
    std::function<void()> ended;
    // The application ends: the pages go before the engine.
    std::function<void()> end;
  };
  void setPages(Pages pages) { pages_ = std::move(pages); }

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
  Pages pages_;
  bool ending_ = false;
  QElapsedTimer lastCrash_;
  QTimer* memoryWatch_ = nullptr;
};

}  // namespace gui::movie
