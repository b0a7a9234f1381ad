// A label: its caption drawn from the top with the designs' line metrics (text.h); big captions
// kept as pictures.
#include <QLabel>
#include <QPainter>
#include <cmath>

#include "gui/after_frame.h"
#include "gui/caches.h"
#include "gui/look.h"
#include "gui/text.h"
#include "gui/views/shared.h"
#include "gui/views/views.h"

namespace gui {

using namespace views;

namespace {

int bigCaptionsDrawn_ = 0;

// A label draws its caption itself: the text at the top of the label with the line metrics of
// the designs (text.h), wrapped and aligned across as the control says.
class CaptionLabel : public QLabel {
 public:
  explicit CaptionLabel(QWidget* parent) : QLabel(parent) {}
  bool wrap = false;

  // Qt fills glyphs above 64 pixels from their outlines on every paint (small ones come from its
  // glyph cache): a round's marker and score, repainted on every buzz, are drawn once per caption,
  // font, colour and size and kept as pictures.
  bool keepsPictures() const { return font().pixelSize() > 64; }

  // The picture of `caption` as the label draws it now: kept, or drawn and kept.
  QPixmap picture(const QString& caption) {
    const qreal ratio = devicePixelRatioF();
    const QRect area = contentsRect();
    // The part of the picture's name that does not depend on the caption, spelled out again only
    // when the label's look changes (formatting it is more than a paint of a kept picture costs).
    const Look look{font(), colour().rgba(), area, size(), ratio, int(alignment()), wrap};
    if (look != look_) {
      look_ = look;
      keyPrefix_ = QStringLiteral("caption|%1|%2|%3,%4,%5x%6@%7|%8|%9|")
                       .arg(font().families().join(QLatin1Char(',')) + QLatin1Char('|') + font().toString())
                       .arg(colour().rgba())
                       .arg(area.x())
                       .arg(area.y())
                       .arg(width())
                       .arg(height())
                       .arg(ratio)
                       .arg(int(alignment()))
                       .arg(int(wrap));
    }
    const QString key = keyPrefix_ + caption;
    QPixmap kept;
    if (caches::findCaption(key, &kept)) return kept;
    kept = QPixmap(size() * ratio);
    kept.setDevicePixelRatio(ratio);
    kept.fill(Qt::transparent);
    QPainter cp(&kept);
    cp.setPen(colour());
    drawCaptionText(cp, QRectF(area), caption, font(), alignment(), wrap, VAlign::Top);
    cp.end();
    caches::keepCaption(key, kept);
    ++bigCaptionsDrawn_;
    return kept;
  }

  // Draws the pictures of captions the label may show later, one after each frame, so that
  // neither the frame in preparation nor a key arriving meanwhile waits for all of them.
  void drawAhead(QStringList captions) {
    if (captions.isEmpty()) return;
    postAfterFrame(this, [this, captions]() mutable {
      const QString next = captions.takeFirst();
      if (keepsPictures()) picture(next);
      drawAhead(std::move(captions));
    });
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    drawFrame(&p);
    if (keepsPictures()) {
      if (!text().isEmpty()) p.drawPixmap(0, 0, picture(text()));  // an empty caption draws nothing
      return;
    }
    p.setPen(colour());
    drawCaptionText(p, QRectF(contentsRect()), text(), font(), alignment(), wrap, VAlign::Top);
  }

 private:
  struct Look {
    QFont font;
    QRgb colour = 0;
    QRect area;
    QSize size;
    qreal ratio = 0;
    int alignment = 0;
    bool wrap = false;
    bool operator==(const Look&) const = default;
  };
  Look look_;
  QString keyPrefix_;

  QColor colour() const {
    return palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
  }
};

class LabelView : public ControlView {
 public:
  LabelView(ScreenWindow& w, rt::Control& c, QWidget* parent) : ControlView(w, c) {
    label_ = new CaptionLabel(parent);
    label_->setTextFormat(Qt::PlainText);
    label_->setFocusPolicy(Qt::NoFocus);
    label_->setMargin(0);
    setWidget(label_);
  }

