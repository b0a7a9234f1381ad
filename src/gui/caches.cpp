#include "gui/caches.h"

#include <QCache>
#include <QCoreApplication>
#include <QPixmapCache>
#include <algorithm>

namespace gui::caches {

namespace {

void limitPictures() {
  static const bool set = [] {
    QPixmapCache::setCacheLimit(kPicturesKiB);
    return true;
  }();
  (void)set;
}

// The captions' pictures: GUI thread only, as the widgets that draw them. Let go of with the
// application, while pictures may still be freed.
QCache<QString, QPixmap>& captions() {
  static QCache<QString, QPixmap>* kept = [] {
    auto* c = new QCache<QString, QPixmap>(kCaptionPicturesKiB);
    qAddPostRoutine([] { captions().clear(); });
    return c;
  }();
  return *kept;
}

}  // namespace

bool findPicture(const QString& key, QPixmap* out) {
  limitPictures();
  return QPixmapCache::find(key, out);
}

void keepPicture(const QString& key, const QPixmap& picture) {
  limitPictures();
  QPixmapCache::insert(key, picture);
}

bool findCaption(const QString& key, QPixmap* out) {
  const QPixmap* kept = captions().object(key);
  if (kept) *out = *kept;
  return kept;
}

void keepCaption(const QString& key, const QPixmap& picture) {
  // Costed as Qt's pixmap cache costs a picture: its bytes, in KiB (at least 1).
  const qsizetype kib =
      std::max<qsizetype>(1, qsizetype(picture.width()) * picture.height() * picture.depth() / 8 / 1024);
  captions().insert(key, new QPixmap(picture), kib);
}

}  // namespace gui::caches
