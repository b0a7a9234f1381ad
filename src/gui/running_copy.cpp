#include "gui/running_copy.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace gui {

namespace {

constexpr char kKnock[] = "raise\n";
constexpr char kRaised[] = "raised\n";
constexpr char kNoWindow[] = "no window\n";

}  // namespace

QString runningCopyDoor(const std::string& folderId) {
  return QStringLiteral("quizhost-") + QString::fromStdString(folderId);
}

RunningCopyDoor::RunningCopyDoor(const QString& name, std::function<QWidget*()> front, QObject* parent)
    : QObject(parent), server_(new QLocalServer(this)), front_(std::move(front)) {
  server_->setSocketOptions(QLocalServer::AbstractNamespaceOption);
  server_->setMaxPendingConnections(4);
  if (!server_->listen(name)) return;
  connect(server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* s = server_->nextPendingConnection()) {
      connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
      connect(s, &QLocalSocket::readyRead, this, [this, s] {
        if (!s->canReadLine()) return;
        if (s->readLine() != kKnock) {
          s->disconnectFromServer();
          return;
        }
        // Raised after this event, never inside the socket's own signal; answered once raised.
        QTimer::singleShot(0, this, [this, s = QPointer<QLocalSocket>(s)] {
          const bool raised = knocked();
          if (!s) return;
          s->write(raised ? kRaised : kNoWindow);
          s->flush();
        });
      });
      // A caller that says nothing is not kept.
      QTimer::singleShot(5000, s, [s] { s->abort(); });
    }
  });
}

bool RunningCopyDoor::open() const { return server_->isListening(); }

bool RunningCopyDoor::knocked() {
  QWidget* w = QApplication::activeModalWidget();
  if (!w && front_) w = front_();
  if (w) raiseWindow(w);
  if (onKnock) onKnock(w != nullptr);
  return w != nullptr;
}

void raiseWindow(QWidget* w) {
  w = w->window();
  if (w->isMinimized()) w->setWindowState((w->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  w->raise();
  w->activateWindow();
}

data::RunningCopyAnswer knockAtRunningCopy(const QString& name, int timeoutMs) {
  using data::RunningCopyAnswer;
  const QDeadlineTimer deadline(timeoutMs);
  QLocalSocket s;
  s.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
  s.connectToServer(name);
  if (!s.waitForConnected(int(deadline.remainingTime()))) return RunningCopyAnswer::None;
  s.write(kKnock);
  if (!s.waitForBytesWritten(int(deadline.remainingTime()))) return RunningCopyAnswer::None;
  while (!s.canReadLine())
    if (deadline.hasExpired() || !s.waitForReadyRead(int(deadline.remainingTime()))) return RunningCopyAnswer::None;
  const QByteArray answer = s.readLine();
  if (answer == kRaised) return RunningCopyAnswer::Raised;
  if (answer == kNoWindow) return RunningCopyAnswer::NoWindowYet;
  return RunningCopyAnswer::None;
}

void showOnTopBox(const QString& title, const QString& text, int closeAfterMs) {
  QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok);
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  // Without a window manager "stays on top" means nothing: a window that comes up later (the
  // running copy's) would cover the box; it is raised again now and then.
  QTimer keepOnTop;
  QObject::connect(&keepOnTop, &QTimer::timeout, &box, [&box] {
    if (box.isVisible()) box.raise();
  });
  keepOnTop.start(500);
  QTimer::singleShot(closeAfterMs, &box, [&box] { box.reject(); });
  QTimer::singleShot(0, &box, [&box] { raiseWindow(&box); });
  box.exec();
}

}  // namespace gui
