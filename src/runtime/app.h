// The program: which screens exist, which are loaded and shown (front to back), the clock, and
// the services the screens use. Every outside event (click, key, menu, clock) enters here.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/datasource.h"
#include "runtime/scheduler.h"
#include "runtime/screen.h"
#include "runtime/values.h"

namespace rt {

enum class MessageIcon { Information, Warning, Critical };

// A value as a message lists it: a long one by its start and its size.
std::string shownValue(const std::string& value);

struct Services {
  StoreFactory* stores = nullptr;
  // Whether a file exists (pictures and movies that are missing leave their control empty).
  std::function<bool(const std::string&)> fileExists;
  // The one message box; the GUI shows it, tests record it. Never called inside an event (App
  // holds a box asked for there until the event is over): a box that waits for its answer in an
  // event loop of its own would run that loop under the handler, with the windows it unloaded.
  std::function<void(const std::string& title, const std::string& text, MessageIcon)> messageBox;
  // Runs a step once every box shown so far has been answered (the GUI's boxes return before
  // they are); null: at once, as the tests' boxes are answered as they come.
  std::function<void(std::function<void()>)> afterBoxes;
  RandomSource* random = nullptr;
  // Keeps the changes not stored yet for the next start (null: nothing is kept): called with all
  // of them whenever they change while the program runs, and when it ends. False when they could
  // not be kept.
  std::function<bool(const std::vector<UnsavedChange>&)> keepUnsaved;
  // Names the changes not yet stored in the exit's message box, a line each (the program's own
  // words, set by its start); without it, each by its database, table and field.
  std::function<std::vector<std::string>(const std::vector<UnsavedChange>&)> unsavedLines;
  // What the operator must still be told as the program ends by the operator's hand, after the
  // unsaved changes (a database file moved away or replaced during the show; set by the start): a
  // box's title and text, or an empty text when nothing. Not asked when the system ends the
  // program: the next start tells it.
  std::function<std::pair<std::string, std::string>()> endingNotes;
};

class App {
 public:
  App(Services services, std::string programDir);
  ~App();

  using Factory = std::function<std::unique_ptr<Screen>(App&)>;
  void registerScreen(const std::string& name, Factory f);
  bool knows(std::string_view name) const;
  // The movie a screen starts as it shows (fixedPath as for path()), and whether its control loops
  // it: the display prepares it ahead while a screen that leads there is shown
  // (Screen::screensNext). A round's intro plays on the intro panel the rounds share (onIntroPanel);
  // a screen with no intro may start its backdrop instead, at the backdrop's own size.
  struct Intro {
    std::string movie;  // a full path
    bool loop = false;
    bool onIntroPanel = true;
  };
  void nameIntro(const std::string& screen, std::string_view fixedPath, bool loop, bool onIntroPanel = true);
  std::optional<Intro> introOf(std::string_view screen) const;

  // Loading a loaded screen returns it as it is.
  Screen& load(const std::string& name);
  // Shows modeless (loading first if needed) and brings to the front.
  Screen& show(const std::string& name, const std::string& owner = "");
  void hide(const std::string& name);
  // A screen's warning cue starts: every other loaded screen runs anotherWarningStarting() first,
  // so the hall never hears two warnings at once. A hidden screen's clock runs on with its own
  // warning, unheard (Control::heard), and stops no other.
  void warningStarting(Screen& s);
  // Unloading a screen that is not loaded does nothing.
  void unload(const std::string& name);
  bool isLoaded(std::string_view name) const;
  bool isShown(std::string_view name) const;
  Screen* find(std::string_view name) const;
  template <class T>
  T* as(std::string_view name) const {
    return dynamic_cast<T*>(find(name));
  }
  std::vector<Screen*> loaded() const;
  std::vector<Screen*> shownFrontToBack() const;
  Screen* active() const;  // front-most shown screen
  void bringToFront(Screen& s);

  // Who ends the program: the operator (the exit dialog, the last screen closed), or the system
  // (SIGTERM, SIGINT, SIGHUP: a session that ends, a shutdown, the terminal), which waits for no one.
  enum class Ending { Operator, System };
  // Stores every pending change of every loaded screen, then ends the program. What cannot be
  // stored is kept for the next start (Services::keepUnsaved), which tells it, and, when the
  // operator ends the program, listed in a message box. An end by the system shows no box at
  // all, then or later: no one is there to click it, and a box holds the program until a click.
  void endProgram(Ending by = Ending::Operator);
  bool ended() const { return ended_; }
  // Whether the end left values neither stored nor kept for the next start: they are only in the
  // exit's box, or, when the system ended the program, only in the log. The program's exit status
  // says so.
  bool valuesLost() const { return valuesLost_; }
  // Runs once the program has ended, after the event that ended it, its boxes given to
  // Services::messageBox first (the GUI waits for their answers before it quits).
  std::function<void()> onEnded;
  // Where a message goes that is not shown after the system ended the program (the log).
  std::function<void(const std::string& title, const std::string& text)> onSilenced;

