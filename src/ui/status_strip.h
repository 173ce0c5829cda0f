#pragma once

#include <QFrame>
#include <QTimer>

#include "runtime/status_strip.h"
#include "ui/core_link.h"

namespace kestrava::ui {

// Shows a window's status strip in one line along its bottom edge, below the designed client
// area, as text a screen reader reads too (its accessible name). It asks the core for the text
// when the core says it changed, and again when the core says time alone changes it: with the
// window's next frame once that time has come, or, when no frame comes, by a timer of its own
// up to kLateMs late. Only while shown, so a hidden window, or a strip with no age to count,
// never wakes the program, and a busy one wakes it no more often than its frames do. It draws
// its line itself: a label given new text asks its window to lay itself out again, once a
// second for an age.
class StatusStripView : public QFrame {
  Q_OBJECT

 public:
  StatusStripView(CoreLink& link, form::StatusStrip& strip, QWidget* parent);

  // Shows the strip as the core has it now.
  void render();
  // The window showed a frame: an age due to change by now is shown with it.
  void frameShown();
  // Whether the strip waits to show an age that changes with time alone.
  bool counting() const { return timer_.isActive(); }
  // The line as it is drawn: all of it, or as much as fits ending in "...".
  QString text() const { return shown_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // Puts the whole line in the label, or as much as fits with "..." at its end.
  void fit();

  QString full_;
  QString shown_;
  std::int64_t dueMs_ = -1;  // when time alone changes the text next; -1: it does not
  CoreLink& link_;
  form::StatusStrip& strip_;
  QTimer timer_;
};

}  // namespace kestrava::ui
