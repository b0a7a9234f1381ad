// A notice that parts of the movie layer listen to rather than look again and again: the part
// that knows the moment tells it (a page's first frame has reached its view, a file's check is
// over), and each listener hears it from the event loop, never inside the teller's own call (a
// listener may give a page back, and so delete the page that told). Tells made before the
// listeners have heard are heard once.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

namespace gui::movie {

class Notice {
 public:
  // f is called at each notice as long as context lives.
  void listen(QObject* context, std::function<void()> f);
  void tell();

 private:
  struct Listener {
    QPointer<QObject> context;
    std::function<void()> f;
  };
  std::vector<Listener> listeners_;
  bool posted_ = false;
};

}  // namespace gui::movie
