#pragma once

#include <QObject>
#include <memory>

#include "runtime/platform.h"

namespace kestrava::ui {

// A blinking caret repaints its box twice a second for as long as the window is open: on a
// laptop left polling for hours, two wake-ups a second for nobody. As GTK's desktops do, the
// caret rests after kRestMs without a key, a click or a change of focus: it stays shown,
// steady, and blinks again at the next one. A desktop set not to blink is left as it is.
class CaretRest : public QObject {
 public:
  static constexpr int kRestMs = 10'000;

  explicit CaretRest(form::Platform& platform);
  ~CaretRest() override;

  bool resting() const { return resting_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void rest();

  std::unique_ptr<form::TimerBackend> timer_;
  int flashMs_;  // the desktop's blink period
  bool resting_ = false;
};

}  // namespace kestrava::ui
