// What the movie player decides without its web engine: the engine's settings, a movie file's
// check, the URL handler's sandbox and the changes made to a movie before it is served. These need
// no engine started, so they run beside the rest of the suite, apart from the movie tests that do.
#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDir>
#include <QFuture>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>
#include <filesystem>
#include <latch>
#include <optional>
#include <string>

#include "gui/movie/files.h"
#include "gui/movie/player.h"
#include "support/swf_writer.h"
#include "support/temp_dir.h"

namespace {

using namespace swf;

constexpr unsigned kGreen = 0x00C000, kBlue = 0x0000FF, kRed = 0xFF0000;

// Three frames at two a second on a red stage: a blue rectangle over the whole stage for two,
// then the stage alone.
std::string blueThenRed() {
  const std::string place = tag(26, "\x02" + u16(1) + u16(1));  // PlaceObject2: character 1 at depth 1
  return movie(kRed, 2, {stageRectangle(kBlue) + place, "", tag(28, u16(1))});
}

TEST(MovieEngine, TheEngineSettingsAreAddedToThoseAlreadyInTheEnvironment) {
  // This process's main set the program's environment as the program's own main does.
  EXPECT_EQ(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), gui::engineFlagsWith({}));
  EXPECT_EQ(qgetenv("GLIBC_TUNABLES"), gui::mallocTunablesWith({}));
  // What the user's environment already asks is kept, and ours join it; given again, nothing doubles.
  const QByteArray f = gui::engineFlagsWith("--enable-logging --js-flags=--stack-size=900 --v=0");
  EXPECT_TRUE(f.startsWith("--enable-logging ") && f.contains(" --v=0")) << f.constData();
  EXPECT_TRUE(f.contains("--js-flags=--stack-size=900,")) << f.constData();
  EXPECT_EQ(f.count("--js-flags="), 1) << f.constData();
  EXPECT_EQ(f.count("--autoplay-policy=no-user-gesture-required"), 1) << f.constData();
  EXPECT_EQ(gui::engineFlagsWith(f), f);
  const QByteArray t = gui::mallocTunablesWith("glibc.malloc.arena_max=2");
  EXPECT_TRUE(t.startsWith("glibc.malloc.arena_max=2:")) << t.constData();
  EXPECT_EQ(t.count("glibc.malloc.mmap_threshold="), 1) << t.constData();
  EXPECT_EQ(gui::mallocTunablesWith(t), t);
}

