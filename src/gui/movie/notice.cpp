#include "gui/movie/notice.h"

#include <QCoreApplication>
#include <QTimer>

namespace gui::movie {

void Notice::listen(QObject* context, std::function<void()> f) {
  std::erase_if(listeners_, [](const Listener& l) { return !l.context; });
  listeners_.push_back(Listener{context, std::move(f)});
}

void Notice::tell() {
  if (posted_) return;
  posted_ = true;
  QTimer::singleShot(0, QCoreApplication::instance(), [this] {
    posted_ = false;
    // A listener may listen anew, or end another's context, while it hears.
    const std::vector<Listener> listeners = listeners_;
    for (const Listener& l : listeners)
      if (l.context) l.f();
  });
}

}  // namespace gui::movie
