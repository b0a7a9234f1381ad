#include "gui/movie/page_pool.h"

#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <optional>

#include "gui/caches.h"
#include "gui/movie/engine.h"
#include "gui/movie/player.h"
#include "gui/movie/scheme.h"
#include "gui/movie/warn.h"
#include "gui/movie/web_player.h"

namespace gui {

namespace movie {

namespace {

// How long after a spare is lent the next one starts.
constexpr int kTopUpAfterMs = 1500;
// How often the budget is checked besides after each page lent: a screen hidden keeps its pages
// for at most that long.
constexpr int kBudgetEveryMs = 1000;

// Where a lent page stands in the order in which kept pages are asked back (page_pool.h): lower
// goes first; none for a page in use. A hidden screen's page kept beneath or ahead is asked back
// whatever the budget (kAskedBackAnyway).
constexpr int kAskedBackAnyway = 1;
std::optional<int> keptRank(WebPlayer* p) {
  const PageUse use = p->use ? p->use() : PageUse::InSight;
  const QWidget* window = p->widget()->window();
  const bool shown = window && window != Engine::get().parking() && window->isVisible();
  if (!shown) {
    if (use == PageUse::HiddenPlayer) return 0;
    if (use == PageUse::Kept) return kAskedBackAnyway;
    return use == PageUse::Prepared ? 1 : 2;
  }
  if (use == PageUse::Kept || use == PageUse::Prepared) return 3;
  return std::nullopt;
}

}  // namespace

PagePool& PagePool::get() {
  static PagePool* pool = new PagePool;  // as long as the program, as the engine
  return *pool;
}

WebPlayer* PagePool::lend() {
  WebPlayer* p = nullptr;
  while (!idle_.empty() && !p) {
    p = idle_.front();
    idle_.erase(idle_.begin());
    if (p->retired()) {
      retire(p);
      p = nullptr;
    }
  }
  if (!p) p = start();
  lent_.push_back(p);
  // Another spare for the next movie, once this one had its turn: a page that starts loads the
  // player's code on the renderer's one thread, and the movies just started would wait for it.
  topUpAfter(kTopUpAfterMs);
  // Once its holder has said what the page is to it: the screen just shown may have hidden another.
  if (!budgetPosted_) {
    budgetPosted_ = true;
    QTimer::singleShot(0, Engine::get().parking(), [this] { keepWithinBudget(); });
  }
  return p;
}

WebPlayer* PagePool::start() {
  listen();
  ++started_;
  return new WebPlayer;
}

void PagePool::listen() {
  if (listening_) return;
  listening_ = true;
  QWidget* parking = Engine::get().parking();
  WebPlayer::playerRunning().listen(parking, [this] { pageWarmed(); });
  WebPlayer::playerStartOver().listen(parking, [this] { flushAll(); });
  WebPlayer::turnOver().listen(parking, [this] {
    if (WebPlayer::firstFrameAwaited()) return;
    flushAll();
    topUp();
  });
  Engine::get().setPages({.open =
                              [this] {
                                std::vector<QWebEnginePage*> open;
                                for (WebPlayer* p : pages())
                                  if (p->page()) open.push_back(p->page());
                                return open;
                              },
                          .ended = [this] { pagesEnded(); },
                          .end = [this] { end(); }});
}

void PagePool::flushAll() {
  for (WebPlayer* p : pages()) p->flush();
}

void PagePool::topUpAfter(int ms) {
  ++due_;
  QTimer::singleShot(ms, Engine::get().parking(), [this] {
    --due_;
    topUp();
  });
}

void PagePool::takeBack(WebPlayer* p) {
  std::erase(lent_, p);
  p->reset();
  p->widget()->hide();
  p->widget()->setParent(Engine::get().parking());
  if (p->worn() || p->askedBack || !roomForSpare()) return retire(p);
  if (!p->warmed()) p->warm();  // given back before its first movie: warmed with the blank one
  idle_.push_back(p);
}

// Deleted from the event loop: the page may be the one whose callback gave it back.
void PagePool::retire(WebPlayer* p) {
  std::erase(idle_, p);
  p->widget()->hide();
  retiring_.push_back(p);
  QWidget* parking = Engine::get().parking();
  QTimer::singleShot(0, parking, [this, p] {
    std::erase(retiring_, p);
    delete p;
  });
  topUpAfter(300);
}

void PagePool::keepWithinBudget() {
  budgetPosted_ = false;
  if (ending_) return;
  for (;;) {
    // Lent order: among pages of one rank the one lent longest ago goes first.
    WebPlayer* first = nullptr;
    int firstRank = 0;
    std::size_t kept = 0;
    bool anyway = false;
    for (WebPlayer* p : lent_) {
      if (!p->onAskedBack) continue;
      const std::optional<int> rank = keptRank(p);
      if (!rank) continue;
      ++kept;
      if (p->use && p->use() == PageUse::Kept && *rank == kAskedBackAnyway) {
        first = p;
        anyway = true;
        break;
      }
      if (!first || *rank < firstRank) {
        first = p;
        firstRank = *rank;
      }
    }
    if (!anyway && kept <= caches::kKeptPagesInAll) return;
    first->askedBack = true;
    const auto ask = first->onAskedBack;  // the holder gives the page back, which resets it
    ask();
    if (std::find(lent_.begin(), lent_.end(), first) != lent_.end()) first->onAskedBack = nullptr;  // kept it
  }
}

void PagePool::pageWarmed() {
  warmed_ = true;
  topUp();
}

void PagePool::pagesEnded() {
  for (WebPlayer* p : std::vector<WebPlayer*>(idle_)) {
    p->pageEnded(QString());
    retire(p);
  }
  for (WebPlayer* p : lent_) p->pageEnded(QStringLiteral("the player's process ended"));
}

// Fewer spares wait than the pool keeps. One spare waits whatever the screens hold; more only
// under the ceiling of pages open.
bool PagePool::roomForSpare() const {
  return idle_.size() < caches::kSparePages && (idle_.empty() || lent_.size() + idle_.size() < caches::kPagesInAll);
}

std::vector<WebPlayer*> PagePool::pages() const {
  std::vector<WebPlayer*> all = lent_;
  all.insert(all.end(), idle_.begin(), idle_.end());
  return all;
}

void PagePool::end() {
  ending_ = true;
  if (budgetCheck_) budgetCheck_->stop();
  for (WebPlayer* p : idle_) p->end();
  for (WebPlayer* p : lent_) p->end();
  for (WebPlayer* p : retiring_) p->end();
}

void PagePool::topUp() {
  if (ending_) return;
  Engine::get().watchRenderer();
  if (!budgetCheck_) {
    budgetCheck_ = new QTimer(Engine::get().parking());
    QObject::connect(budgetCheck_, &QTimer::timeout, Engine::get().parking(), [this] { keepWithinBudget(); });
    budgetCheck_->start(kBudgetEveryMs);
    // A top-up held while a movie was waited for goes on once the wait is over.
    WebPlayer::waitOver().listen(Engine::get().parking(), [this] { topUp(); });
  }
  // One page starts at a time. The first alone: it compiles the player's code (14 MB of
  // WebAssembly, seconds on a busy machine) while it starts the first movie (the splash's); pages
  // started beside it would each load and compile that code on the renderer's one thread, and the
  // splash would wait for all of them. After it, each spare once the last one started has the
  // player running: a page's start holds that thread in tasks of up to 120 ms, and the tasks of
  // pages started together would come back to back, holding the picture in sight for longer.
  auto cold = [](const WebPlayer* p) { return !p->warmed() && !p->retired(); };
  if (std::any_of(idle_.begin(), idle_.end(), cold)) return;
  if (!warmed_ && std::any_of(lent_.begin(), lent_.end(), cold)) return;
  // Not while a movie's first frame is awaited, nor while a movie in sight waits for its picture
  // (the screen just shown, its backdrop loaded at a stake switch): a page starting holds the
  // renderer's one main thread for half a second or more, and the picture and the movie's bytes
  // would queue behind it. Topped up once the wait is over (again after the turn, or waitOver).
  if (WebPlayer::firstFrameAwaited()) return;
  if (std::any_of(lent_.begin(), lent_.end(), [](const WebPlayer* p) { return p->awaitedInSight(); })) return;
  if (roomForSpare()) {
    WebPlayer* p = start();
    p->warm();
    idle_.push_back(p);
  }
}

}  // namespace movie

void warmMoviePlayer(const QString& dir) {
  if (movie::playerDir().isEmpty()) return;
  movie::Engine::get().handler().dir = dir;
  movie::PagePool::get().topUp();
}

MoviePlayer* takeMoviePlayer(const QString& dir) {
  if (movie::playerDir().isEmpty()) {
    static bool told = false;
    if (!told)
      movie::warn(QStringLiteral("the Flash player's files (ruffle/ruffle.js) are missing; movies are not played"));
    told = true;
    return nullptr;
  }
  movie::Engine::get().handler().dir = dir;
  return movie::PagePool::get().lend();
}

void releaseMoviePlayer(MoviePlayer* p) {
  if (p) movie::PagePool::get().takeBack(static_cast<movie::WebPlayer*>(p));
}

}  // namespace gui