 protected:
  bool setsAside() const override { return true; }
  void updateContent() override {
    applyFont();
    applyColours(QPalette::WindowText, QPalette::Window);
    if (label_->autoFillBackground() == c_.transparent) label_->setAutoFillBackground(!c_.transparent);
    // Every visible control is synced after every event: the caption is converted only on a change.
    if (!caption_ || *caption_ != c_.text()) {
      caption_ = c_.text();
      label_->setText(displayText(c_.text()));
    }
    const Qt::Alignment align = horizontal(c_.align) | Qt::AlignTop;
    if (label_->alignment() != align) label_->setAlignment(align);
    // Captions wrap within the label unless it sizes itself to a single line.
    const bool wrap = !c_.autoSize || c_.wordWrap;
    // QLabel repaints on every setWordWrap, changed or not: only a change is applied.
    if (label_->wrap != wrap) {
      label_->wrap = wrap;
      label_->setWordWrap(wrap);
    }
    int frame = c_.border ? QFrame::Box | QFrame::Plain : QFrame::NoFrame;
    if (label_->frameStyle() != frame) label_->setFrameStyle(frame);
  }

  // A label that knows the captions it may be given draws their pictures ahead (once per look).
  void settled() override {
    if (c_.expectedTexts.empty() || !label_->keepsPictures()) return;
    if (ahead_ && ahead_->texts == c_.expectedTexts && ahead_->font == label_->font() &&
        ahead_->palette == label_->palette() && ahead_->size == label_->size() &&
        ahead_->enabled == label_->isEnabled())
      return;
    ahead_ = Ahead{c_.expectedTexts, label_->font(), label_->palette(), label_->size(), label_->isEnabled()};
    QStringList captions;
    for (const std::string& t : c_.expectedTexts) captions << displayText(t);
    label_->drawAhead(captions);
  }

  QSize fittedSize(const QSize& designed) const override {
    if (!c_.autoSize) return designed;
    // Measured once per caption, font, border and width: every sync asks again.
    const int width = c_.wordWrap ? designed.width() : 0;
    if (fit_ && fit_->first.text == c_.text() && fit_->first.font == label_->font() &&
        fit_->first.border == c_.border && fit_->first.wrap == c_.wordWrap && fit_->first.width == width)
      return fit_->second;
    const int extra = c_.border ? 2 : 0;
    const QString text = displayText(c_.text());
    const QFont& font = label_->font();
    QSize fitted;
    if (c_.wordWrap) {
      QSizeF need = captionSize(text, font, std::max(1, designed.width() - extra), true);
      fitted = QSize(designed.width(), int(std::ceil(need.height())) + extra);
    } else {
      QSizeF need = captionSize(text, font, 0, false);
      fitted = QSize(int(std::ceil(need.width())) + extra, int(std::ceil(need.height())) + extra);
    }
    fit_ = {Fit{c_.text(), font, c_.border, c_.wordWrap, width}, fitted};
    return fitted;
  }

 private:
  struct Fit {
    std::string text;
    QFont font;
    bool border, wrap;
    int width;
  };
  mutable std::optional<std::pair<Fit, QSize>> fit_;
  struct Ahead {
    std::vector<std::string> texts;
    QFont font;
    QPalette palette;
    QSize size;
    bool enabled;
  };
  CaptionLabel* label_;
  std::optional<std::string> caption_;
  std::optional<Ahead> ahead_;
};

}  // namespace

int bigCaptionsDrawn() { return bigCaptionsDrawn_; }

std::unique_ptr<ControlView> makeLabelView(ScreenWindow& window, rt::Control& c, QWidget* parent) {
  return std::make_unique<LabelView>(window, c, parent);
}

}  // namespace gui
