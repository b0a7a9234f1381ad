// An image or a picture box: a picture file or a built-in picture, stretched or at its own size.
#include <QPaintEvent>
#include <QPainter>

#include "gui/art.h"
#include "gui/look.h"
#include "gui/views/shared.h"
#include "gui/views/views.h"

namespace gui {

using namespace views;

namespace {

void drawBorder(QPainter& p, const QRect& r) {
  p.setPen(QColor(0x40, 0x40, 0x40));
  p.setBrush(Qt::NoBrush);
  p.drawRect(r.adjusted(0, 0, -1, -1));
}

class PicturePanel : public QWidget {
 public:
  explicit PicturePanel(QWidget* parent) : QWidget(parent) {}
  QPixmap picture;
  std::string art;
  QString caption;
  bool stretch = false, opaque = false, border = false;
  QColor back;

 protected:
  void paintEvent(QPaintEvent* e) override {
    QPainter p(this);
    if (opaque) p.fillRect(rect(), back);
    if (!art.empty()) {
      drawArt(p, QRectF(rect()), art, caption, font(), isEnabled() ? ArtState::Normal : ArtState::Disabled,
              e->region());
    } else if (!picture.isNull()) {
      p.setRenderHint(QPainter::SmoothPixmapTransform, true);
      if (stretch)
        p.drawPixmap(rect(), picture);
      else
        p.drawPixmap(0, 0, picture);
    }
    if (border) drawBorder(p, rect());
  }
};

class PictureView : public PanelView<PicturePanel> {
 public:
  using PanelView::PanelView;

 protected:
  void updateContent() override {
    bool changed = applyFont();
    // Read again at every load of a picture into the control, the same file included.
    if (picturePath_ != c_.picture || pictureLoads_ != c_.pictureLoads) {
      picturePath_ = c_.picture;
      pictureLoads_ = c_.pictureLoads;
      panel_->art = isArt(c_.picture) ? std::string(artName(c_.picture)) : std::string();
      panel_->picture = panel_->art.empty() ? filePicture(c_.picture) : QPixmap();
      changed = true;
    }
    const bool opaque = c_.kind() == rt::Kind::Picture;
    QColor back = colourOf(c_.back);
    QString caption = displayText(c_.text());
    if (changed || panel_->stretch != c_.stretch || panel_->opaque != opaque || panel_->border != c_.border ||
        panel_->back != back || panel_->caption != caption) {
      panel_->stretch = c_.stretch;
      panel_->opaque = opaque;
      panel_->border = c_.border;
      panel_->back = back;
      panel_->caption = caption;
      panel_->update();
    }
  }

  // An image that does not stretch takes the size of its picture.
  QSize fittedSize(const QSize& designed) const override {
    if (c_.kind() == rt::Kind::Image && !c_.stretch && !panel_->picture.isNull()) return panel_->picture.size();
    return designed;
  }

 private:
  std::string picturePath_ = "\x01";  // nothing applied yet
  int pictureLoads_ = 0;
};

}  // namespace

std::unique_ptr<ControlView> makePictureView(ScreenWindow& window, rt::Control& c, QWidget* parent) {
  return std::make_unique<PictureView>(window, c, parent);
}

}  // namespace gui
