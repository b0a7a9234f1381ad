// quizhost: the host console. The program directory is the folder given as the first argument;
// without one, the executable's folder when it can be written, else the user's data folder.
// QUIZHOST_EXIT_AFTER=<seconds> ends the program by itself after that time (used to start an
// installed program unattended); so do SIGTERM, SIGINT (Ctrl+C in its terminal) and SIGHUP (its
// terminal closed), at any time: all of them as the system ends it, without waiting for any click
// (a box open is closed). A second copy on a folder another copy runs on says so and ends with
// status 1.
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "data/program_dir.h"
#include "gui/art.h"
#include "gui/boxes.h"
#include "gui/environment.h"
#include "gui/gui.h"
#include "gui/movie/player.h"
#include "gui/movie/sound.h"
#include "gui/running_copy.h"
#include "gui/sample_art.h"
#include "gui/screen_view.h"
#include "platform/textfile.h"
#include "startup.h"

#ifndef QUIZHOST_DATA_FROM_BIN
#define QUIZHOST_DATA_FROM_BIN "../share/quizhost"
#endif
#ifndef QUIZHOST_BUILD_DIR
#define QUIZHOST_BUILD_DIR ""
#endif

namespace {

// How long a second start waits for the running copy's answer, and how long its box stays when
// none came.
constexpr int kRunningCopyAnswerMs = 2000;
constexpr int kRunningCopyBoxMs = 60000;

// The exit status of an end that left values neither stored nor kept for the next start.
constexpr int kValuesLost = 3;

// The signals that end the program as the exit dialog does: SIGTERM (a session that ends, a
// shutdown, `kill`), SIGINT (Ctrl+C in the terminal it was started from) and SIGHUP (that terminal
// closed). Their handler only writes a byte here; the event loop reads it and ends the program.
constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};
int termPipe[2] = {-1, -1};
std::atomic<bool> termAsked{false};

// A second of them, the same or another, ends the program at once, as that signal's default does.
void onTerm(int sig) {
  if (termAsked.exchange(true)) {
    struct sigaction byDefault = {};
    byDefault.sa_handler = SIG_DFL;
    ::sigaction(sig, &byDefault, nullptr);
    ::raise(sig);
    return;
  }
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(termPipe[1], &byte, 1);
}

