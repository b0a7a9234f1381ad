#include "gui/control_views.h"

#include "gui/look.h"
#include "gui/movie/view.h"
#include "gui/set_aside.h"
#include "gui/views/views.h"

namespace gui {

namespace {

bool sameFont(const rt::Font& a, const rt::Font& b) {
  return a.name == b.name && a.size == b.size && a.bold == b.bold && a.italic == b.italic && a.underline == b.underline;
}

}  // namespace

void ControlView::setWidget(QWidget* w) {
  w_ = w;
  w_->setObjectName(qs(c_.name()));
  w_->hide();
}

void ControlView::invalidate() {
  geometry_.reset();
  visible_.reset();
  enabled_.reset();
  colours_.reset();
  font_.reset();
}

bool showsInWindow(const QWidget* w) {
  if (!w || !w->isVisible()) return false;
  QRect r = w->rect();
  for (; !w->isWindow(); w = w->parentWidget()) {
    r.translate(w->pos());
    r &= w->parentWidget()->rect();
    if (r.isEmpty()) return false;
  }
  return true;
}

void ControlView::update() {
  const bool shown = c_.visible || runsHidden();
  if (!shown) {
    if (!visible_ || *visible_) {
      visible_ = false;
      if (setsAside()) {
        // Shown once (free while the window itself is not yet shown), it never needs showing again.
        const QRect r = setAsidePlace(w_->size());
        geometry_ = r;
        w_->setGeometry(r);
        if (w_->isHidden()) w_->setVisible(true);
        // Its font, colours and text applied out of sight: showing it later (a group's buttons on
        // its first buzz) is then only a move into place.
        updateContent();
      } else {
        w_->setVisible(false);
      }
    }
    return hidden();
  }
  if (!enabled_ || *enabled_ != c_.enabled) {
    enabled_ = c_.enabled;
    w_->setEnabled(c_.enabled);
  }
  // A widget is shown only once it is in place (and filled): shown first and moved after, it
  // would also repaint where it stood while hidden. A movie's box is placed and shown before its
  // content step, where its player is taken and started; its size never depends on the content.
  const bool boxFirst = c_.kind() == rt::Kind::Movie;
  if (!boxFirst) updateContent();
  QRect r = pixelRect(c_.left, c_.top, c_.width, c_.height);
  r.setSize(fittedSize(r.size()));
  // Running hidden: set aside at its own size (a movie resized redraws).
  if (!c_.visible) r = setAsidePlace(r.size());
  if (!geometry_ || *geometry_ != r) {
    geometry_ = r;
    w_->setGeometry(r);
  }
  if (!visible_ || !*visible_) {
    visible_ = true;
    if (w_->isHidden()) w_->setVisible(true);
  }
  if (boxFirst) updateContent();
  settled();
}

bool ControlView::updateAhead() {
  if (firstLook_ && firstLook_->text == c_.text() && firstLook_->fore == c_.fore && firstLook_->back == c_.back &&
      firstLook_->visible == c_.visible && firstLook_->enabled == c_.enabled)
    return false;
  firstLook_ = Look{c_.text(), c_.fore, c_.back, c_.visible, c_.enabled};
  update();
  return showsInWindow(w_);
}

void ControlView::applyColours(QPalette::ColorRole foreRole, QPalette::ColorRole backRole) {
  std::pair<rt::Colour, rt::Colour> now{c_.fore, c_.back};
  if (colours_ && *colours_ == now) return;
  colours_ = now;
  QPalette pal = w_->palette();
  QColor fore = colourOf(c_.fore), back = colourOf(c_.back);
  // A disabled control keeps its background and greys its text (the style's disabled text).
  for (auto group : {QPalette::Active, QPalette::Inactive}) pal.setColor(group, foreRole, fore);
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) pal.setColor(group, backRole, back);
  w_->setPalette(pal);
}

bool ControlView::applyFont() {
  if (font_ && sameFont(*font_, c_.font)) return false;
  font_ = c_.font;
  w_->setFont(fontOf(c_.font));
  return true;
}

std::unique_ptr<ControlView> makeView(ScreenWindow& window, rt::Control& c, QWidget* parent) {
  switch (c.kind()) {
    case rt::Kind::Label:
      return makeLabelView(window, c, parent);
    case rt::Kind::TextBox:
      if (c.multiLine) return makeMultiLineBoxView(window, c, parent);
      return makeLineBoxView(window, c, parent);
    case rt::Kind::Button:
      return makeButtonView(window, c, parent);
    case rt::Kind::Frame:
      return makeFrameView(window, c, parent);
    case rt::Kind::Image:
    case rt::Kind::Picture:
      return makePictureView(window, c, parent);
    case rt::Kind::ScrollBar:
      return makeScrollBarView(window, c, parent);
    case rt::Kind::Movie:
      return makeMovieView(window, c, parent);
    case rt::Kind::Video:
      return makeVideoView(window, c, parent);
    case rt::Kind::Option:
      return makeOptionView(window, c, parent);
    case rt::Kind::Check:
      return makeCheckView(window, c, parent);
  }
  return makeLabelView(window, c, parent);
}

}  // namespace gui
