#include "gui/caches.h"

#include <QPixmapCache>

namespace gui::caches {

namespace {

void limitPictures() {
  static const bool set = [] {
    QPixmapCache::setCacheLimit(kPicturesKiB);
    return true;
  }();
  (void)set;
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

}  // namespace gui::caches
