/*
 * Stops the caret blinking after kRestMs without input by setting Qt's application-wide flash time
 * to 0. An application-wide event filter restarts the timer on each key, click, input-method event
 * or focus change and restores the desktop's period. rest() runs when the timer expires.
 */
#include "ui/caret_rest.h"

#include <QApplication>
#include <QEvent>

namespace kestrava::ui {

CaretRest::CaretRest(form::Platform& platform) : flashMs_(QApplication::cursorFlashTime()) {
  // A period of 0 or less means the desktop does not blink, so no timer and no filter are created,
  // and timer_ stays null.
  if (flashMs_ <= 0) return;
  timer_ = platform.createTimer([this] { rest(); });
  QApplication::instance()->installEventFilter(this);
  timer_->start(kRestMs);
}

CaretRest::~CaretRest() {
  if (resting_) QApplication::setCursorFlashTime(flashMs_);
}

bool CaretRest::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::InputMethod:
    case QEvent::FocusIn:
      if (resting_) {
        resting_ = false;
        QApplication::setCursorFlashTime(flashMs_);
      }
      timer_->start(kRestMs);
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

void CaretRest::rest() {
  timer_->stop();
  resting_ = true;
  // A period of 0 shows the caret steady in every text box.
  QApplication::setCursorFlashTime(0);
}

}  // namespace kestrava::ui
