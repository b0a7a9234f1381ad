#include "gui/boxes.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

namespace gui {

Boxes& Boxes::get() {
  // Owned by the application: it goes with it, and its posted calls with it.
  static Boxes* boxes = [] {
    auto* b = new Boxes;
    b->setParent(QCoreApplication::instance());
    b->unread = [](const QString& title, const QString& text) {
      // Whole and at once: the program may end right after.
      std::fprintf(stderr, "quizhost: 未读的提示框「%s」：%s\n", title.toUtf8().constData(), text.toUtf8().constData());
      std::fflush(stderr);
    };
    return b;
  }();
  return *boxes;
}

void Boxes::show(const QString& title, const QString& text, rt::MessageIcon icon) {
  waiting_.push_back({title, text, icon});
  post();
}

void Boxes::whenAnswered(std::function<void()> f) {
  if (!f) return;
  if (!open_ && waiting_.empty()) {
    f();
    return;
  }
  answered_.push_back(std::move(f));
}

void Boxes::post() {
  if (posted_) return;
  posted_ = true;
  QMetaObject::invokeMethod(
      this, [this] { next(); }, Qt::QueuedConnection);
}

void Boxes::next() {
  posted_ = false;
  if (open_) return;
  if (waiting_.empty()) {
    // Each may queue boxes of its own (the first screen's), which are then waited for afresh.
    while (!answered_.empty() && !open_ && waiting_.empty()) {
      std::function<void()> f = std::move(answered_.front());
      answered_.erase(answered_.begin());
      f();
    }
    return;
  }
  const Box b = waiting_.front();
  waiting_.pop_front();
  const QMessageBox::Icon icon = b.icon == rt::MessageIcon::Critical  ? QMessageBox::Critical
                                 : b.icon == rt::MessageIcon::Warning ? QMessageBox::Warning
                                                                      : QMessageBox::Information;
  // No parent: a screen window may go while its box is open.
  auto* box = new QMessageBox(icon, b.title, b.text, QMessageBox::Ok);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::ApplicationModal);
  // A window manager keeps it above the full-screen windows; without one, keepInFront does.
  box->setWindowFlag(Qt::WindowStaysOnTopHint);
  open_ = box;
  QObject::connect(box, &QDialog::finished, this, [this, box] {
    if (open_ == box) open_ = nullptr;
    post();
  });
  box->show();
  keepInFront();
}

void Boxes::keepInFront() {
  if (!open_) return;
  open_->raise();
  open_->activateWindow();
}

void Boxes::dismissAll() {
  // No one read them: their words go to the log, the one in sight first.
  std::deque<Box> dropped;
  dropped.swap(waiting_);
  if (QMessageBox* box = open_) {
    open_ = nullptr;
    if (unread) unread(box->windowTitle(), box->text());
    box->reject();
  }
  if (unread)
    for (const Box& b : dropped) unread(b.title, b.text);
  post();
}

void useRealBoxes(rt::Services& services) {
  services.messageBox = [](const std::string& title, const std::string& text, rt::MessageIcon icon) {
    Boxes::get().show(QString::fromStdString(title), QString::fromStdString(text), icon);
  };
  services.afterBoxes = [](std::function<void()> f) { Boxes::get().whenAnswered(std::move(f)); };
}

}  // namespace gui
