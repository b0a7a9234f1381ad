#include "gui/running_copy.h"

#include <QApplication>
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

namespace {

data::RunningCopyAnswer answerOf(const QByteArray& line) {
  if (line == kRaised) return data::RunningCopyAnswer::Raised;
  if (line == kNoWindow) return data::RunningCopyAnswer::NoWindowYet;
  return data::RunningCopyAnswer::None;
}

}  // namespace

RunningCopyKnock::RunningCopyKnock(const QString& name, QObject* parent)
    : QObject(parent), name_(name), socket_(new QLocalSocket(this)) {
  socket_->setSocketOptions(QLocalSocket::AbstractNamespaceOption);
  connect(socket_, &QLocalSocket::connected, this, [this] { socket_->write(kKnock); });
  connect(socket_, &QLocalSocket::readyRead, this, [this] { read(); });
  // Refused (no door yet): knocked again shortly. A door that closes without answering is not
  // knocked again: a copy that ends leaves the folder to the next start.
  connect(socket_, &QLocalSocket::errorOccurred, this, [this](QLocalSocket::LocalSocketError e) {
    if (e == QLocalSocket::ServerNotFoundError || e == QLocalSocket::ConnectionRefusedError)
      QTimer::singleShot(250, this, [this] { connectAgain(); });
  });
  connectAgain();
}

void RunningCopyKnock::connectAgain() {
  if (socket_->state() == QLocalSocket::UnconnectedState) socket_->connectToServer(name_);
}

void RunningCopyKnock::read() {
  if (!socket_->canReadLine()) return;
  const data::RunningCopyAnswer answer = answerOf(socket_->readLine());
  socket_->disconnectFromServer();
  if (onAnswer) onAnswer(answer);
}

void showOnTopBox(const QString& title, const QString& text, int closeAfterMs,
                  const std::function<void(QMessageBox&)>& shown) {
  QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok);
  if (shown) shown(box);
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