// Takes the three signals from the program's first moment; one that comes before the program is
// ready waits in the pipe until an event loop runs. A program started with SIGINT or SIGHUP ignored
// (`nohup`, a background job of a script) keeps ignoring it: it was started to outlive its terminal.
void catchTerm() {
  if (::pipe2(termPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  struct sigaction action = {};
  action.sa_handler = onTerm;
  action.sa_flags = SA_RESETHAND | SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (int sig : kEndSignals) {
    struct sigaction was = {};
    if (sig != SIGTERM && ::sigaction(sig, nullptr, &was) == 0 && was.sa_handler == SIG_IGN) continue;
    ::sigaction(sig, &action, nullptr);
  }
}

// Closes the box open and drops the waiting ones: no one is there to answer them.
void closeBoxes() {
  gui::Boxes::get().dismissAll();
  while (QWidget* box = QApplication::activeModalWidget()) {
    if (auto* dialog = qobject_cast<QDialog*>(box))
      dialog->reject();
    else
      box->close();
    if (QApplication::activeModalWidget() == box) break;
  }
}

// On one of the signals: `ended` runs, then a box open (the start's, the exit's, the second
// copy's) is closed, so the program does not wait on it.
void onTermSignal(QObject* owner, std::function<void()> ended) {
  if (termPipe[0] < 0) return;
  auto* asked = new QSocketNotifier(termPipe[0], QSocketNotifier::Read, owner);
  QObject::connect(asked, &QSocketNotifier::activated, owner, [asked, ended = std::move(ended)] {
    asked->setEnabled(false);
    ended();
    closeBoxes();
  });
}

// SIGTERM (a session that ends, a shutdown, `kill`, the install check once the opening movie has
// played), SIGINT and SIGHUP (the terminal's Ctrl+C, the terminal closed) end the program as the
// exit dialog does, pending changes stored first, but within moments whatever waits: the system
// waits for no click. No box is shown; what could not be stored is in the journal, the next start
// tells and stores it, and the log lists it now.
void endBySystem(rt::App& app) {
  if (!app.ended()) app.dispatch([&app] { app.endProgram(rt::App::Ending::System); });
}

void endOnTerm(QObject* owner, rt::App& app) {
  app.onSilenced = [](const std::string& title, const std::string& text) {
    std::cerr << "quizhost: " << title << ": " << text << "\n";
  };
  onTermSignal(owner, [&app] { endBySystem(app); });
}

void say(const std::string& line) { std::cerr << "quizhost: " << line << "\n"; }

void sayAll(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) say(line);
}

// The application's name, look and icon, Qt's own texts in Chinese, and an end the runtime
// decides rather than the last window.
void setUpQt(QApplication& qapp) {
  QApplication::setApplicationName(QStringLiteral("quizhost"));
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QApplication::setWindowIcon(gui::programIcon());
  if (!gui::useChineseStandardTexts()) say("Qt's Chinese translations are missing: its own buttons say English");
  // The runtime decides when the program ends, not the last window.
  qapp.setQuitOnLastWindowClosed(false);
}

// The program directory: the first argument, else the executable's folder when it can be
// written, else the user's data folder.
data::ProgramDirChoice chooseFolder(int argc, char** argv) {
  const std::string exeDir = QCoreApplication::applicationDirPath().toStdString();
  data::ProgramDirChoice choice =
      data::chooseProgramDir(argc > 1 ? std::string(argv[1]) : std::string(), exeDir,
                             data::installedProgramFolder(exeDir, QUIZHOST_DATA_FROM_BIN, QUIZHOST_BUILD_DIR),
                             QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString());
  if (!choice.problem.empty()) say(choice.problem);
  return choice;
}

// A second copy on a folder another copy holds: it asks the running one to raise its window and
// ends with status 1. When the running copy has no window to raise yet, or does not answer within
// kRunningCopyAnswerMs (still starting, busy or hung), it says so in a box on top of every window
// that closes by itself; the knock waits on meanwhile, and an answer that comes later is told in
// the box, or closes it when the window was raised after all.
int handOverToRunningCopy(QApplication& qapp, const data::ProgramDirLock& lock, const std::string& dir) {
  using data::RunningCopyAnswer;
  gui::RunningCopyKnock knock(gui::runningCopyDoor(lock.id()), &qapp);
  std::optional<RunningCopyAnswer> answer;
  QEventLoop waiting;
  knock.onAnswer = [&](RunningCopyAnswer a) {
    answer = a;
    waiting.quit();
  };
  QTimer::singleShot(kRunningCopyAnswerMs, &waiting, &QEventLoop::quit);
  waiting.exec();
  const std::string text = data::alreadyRunningText(dir, answer.value_or(RunningCopyAnswer::None));
  say(text);
  if (answer == RunningCopyAnswer::Raised) {
    say("the running copy's window was raised");
    return 1;
  }
  say(answer ? "the running copy answered with no window to raise yet"
             : "no answer from the running copy yet: its box is shown while the knock waits on");
  onTermSignal(&qapp, [] {});
  gui::showOnTopBox(QStringLiteral("程序已在运行"), QString::fromStdString(text), kRunningCopyBoxMs,
                    [&](QMessageBox& box) {
                      knock.onAnswer = [&dir, &box](RunningCopyAnswer late) {
                        if (late == RunningCopyAnswer::Raised) {
                          say("the running copy's window was raised");
                          box.accept();
                        } else if (late == RunningCopyAnswer::NoWindowYet) {
                          say("the running copy answered with no window to raise yet");
                          box.setText(QString::fromStdString(data::alreadyRunningText(dir, late)));
                        }
                      };
                    });
  knock.onAnswer = nullptr;
  return 1;
}

// A second start on this folder raises the show's front window (`front`; a box open over it
// first). Open from the lock on, so a knock during the start is answered once the program's event
// loop runs; only on a folder held (one that could not be held has no name to be found by).
void openDoor(std::optional<gui::RunningCopyDoor>& door, const data::ProgramDirLock& lock, QApplication& qapp,
              std::function<QWidget*()>& front) {
  if (lock.state() != data::ProgramDirLock::State::Held) return;
  door.emplace(
      gui::runningCopyDoor(lock.id()), [&front] { return front(); }, &qapp);
  door->onKnock = [](bool raised) {
    say(raised ? "a second start on this folder: the show's window is raised"
               : "a second start on this folder: no window is shown yet to raise");
  };
}

// The services the program's GUI gives the runtime: the file check that knows the built-in art,
// and the real message boxes.
rt::Services programServices() {
  rt::Services services;
  services.fileExists = gui::withBuiltInArt([](const std::string& p) { return platform::fileExists(p); });
  gui::useRealBoxes(services);
  return services;
}

// The window of the screen in front, the one a second start raises.
std::function<QWidget*()> frontWindow(rt::App& app, gui::Gui& g) {
  return [&app, &g]() -> QWidget* {
    rt::Screen* front = app.active();
    return front ? g.window(front->name()) : nullptr;
  };
}

// Said once, before the first screen, when the program directory cannot be written, and when the
// folder could not be held against a second copy.
void tellFolderNotices(rt::App& app, const data::ProgramDirChoice& choice, const data::ProgramDirLock& lock) {
  if (!choice.notice.empty()) app.messageBox(data::kProgramTitle, choice.notice, rt::MessageIcon::Warning);
  if (lock.state() == data::ProgramDirLock::State::Unlocked)
    app.messageBox("无法锁定文件夹", data::notHeldText(choice.dir), rt::MessageIcon::Warning);
}

// Changes the last run could not store, then the first screen once the boxes are answered; what
// the start adds to the problems is logged. False when there is no first screen.
bool startShow(startup::Program& program) {
  const std::size_t logged = program.problems().size();
  if (!program.start()) {
    say("no start screen");
    return false;
  }
  for (std::size_t i = logged; i < program.problems().size(); ++i) say(program.problems()[i]);
  return true;
}

// Unattended: ended as the system ends it after QUIZHOST_EXIT_AFTER seconds, no box waiting for a
// click.
void endAfterWhenAsked(QApplication& qapp, rt::App& app) {
  if (const int seconds = qEnvironmentVariableIntValue("QUIZHOST_EXIT_AFTER"); seconds > 0)
    QTimer::singleShot(seconds * 1000, &qapp, [&app] {
      endBySystem(app);
      closeBoxes();
    });
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything starts a thread: after this the environment is never changed.
  gui::setProgramEnvironment();
  catchTerm();
  gui::prepareMoviePlayer();
  QApplication qapp(argc, argv);
  setUpQt(qapp);

  const data::ProgramDirChoice choice = chooseFolder(argc, argv);
  const std::string dir = choice.dir;
  // One copy of the program on a folder's content, held until the end: a second copy on the same
  // folder hands over to the running one before it opens anything of the folder or starts the
  // player.
  const data::ProgramDirLock lock(dir);
  if (lock.state() == data::ProgramDirLock::State::Taken) return handOverToRunningCopy(qapp, lock, dir);
  if (!lock.problem().empty()) say(lock.problem());
  std::function<QWidget*()> shown = [] { return nullptr; };
  std::optional<gui::RunningCopyDoor> door;
  openDoor(door, lock, qapp, shown);

  // The player's engine and the first page start before anything else: the splash's movie is the
  // first to play, and the engine, the page and the player's code take seconds on a busy machine.
  gui::warmMoviePlayer(QString::fromStdString(dir));
  gui::movie::openMovieSound();
  // The content a new folder lacks, the stores, the journals of unsaved changes, every screen.
  startup::Program program(dir, programServices());
  sayAll(program.problems());
  // Pictures the show needs and a new content folder lacks (tiles, the zoomed view's background).
  sayAll(gui::writeSampleArt(dir).problems);
  rt::App& app = program.app();
  // A fault in one handler is logged and the show goes on.
  app.onHandlerError = [](const std::string& what) {
    std::fprintf(stderr, "quizhost: handler failed: %s\n", what.c_str());
  };

  gui::Options options;
  options.realTimeClock = true;
  options.placeWindows = true;
  options.quitOnEnd = true;
  gui::Gui g(app, options);
  endOnTerm(&qapp, app);
  shown = frontWindow(app, g);
  tellFolderNotices(app, choice, lock);
  if (!startShow(program)) return 1;
  endAfterWhenAsked(qapp, app);
  g.sync();
  const int status = app.ended() ? 0 : qapp.exec();
  // Values the end could neither store nor keep are in the log (or the box) only: a script or a
  // session that ended the program learns it from the status.
  return app.valuesLost() ? kValuesLost : status;
}