TEST(MovieFiles, AMovieFileCheckTellsWhatThePlayerNeeds) {
  TempDir dir;
  const std::string plain = blueThenRed();
  std::string as3 = plain;
  as3.insert(8 + rect(kW, kH).size() + 4, tag(69, std::string("\x08\0\0\0", 4)));
  struct Case {
    const char* name;
    std::string bytes;
    bool stops, as3;
  } cases[] = {
      {"plain.swf", plain, true, false},
      {"zlib.swf", zlibbed(plain), true, false},
      {"lzma.swf", lzmaed(plain), true, false},
      {"as3.swf", as3, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir::writeBytes(dir.file(c.name), c.bytes);
    const gui::MovieFileCheck m = gui::checkMovieFile(QString::fromStdString(dir.file(c.name)));
    EXPECT_EQ(m.problem, QString());
    EXPECT_EQ(m.stopsAtEnd, c.stops);
    EXPECT_EQ(m.actionScript3, c.as3);
    EXPECT_EQ(m.stageColour, QColor(kRed));
    EXPECT_EQ(m.frames, 3);
    EXPECT_EQ(m.fps, 2);
    EXPECT_EQ(m.soundingMs, c.as3 ? std::nullopt : std::optional<int>(1500));
  }
  const gui::MovieFileCheck missing = gui::checkMovieFile(QString::fromStdString(dir.file("none.swf")));
  EXPECT_EQ(missing.problem, QStringLiteral("the file cannot be read"));
}

TEST(MovieFiles, TheUrlHandlerServesOnlyFilesBelowTheProgramFolder) {
  TempDir dir, outside;
  TempDir::writeBytes(outside.file("secret.swf"), oneColour(kRed));
  std::filesystem::create_directories(dir.file("media"));
  TempDir::writeBytes(dir.file("media/in.swf"), oneColour(kGreen));
  std::filesystem::create_symlink(outside.file("secret.swf"), dir.file("media/link.swf"));
  std::filesystem::create_directory_symlink(outside.path(), dir.file("away"));
  const QString root = QString::fromStdString(dir.path());
  struct Case {
    QString path;
    bool served;
  } cases[] = {
      {"media/in.swf", true},
      {"media/../media/in.swf", false},
      {"../" + QDir(QString::fromStdString(outside.path())).dirName() + "/secret.swf", false},
      {QString::fromStdString(outside.file("secret.swf")), false},
      {"media/link.swf", false},
      {"away/secret.swf", false},
      {"media/none.swf", false},
      {"media/in.swf" + QString(QChar(0)) + ".txt", false},
      {"media/in.swf" + QString(QChar(0)), false},
      {"media\\in.swf", false},
      {"./media/./in.swf", true},
      {"media/in.swf/..", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    EXPECT_EQ(gui::movieFileBelow(root, c.path).has_value(), c.served);
  }
}

TEST(MovieFiles, MoviesAreReadForTheirLastFrameAndHowLongTheySound) {
  const std::string plain = blueThenRed();
  std::optional<QByteArray> once = gui::swfStoppingAtEnd(QByteArray::fromStdString(plain));
  ASSERT_TRUE(once);
  // DoAction { Stop } right before the last ShowFrame, the length in the header follows.
  EXPECT_TRUE(once->endsWith(QByteArray::fromHex("0203070040000000")));
  EXPECT_EQ(once->size(), qsizetype(plain.size()) + 4);

  QByteArray zipped = qCompress(QByteArray::fromStdString(plain.substr(8))).mid(4);
  QByteArray cws = "CWS" + QByteArray::fromStdString(plain.substr(3, 5)) + zipped;
  EXPECT_EQ(gui::swfStoppingAtEnd(cws), once);

  // ActionScript 3 movies ignore such actions; other bytes are no movie.
  std::string as3 = plain;
  as3.insert(8 + rect(kW, kH).size() + 4, tag(69, std::string("\x08\0\0\0", 4)));
  EXPECT_FALSE(gui::swfStoppingAtEnd(QByteArray::fromStdString(as3)));
  EXPECT_FALSE(gui::swfStoppingAtEnd("not a movie at all"));

  // Heard for its timeline, or its longest sound (44100 samples at 22 kHz), unless a sound loops.
  const std::string sound = tag(14, u16(2) + "\x0a" + u32(44100) + std::string(16, '\x01'));
  const std::string looped = tag(15, u16(2) + "\x04" + u16(3));
  EXPECT_EQ(gui::swfSoundingMs(QByteArray::fromStdString(plain)), 1500);
  EXPECT_EQ(gui::swfSoundingMs(QByteArray::fromStdString(movie(kRed, 2, {sound}))), 2000);
  EXPECT_FALSE(gui::swfSoundingMs(QByteArray::fromStdString(movie(kRed, 2, {sound + looped}))));
  EXPECT_FALSE(gui::swfSoundingMs(QByteArray::fromStdString(as3)));
  // 65535 frames at 1/256 frame a second: capped at a day, never a negative length.
  std::string slow = movie(kRed, 0, {""});
  const std::size_t rate = 8 + rect(kW, kH).size();
  slow[rate] = 1, slow[rate + 2] = char(0xff), slow[rate + 3] = char(0xff);
  EXPECT_EQ(gui::swfSoundingMs(QByteArray::fromStdString(slow)), 24 * 60 * 60 * 1000);
}

// The wait for movies to draw, here for a movie file's check held behind other work on the thread
// pool, sleeps in the event loop: the main thread (the engine's browser thread in the program)
// wakes only for what it waits for, however long that takes, and the wait ends when the check is
// done. Its wakings are counted: a wait that spins wakes thousands of times while the pool is held.
TEST(MovieFiles, TheWaitForMoviesToDrawSleepsInTheEventLoop) {
  static int argc = 1;
  static char name[] = "test_movie_files";
  static char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  TempDir dir;
  TempDir::writeBytes(dir.file("held.swf"), blueThenRed());

  // The pool's one thread is held until a timer releases it; the check waits behind it.
  QThreadPool* pool = QThreadPool::globalInstance();
  const int threads = pool->maxThreadCount();
  pool->setMaxThreadCount(1);
  std::latch gate(1);
  std::atomic<bool> opened{false};
  auto release = [&] {
    if (!opened.exchange(true)) gate.count_down();
  };
  QFuture<void> holder = QtConcurrent::run([&] { gate.wait(); });
  bool checked = false;
  gui::MovieFileChecker check;
  check.start(QString::fromStdString(dir.file("held.swf")), false, [&](const gui::MovieFileCheck&) { checked = true; });
  EXPECT_EQ(gui::movieFilesBeingChecked(), 1);  // (on, so that the pool is let go at the end)
  int wakings = 0;
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  const QMetaObject::Connection counting =
      QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [&] { ++wakings; });
  QTimer::singleShot(600, release);
  EXPECT_TRUE(gui::waitForMovieFrames(60000));
  QObject::disconnect(counting);
  EXPECT_TRUE(checked);
  EXPECT_EQ(gui::movieFilesBeingChecked(), 0);
  // Woken by the timer that lets the pool go and by the check's end, each a few times over.
  EXPECT_LE(wakings, 20) << "the wait woke " << wakings << " times";
  release();
  holder.waitForFinished();
  pool->setMaxThreadCount(threads);
}

}  // namespace
