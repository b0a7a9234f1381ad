// A second start on a folder finds the copy running on it: its knock raises and activates the
// running copy's front window (a box open over the show first) and is answered once it is raised;
// a copy with no window yet answers so; a copy that does not answer leaves the knock unanswered.
// And Qt's own buttons speak the show's language.
#include "gui/running_copy.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <ostream>
#include <thread>

#include "harness.h"

namespace data {
// Names the answer in a failure's message.
void PrintTo(RunningCopyAnswer a, std::ostream* os) {
  *os << (a == RunningCopyAnswer::Raised ? "Raised" : a == RunningCopyAnswer::NoWindowYet ? "NoWindowYet" : "None");
}
}  // namespace data

namespace {

using data::RunningCopyAnswer;

// Knocks from another thread with an event loop of its own, as a second start does, while this one
// runs its events (or not, when `pump` is false: a copy that is busy or hung): the answer within
// timeoutMs.
RunningCopyAnswer knockFromAnotherThread(const QString& name, bool pump, int timeoutMs = 3000) {
  std::atomic<bool> done = false;
  std::atomic<RunningCopyAnswer> answered = RunningCopyAnswer::None;
  std::thread second([&] {
    QEventLoop waiting;
    gui::RunningCopyKnock knock(name, nullptr);
    knock.onAnswer = [&](RunningCopyAnswer a) {
      answered = a;
      waiting.quit();
    };
    QTimer::singleShot(timeoutMs, &waiting, &QEventLoop::quit);
    waiting.exec();
    done = true;
  });
  while (pump && !done) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  second.join();
  return answered;
}

TEST(RunningCopy, ASecondStartRaisesTheShowOrTheBoxOverIt) {
  guitest::qapp();
  QWidget show, other;
  show.setWindowTitle(QStringLiteral("show"));
  other.setWindowTitle(QStringLiteral("other"));
  show.show();
  other.show();
  other.activateWindow();
  QCoreApplication::processEvents();
  ASSERT_EQ(QApplication::activeWindow(), &other);

  const QString name = gui::runningCopyDoor("test-" + std::to_string(QCoreApplication::applicationPid()));
  int knocks = 0;
  gui::RunningCopyDoor door(
      name, [&show] { return &show; }, nullptr);
  door.onKnock = [&knocks](bool raised) { knocks += raised; };
  ASSERT_TRUE(door.open());
  EXPECT_EQ(knockFromAnotherThread(name, true), RunningCopyAnswer::Raised);
  EXPECT_EQ(knocks, 1);
  EXPECT_EQ(QApplication::activeWindow(), &show);

  // A box open over the show is what the operator must answer first: it is raised.
  QMessageBox box(QMessageBox::Warning, QStringLiteral("box"), QStringLiteral("text"), QMessageBox::Ok, &show);
  box.setWindowModality(Qt::ApplicationModal);
  box.show();
  other.activateWindow();
  QCoreApplication::processEvents();
  EXPECT_EQ(knockFromAnotherThread(name, true), RunningCopyAnswer::Raised);
  EXPECT_EQ(knocks, 2);
  EXPECT_EQ(QApplication::activeWindow(), &box);
}

TEST(RunningCopy, NoAnswerFromACopyThatIsBusyOrGone) {
  guitest::qapp();
  const QString name = gui::runningCopyDoor("busy-" + std::to_string(QCoreApplication::applicationPid()));
  // Nobody at the door.
  EXPECT_EQ(knockFromAnotherThread(name, true, 1000), RunningCopyAnswer::None);
  // A copy whose events do not run (still starting, or hung): the knock is taken by the system but
  // never answered.
  int knocks = 0;
  QWidget show;
  gui::RunningCopyDoor door(
      name, [&show] { return &show; }, nullptr);
  door.onKnock = [&knocks](bool) { ++knocks; };
  ASSERT_TRUE(door.open());
  EXPECT_EQ(knockFromAnotherThread(name, false, 300), RunningCopyAnswer::None);
  EXPECT_EQ(knocks, 0);
}

// The answer is given once the window is raised, never before: a second start that ends on it
// leaves the show in front. The knock's socket is looked at as the window is asked for.
TEST(RunningCopy, TheAnswerComesOnceTheWindowIsRaised) {
  guitest::qapp();
  const QString name = gui::runningCopyDoor("order-" + std::to_string(QCoreApplication::applicationPid()));
  QWidget show;
  QLocalSocket knock;
  int asked = 0;
  qint64 answeredBeforeTheRaise = -1;
  gui::RunningCopyDoor door(
      name,
      [&] {
        ++asked;
        knock.waitForReadyRead(0);
        answeredBeforeTheRaise = knock.bytesAvailable();
        return &show;
      },
      nullptr);
  ASSERT_TRUE(door.open());
  knock.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
  knock.connectToServer(name);
  ASSERT_TRUE(knock.waitForConnected(3000));
  knock.write("raise\n");
  ASSERT_TRUE(knock.waitForBytesWritten(3000));
  // Runs the door's events until it has raised the window and answered: no time bound does the work.
  while (!knock.canReadLine() && knock.state() == QLocalSocket::ConnectedState) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    knock.waitForReadyRead(20);
  }
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(answeredBeforeTheRaise, 0);
  EXPECT_EQ(knock.readLine(), QByteArray("raised\n"));
}

