// Every cache the display keeps of what it draws, in one place: its limit and how it makes room.
//
// Pictures (picture files, the faces of the built-in art) share Qt's pixmap cache under one budget:
// when it is full, the pictures least recently used leave first (Qt's own rule). Nothing else in
// the program sets that budget. Captions too large for Qt's glyph cache are pictures too, kept
// apart under a budget of their own, the least recently used leaving first: a show draws a new
// one at every score that has not been shown yet, and those do not push the show's pictures out.
//
// Tables of small things that cost more to work out again than to keep (the name a face's picture
// is kept under, a caption's layout, a font's line metrics, a movie file's stage colour) hold up to their own limit; a
// full table starts again empty, and what the screens show comes back at its next paint. A show's own captions and
// fonts stay well below the limits: only texts typed or counted down fill a table.
//
// The movie layer's pages and voices (gui/movie/) have their limits here too: how many pages wait
// as spares, how many lent pages are kept beyond those in use, and how many pages and voices one
// movie control keeps for its switches back.
#pragma once

#include <QHash>
#include <QPixmap>
#include <QString>
#include <cstddef>
#include <utility>

namespace gui::caches {

// Qt's pixmap cache, in KiB: a show's tile pictures and backgrounds, the stage's backdrop (a few
// MB alone) and a few screens of faces and large captions.
inline constexpr int kPicturesKiB = 64 * 1024;
// The pictures of large captions, in KiB (label_view.cpp): a score label's caption is about 60 KB,
// so some 270 of them, many times what a screen shows and draws ahead (a marker per group).
inline constexpr int kCaptionPicturesKiB = 16 * 1024;
// Tables, in entries.
inline constexpr qsizetype kFaceNames = 4096;       // faces' picture names (art.cpp)
inline constexpr qsizetype kCaptionLayouts = 2048;  // captions laid out (text.cpp); a show has a few hundred
inline constexpr qsizetype kLineMetrics = 1024;     // fonts measured (text.cpp); a show uses a few dozen
inline constexpr qsizetype kStageColours = 256;     // movies' stage colours (movie/files.cpp); a show has ~60 movies

// Movie pages and voices, in pages and voices.
// Spare pages with the player's code compiled, ready for the movies a click starts together (a
// cue, an overlay and an answer at one judgement) (movie/page_pool.cpp).
inline constexpr std::size_t kSparePages = 3;
// The pages open over all, spares included: spares start only while fewer are open, and one at
// least waits whatever the screens hold. Each page holds its own copy of the player's memory
// (16 to 27 MB that never shrinks) beside its page state: an end game holds its three risk
// screens' pages, and without this ceiling three more spares beside them (docs/PERFORMANCE.md,
// "The end game's memory").
inline constexpr std::size_t kPagesInAll = 12;
// The budget of kept pages over all screens (movie/page_pool.h says which are kept and the order
// in which they are asked back): the backgrounds of the two risk screens hidden in an end game
// (four or five pages), so that a stake switch back shows its movies at once, and the feedback
// overlay's three pages on the screen shown. A hidden screen's pages kept beneath or ahead are
// not kept at all: they are loaded again once it shows. What a page costs and what an end game held without a budget:
// docs/PERFORMANCE.md, "Movie pages and their memory" and "Memory of the pages".
inline constexpr std::size_t kKeptPagesInAll = 8;
// Pages prepared, armed, for the movies the screens shown next start as they show (their intros),
// counted among the kept pages above (movie/next_pages.h).
inline constexpr std::size_t kPreparedPages = 2;
// Pages one movie control keeps beneath the page shown, with its other movies, for a switch back
// or named ahead (movie/view_page.h).
inline constexpr std::size_t kKeptPagesPerControl = 3;
// Voices one movie control keeps armed, with its other movies' tracks (movie/voice.h).
inline constexpr std::size_t kKeptVoicesPerControl = 3;

// A picture kept under `key`; false when there is none (never kept, or made room for since).
bool findPicture(const QString& key, QPixmap* out);
// Keeps a picture under `key`, within kPicturesKiB.
void keepPicture(const QString& key, const QPixmap& picture);

// A caption's picture kept under `key`, as findPicture and keepPicture within kCaptionPicturesKiB.
bool findCaption(const QString& key, QPixmap* out);
void keepCaption(const QString& key, const QPixmap& picture);

// A table of up to `Limit` entries that starts again empty when it is full.
template <class Key, class Value, qsizetype Limit>
class Table {
 public:
  // The value kept for the key, or null. Valid until the next keep().
  const Value* find(const Key& key) const {
    auto it = entries_.constFind(key);
    return it == entries_.constEnd() ? nullptr : &*it;
  }
  // Keeps the value for the key and returns it as kept. Valid until the next keep().
  const Value& keep(const Key& key, Value value) {
    if (entries_.size() >= Limit) entries_.clear();
    return *entries_.insert(key, std::move(value));
  }

 private:
  QHash<Key, Value> entries_;
};

}  // namespace gui::caches
