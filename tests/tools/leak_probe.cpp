// A leak of ours made inside the event loop: test-sanitized.sh runs this under LeakSanitizer with the
// suppressions it gives every test, and fails unless the leak is reported. An allocation made in an
// event handler has Qt's event delivery on its stack, so a suppression that names a whole Qt library
// would hide it; the suppressions must name what the libraries keep, not the libraries.
#include <QApplication>
#include <QPushButton>
#include <QTimer>

namespace {

struct Score {
  int points[16];
};

Score* volatile kept = nullptr;

// Not inlined, so the report's stack names it.
[[gnu::noinline]] void dropAScore() {
  kept = new Score{};
  kept = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QPushButton button("确定");
  QObject::connect(&button, &QPushButton::clicked, [&] {
    dropAScore();
    app.quit();
  });
  button.show();
  QTimer::singleShot(0, &button, [&] { button.click(); });
  return app.exec();
}