// A copy still starting, with no window to raise and no box open, answers that it has none, and
// the second start is told its window is still to come.
TEST(RunningCopy, ACopyWithNoWindowYetSaysSo) {
  guitest::qapp();
  const QString name = gui::runningCopyDoor("nowindow-" + std::to_string(QCoreApplication::applicationPid()));
  std::vector<bool> told;
  gui::RunningCopyDoor door(
      name, [] { return nullptr; }, nullptr);
  door.onKnock = [&told](bool raised) { told.push_back(raised); };
  ASSERT_TRUE(door.open());
  EXPECT_EQ(knockFromAnotherThread(name, true), RunningCopyAnswer::NoWindowYet);
  EXPECT_EQ(told, std::vector<bool>{false});
}

// The knock that waits on: a door not open yet is knocked at again once it opens, and an answer
// held by the running copy (busy, or stopped) is reported whenever it comes, however late. The
// door here is a bare socket whose answer the test holds.
TEST(RunningCopy, TheKnockWaitsForALateDoorAndALateAnswer) {
  guitest::qapp();
  const QString name = gui::runningCopyDoor("late-" + std::to_string(QCoreApplication::applicationPid()));
  std::vector<RunningCopyAnswer> answers;
  gui::RunningCopyKnock knock(name, nullptr);
  knock.onAnswer = [&answers](RunningCopyAnswer a) { answers.push_back(a); };
  // Nobody at the door for a while: nothing is answered.
  for (int i = 0; i < 30; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_TRUE(answers.empty());

  QLocalServer door;
  door.setSocketOptions(QLocalServer::AbstractNamespaceOption);
  ASSERT_TRUE(door.listen(name));
  QLocalSocket* knocked = nullptr;
  const QDeadlineTimer bound(10000);
  while (!knocked && !bound.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (door.hasPendingConnections()) knocked = door.nextPendingConnection();
  }
  ASSERT_NE(knocked, nullptr) << "nobody knocked once the door opened";
  while (!knocked->canReadLine() && !bound.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    knocked->waitForReadyRead(20);
  }
  EXPECT_EQ(knocked->readLine(), QByteArray("raise\n"));
  // The answer held: the knock waits on, with nothing reported.
  for (int i = 0; i < 30; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_TRUE(answers.empty());
  knocked->write("raised\n");
  knocked->flush();
  while (answers.empty() && !bound.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(answers, std::vector<RunningCopyAnswer>{RunningCopyAnswer::Raised});
}

// Qt's standard buttons say the show's language: a message box's only button says "确定".
TEST(StandardTexts, MessageBoxButtonsSpeakChinese) {
  guitest::qapp();
  ASSERT_TRUE(gui::useChineseStandardTexts()) << "Qt's translations (qt6-translations-l10n) are missing";
  QMessageBox box(QMessageBox::Warning, QStringLiteral("程序已在运行"), QStringLiteral("本程序已经在这个文件夹上运行"),
                  QMessageBox::Ok);
  box.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
  QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
  if (const QByteArray out = qgetenv("QUIZHOST_SHOT_DIR"); !out.isEmpty())
    box.grab().save(QString::fromLocal8Bit(out) + QStringLiteral("/message_box.png"));
}

}  // namespace
