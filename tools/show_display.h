// The offscreen platform as the show's display for the tools: one screen of 1024 by 768 (Qt's
// offscreen default is 800 by 800), described in a file the platform reads as it starts.
#pragma once

#include <QByteArray>
#include <QTemporaryFile>
#include <QtGlobal>

namespace tools {

// Sets QT_QPA_PLATFORM to the offscreen platform with that screen; `display` must outlive the
// start of QApplication.
inline void useOffscreenShowDisplay(QTemporaryFile& display) {
  QByteArray platform = "offscreen";
  if (display.open()) {
    display.write(R"({"screens": [{"name": "display", "x": 0, "y": 0, "width": 1024, "height": 768,)"
                  R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    display.flush();
    platform += ":configfile=" + display.fileName().toLocal8Bit();
  }
  qputenv("QT_QPA_PLATFORM", platform);
}

}  // namespace tools