  Scheduler& clock() { return clock_; }
  Services& services() { return services_; }
  RandomSource& random() { return services_.random ? *services_.random : defaultRandom(); }
  const std::string& programDir() const { return programDir_; }
  // Program directory plus a fixed path written with '\' ("\动画录像图片存放处\...").
  std::string path(std::string_view fixedPath) const;
  bool fileExists(const std::string& path) const;
  // Loads a picture into a control: the path when the file exists, else empty. Every load counts
  // (Control::pictureLoads), the same path again included: the file is read as it is now.
  void loadPicture(Control& c, const std::string& path) const;
  // A box: given to Services::messageBox once the event under way and any retry are over (at once
  // outside them), in the order asked for. No handler ever waits for its answer.
  void messageBox(const std::string& title, const std::string& text, MessageIcon icon);
  // Runs f once every box asked for so far has been answered (Services::afterBoxes). Outside events.
  void afterBoxes(std::function<void()> f);

  // ---- events (each ends by dropping the screens that unloaded during it) ---------------------
  // A click on a control: ignored (false) when the control is not visible or not enabled.
  bool click(const std::string& screen, const std::string& control);
  bool click(Control& c);
  bool dblClick(Control& c);
  // A typed character goes to the active screen (or the one named).
  void typeChar(char32_t c, const std::string& screen = "");
  void typeText(std::string_view utf8, const std::string& screen = "");
  // A menu item chosen by its caption path; false when missing, hidden or disabled.
  bool chooseMenu(const std::string& screen, std::string_view path);
  bool chooseMenu(MenuItem& item);
  void advance(int64_t ms);
  void runUntil(int64_t t);
  // The title-bar close of a screen's window.
  void closeWindow(const std::string& screen);
  // Runs any other event handler under the same rules.
  void dispatch(const std::function<void()>& f);
  // When set, an exception thrown by a handler is reported here and the program goes on (the
  // GUI sets it, so a live show never stops on a fault); tests leave it unset and see the throw.
  std::function<void(const std::string&)> onHandlerError;
  // Puts what these controls of a shown screen now show on the display at once, inside the
  // handler, ahead of the rest of the event's changes: for what the hall waits for when a slow
  // step follows in the same handler (a score's durable write). The GUI sets onDrawNow; without
  // it (tests of the runtime alone) nothing happens.
  void drawNow(Screen& s, const std::vector<const Control*>& controls);
  std::function<void(Screen&, const std::vector<const Control*>&)> onDrawNow;

  // Changes of unloaded screens whose write failed: retried once a second until stored (or until
  // a data source stores the same fields), and shown by every data source that reads their record.
  std::size_t unsavedCount() const { return unsaved_.size(); }
  void retryUnsaved();
  UnsavedChanges& unsavedChanges() { return unsaved_; }
  // What the program last read of each single record (KnownRecords): shown where it cannot be read.
  KnownRecords& knownRecords() { return known_; }
  // Everything not yet stored: the unsaved changes and what loaded screens tried to store and
  // could not (what the journal holds).
  std::vector<UnsavedChange> unstored() const;
  // Why a record of unstored() waits: the failure of a loaded screen's source that holds changes
  // of it, else of the last attempt to store what is kept for it (no message while none is known).
  StoreError whyUnstored(const UnsavedChange& record) const;

  // Bumped by every event; the GUI redraws when it changes.
  uint64_t generation() const { return generation_; }

 private:
  void afterEvent();
  void checkLastScreen();
  bool syncJournal(bool force = false);
  void reportUnsaved(bool kept);

  Services services_;
  std::string programDir_;
  Scheduler clock_;
  std::map<std::string, Factory, std::less<>> factories_;
  std::map<std::string, Intro, std::less<>> intros_;
  std::vector<std::unique_ptr<Screen>> loaded_;  // load order
  std::vector<Screen*> zorder_;                  // shown screens, front first
  std::vector<std::unique_ptr<Screen>> graveyard_;
  UnsavedChanges unsaved_;
  KnownRecords known_;
  int64_t lastRetry_ = -1000;
  int64_t lastStandingTry_ = -1000;  // the last time sources that could store nothing were asked again
  bool retrying_ = false;
  struct Box {
    std::string title, text;
    MessageIcon icon;
  };
  std::vector<Box> later_;
  void showLater();
  // Runs onEnded once the ending event and its boxes are over.
  void tellEnded();
  bool endToTell_ = false;
  // What the journal was last given (none yet: the first sync writes it, removing what the last
  // run left once the start has stored it).
  std::optional<std::vector<UnsavedChange>> journalled_;
  bool journalKept_ = true;
  int64_t lastJournalTry_ = -1000;
  bool ended_ = false;
  bool valuesLost_ = false;
  bool silent_ = false;  // ended by the system: no message box any more
  bool everShown_ = false;
  int depth_ = 0;
  uint64_t generation_ = 0;
};

}  // namespace rt
