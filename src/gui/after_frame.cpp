/*
 * Delays work past a pending repaint by posting it as a low-priority event to one shared receiver,
 * and can separately block until the X server has answered.
 */
#include "gui/after_frame.h"

#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <cstdlib>

namespace gui {

namespace {

class AfterFrameEvent : public QEvent {
 public:
  AfterFrameEvent(QObject* context, std::function<void()> work)
      : QEvent(type()), context(context), work(std::move(work)) {}
  static QEvent::Type type() {
    // Registered once, since each registration yields a new number and event() must recognise the
    // posted one.
    static const auto t = QEvent::Type(QEvent::registerEventType());
    return t;
  }
  // Turns null when the context is destroyed, so event() drops the work.
  QPointer<QObject> context;
  std::function<void()> work;
};

class AfterFrameRunner : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool event(QEvent* e) override {
    if (e->type() != AfterFrameEvent::type()) return QObject::event(e);
    auto* job = static_cast<AfterFrameEvent*>(e);
    if (job->context && job->work) job->work();
    return true;
  }
};

}  // namespace

void postAfterFrame(QObject* context, std::function<void()> work) {
  static QPointer<AfterFrameRunner> runner;
  // The application owns the runner; once deleted with it, the pointer is null and the next call
  // makes another.
  if (!runner) runner = new AfterFrameRunner(QCoreApplication::instance());
  // Below Qt::LowEventPriority, the priority of a window's repaint request.
  QCoreApplication::postEvent(runner, new AfterFrameEvent(context, std::move(work)), Qt::LowEventPriority - 1);
}

void waitForDisplay() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (!c) return;
  // The server handles a connection's requests in order, so this reply follows all earlier ones;
  // the caller frees it, and free accepts null on failure.
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

}  // namespace gui
