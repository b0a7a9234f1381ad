// A video: played through Qt Multimedia, its player made on first use.
#include <QAudioDevice>
#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>
#include <QVBoxLayout>
#include <QVideoWidget>

#include "gui/look.h"
#include "gui/views/views.h"

namespace gui {

namespace {

// Each updateContent compares what the control asks for with what the player was last given:
// source_ and playCount_ tell a new request from a repeated update, and ended_ tells a video that
// ran out from one that was stopped.
class VideoView : public ControlView {
 public:
  VideoView(ScreenWindow& w, rt::Control& c, QWidget* parent) : ControlView(w, c) {
    box_ = new QWidget(parent);
    box_->setFocusPolicy(Qt::NoFocus);
    box_->setAutoFillBackground(true);
    QPalette pal = box_->palette();
    pal.setColor(QPalette::Window, Qt::black);
    box_->setPalette(pal);
    auto* lay = new QVBoxLayout(box_);
    lay->setContentsMargins(0, 0, 0, 0);
    setWidget(box_);
  }
  // The player is a child of box_, so it is stopped here but not deleted.
  ~VideoView() override {
    if (player_) player_->stop();
  }

 protected:
  void updateContent() override {
    const std::string& url = c_.url();
    // An empty path, a folder or a missing file counts as not playing, so no player is made for
    // it.
    const bool want = c_.playing() && !url.empty() && QFileInfo(qs(url)).isFile();
    if (!want) {
      if (player_ && player_->playbackState() != QMediaPlayer::StoppedState) player_->stop();
      return;
    }
    if (!player_) start();
    // A new count with the same file plays it again: after count 1, an update with 2 comes in
    // here, a second one with 2 does not.
    if (url != source_ || c_.playCount() != playCount_) {
      source_ = url;
      playCount_ = c_.playCount();
      player_->setSource(QUrl::fromLocalFile(qs(url)));
      player_->play();
    } else if (player_->playbackState() == QMediaPlayer::StoppedState && !ended_) {
      // Wanted again after an update that stopped it; a video that reached its end is left alone,
      // or the next update would restart it.
      player_->play();
    }
  }

 private:
  // The player is made on first use: screens with an idle video cost nothing.
  void start() {
    video_ = new QVideoWidget(box_);
    box_->layout()->addWidget(video_);
    player_ = new QMediaPlayer(box_);
    // No sound device is no reason not to show the picture.
    if (!QMediaDevices::audioOutputs().isEmpty()) player_->setAudioOutput(new QAudioOutput(player_));
    player_->setVideoOutput(video_);
    QObject::connect(player_, &QMediaPlayer::mediaStatusChanged, box_, [this](QMediaPlayer::MediaStatus s) {
      if (s == QMediaPlayer::EndOfMedia) ended_ = true;
      if (s == QMediaPlayer::LoadingMedia) ended_ = false;
    });
  }

  QWidget* box_;
  QVideoWidget* video_ = nullptr;
  QMediaPlayer* player_ = nullptr;
  std::string source_;
  int playCount_ = -1;
  bool ended_ = false;
};

}  // namespace

std::unique_ptr<ControlView> makeVideoView(ScreenWindow& window, rt::Control& c, QWidget* parent) {
  return std::make_unique<VideoView>(window, c, parent);
}

}  // namespace gui
