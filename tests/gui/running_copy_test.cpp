// A second start on a folder finds the copy running on it: its knock raises and activates the
// running copy's front window (a box open over the show first) and is answered; a copy that does
// not answer leaves the knock unanswered. And Qt's own buttons speak the show's language.
#include "gui/running_copy.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>
#include <atomic>
#include <thread>

#include "harness.h"

namespace {

// Knocks from another thread, as a second process would, while this one runs its events (or not,
// when `pump` is false: a copy that is busy or hung).
bool knockFromAnotherThread(const QString& name, bool pump, int timeoutMs = 3000) {
  std::atomic<bool> done = false, answered = false;
  std::thread second([&] {
    answered = gui::knockAtRunningCopy(name, timeoutMs);
    done = true;
  });
  while (pump && !done) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  second.join();
  // The raise is posted after the answer.
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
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
  door.onKnock = [&knocks] { ++knocks; };
  ASSERT_TRUE(door.open());
  EXPECT_TRUE(knockFromAnotherThread(name, true));
  EXPECT_EQ(knocks, 1);
  EXPECT_EQ(QApplication::activeWindow(), &show);

  // A box open over the show is what the operator must answer first: it is raised.
  QMessageBox box(QMessageBox::Warning, QStringLiteral("box"), QStringLiteral("text"), QMessageBox::Ok, &show);
  box.setWindowModality(Qt::ApplicationModal);
  box.show();
  other.activateWindow();
  QCoreApplication::processEvents();
  EXPECT_TRUE(knockFromAnotherThread(name, true));
  EXPECT_EQ(knocks, 2);
  EXPECT_EQ(QApplication::activeWindow(), &box);
}

TEST(RunningCopy, NoAnswerFromACopyThatIsBusyOrGone) {
  guitest::qapp();
  const QString name = gui::runningCopyDoor("busy-" + std::to_string(QCoreApplication::applicationPid()));
  // Nobody at the door.
  EXPECT_FALSE(knockFromAnotherThread(name, true, 1000));
  // A copy whose events do not run (still starting, or hung): the knock is taken by the system but
  // never answered.
  int knocks = 0;
  QWidget show;
  gui::RunningCopyDoor door(
      name, [&show] { return &show; }, nullptr);
  door.onKnock = [&knocks] { ++knocks; };
  ASSERT_TRUE(door.open());
  EXPECT_FALSE(knockFromAnotherThread(name, false, 300));
  EXPECT_EQ(knocks, 0);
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
