#include "gui/after_frame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

namespace gui {

namespace {

class AfterFrameEvent : public QEvent {
 public:
  AfterFrameEvent(QObject* context, std::function<void()> work)
      : QEvent(type()), context(context), work(std::move(work)) {}
  static QEvent::Type type() {
    static const auto t = QEvent::Type(QEvent::registerEventType());
    return t;
  }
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
  if (!runner) runner = new AfterFrameRunner(QCoreApplication::instance());
  // Below Qt::LowEventPriority, the priority of a window's repaint request.
  QCoreApplication::postEvent(runner, new AfterFrameEvent(context, std::move(work)), Qt::LowEventPriority - 1);
}

}  // namespace gui
