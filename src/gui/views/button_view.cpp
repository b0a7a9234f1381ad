// A command button: the style's bevel, a built-in face or a picture, its caption and focus mark.
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>

#include "gui/after_frame.h"
#include "gui/art.h"
#include "gui/look.h"
#include "gui/text.h"
#include "gui/views/shared.h"
#include "gui/views/views.h"
#include "runtime/screen.h"

namespace gui {

using namespace views;

namespace {

class FaceButton : public QPushButton {
 public:
  explicit FaceButton(QWidget* parent) : QPushButton(parent) {}
  std::string art;  // built-in face, or empty
  QPixmap picture;  // picture of a graphical button
  QPixmap greyed;   // the picture as a disabled button shows it, made when first needed
  bool graphical = false;
  QColor back;
  bool held = false;
  bool focusMark = false;  // the button has the keyboard focus: Enter and Space press it

 protected:
  void paintEvent(QPaintEvent* e) override {
    QPainter p(this);
    paintFace(p, e);
    if (focusMark) drawFocusMark(p, rect());
  }

 private:
  void paintFace(QPainter& p, QPaintEvent* e) {
    if (!art.empty()) {
      ArtState st = !isEnabled() ? ArtState::Disabled : held ? ArtState::Pressed : ArtState::Normal;
      drawArt(p, QRectF(rect()), art, text(), font(), st, e->region());
      return;
    }
    // The style's bevel (in the button's own colour when graphical), then the face drawn here.
    QStyleOptionButton opt;
    initStyleOption(&opt);
    if (graphical) opt.palette.setColor(QPalette::Button, back);
    opt.text.clear();
    opt.icon = QIcon();
    style()->drawControl(QStyle::CE_PushButtonBevel, &opt, &p, this);
    // The caption may use all of the face inside the bevel, as on the old platform.
    QRect inner = rect().adjusted(2, 2, -2, -2);
    if (held) inner.translate(1, 1);
    const bool hasText = !text().isEmpty();
    QRect textRect = inner;
    if (graphical && !picture.isNull()) {
      // A disabled picture button shows its picture greyed (a used tile, for one).
      if (!isEnabled() && greyed.isNull()) greyed = greyedPicture(picture);
      const QPixmap& shown = isEnabled() ? picture : greyed;
      if (!hasText) {
        // A picture face: centred at its own size inside the border, cut to the face where it is
        // larger, as the tiles' pictures were made to be shown.
        const QRect face = rect().adjusted(2, 2, -2, -2);
        QRect pr(QPoint(0, 0), picture.size());
        pr.moveCenter(face.center());
        if (held) pr.translate(1, 1);
        p.save();
        p.setClipRect(face);
        p.drawPixmap(pr.topLeft(), shown);
        p.restore();
      } else {
        // The picture centred above the caption, shrunk to the room left.
        const int lineH = lineMetrics(font()).height;
        QRect picArea = inner.adjusted(0, 0, 0, -lineH);
        QSize s = picture.size();
        if (s.width() > picArea.width() || s.height() > picArea.height()) s.scale(picArea.size(), Qt::KeepAspectRatio);
        QRect pr(QPoint(0, 0), s);
        pr.moveCenter(picArea.center());
        p.drawPixmap(pr, shown);
        textRect = QRect(inner.left(), inner.bottom() + 1 - lineH, inner.width(), lineH);
      }
    }
    if (hasText) {
      p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
      drawCaptionText(p, QRectF(textRect), text(), font(), Qt::AlignHCenter, true, VAlign::Centre);
    }
  }
};

class ButtonView : public ControlView {
 public:
  ButtonView(ScreenWindow& w, rt::Control& c, QWidget* parent) : ControlView(w, c) {
    button_ = new FaceButton(parent);
    button_->setFocusPolicy(Qt::NoFocus);
    button_->setAutoDefault(false);
    setWidget(button_);
  }
  bool doubleClickIsClick() const override { return true; }
  void setPressed(bool on) override {
    button_->held = on;
    button_->setDown(on);
    button_->update();
  }

 protected:
  bool setsAside() const override { return true; }
  void updateContent() override {
    applyFont();
    applyColours(QPalette::ButtonText, QPalette::Button);
    if (!caption_ || *caption_ != c_.text()) {
      caption_ = c_.text();
      QString caption = displayText(c_.text());
      if (button_->text() != caption) button_->setText(caption);
    }
    const bool art = c_.graphical && isArt(c_.picture);
    std::string artFace = art ? std::string(artName(c_.picture)) : std::string();
    QColor back = colourOf(c_.back);
    // The focus mark follows the keys: only a button that takes them now shows it.
    const bool focusMark = takesKeys(c_);
    bool repaint = artFace != button_->art || c_.graphical != button_->graphical || back != button_->back ||
                   focusMark != button_->focusMark;
    button_->focusMark = focusMark;
    button_->art = artFace;
    button_->graphical = c_.graphical;
    button_->back = back;
    if (takePicture()) repaint = true;
    if (repaint) button_->update();
  }
  // A picture given while the button is set aside (a round gives its answer tiles theirs once the
  // screen is up) is read now rather than inside the click that shows the button.
  void hidden() override { takePicture(); }

 private:
  // Reads the control's picture file when another one, or the same one again, was loaded into
  // the control since the last read; true if it was.
  bool takePicture() {
    if (!c_.graphical || isArt(c_.picture) || (picturePath_ == c_.picture && pictureLoads_ == c_.pictureLoads))
      return false;
    picturePath_ = c_.picture;
    pictureLoads_ = c_.pictureLoads;
    button_->picture = filePicture(c_.picture);
    button_->greyed = QPixmap();
    // The greyed look a disabled button shows (a used tile) is made after the frame, not in the
    // paint of the click that uses the tile.
    postAfterFrame(button_, [b = button_] {
      if (b->greyed.isNull() && !b->picture.isNull()) b->greyed = greyedPicture(b->picture);
    });
    return true;
  }

  FaceButton* button_;
  std::optional<std::string> caption_;
  std::string picturePath_;
  int pictureLoads_ = 0;
};

}  // namespace

std::unique_ptr<ControlView> makeButtonView(ScreenWindow& window, rt::Control& c, QWidget* parent) {
  return std::make_unique<ButtonView>(window, c, parent);
}

}  // namespace gui
