#pragma once

#include <QFrame>
#include <QHash>
#include <QStaticText>
#include <QStringList>
#include <QTimer>
#include <vector>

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
// second for an age. It draws it section by section and measures each section once, so a new
// age shapes and repaints its own section and those after it, not the whole line.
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
  // A run of the line drawn at `x` (from the left of the contents) and `width` wide. Its glyphs
  // are laid out at its first paint and kept for as long as its text stays: shaping a run of
  // text costs more than drawing it.
  struct Piece {
    QString text;
    qreal x;
    qreal width;
    QStaticText glyphs;
  };

  // Lays out the whole line, or as much as fits with "..." at its end, and repaints from the
  // first piece that changed.
  void fit();
  // Lays out and repaints all of it anew, for a new font.
  void refit();
  // The advance of `text` in the present font, measured once.
  qreal widthOf(const QString& text);
  // As much of `text` as fits in `room` pixels, ending in "...", in the present font; cut once
  // for each text and room.
  QString elided(const QString& text, int room);

  QString full_;
  QStringList sections_;
  QString shown_;
  std::vector<Piece> pieces_;
  QHash<QString, qreal> widths_;
  QHash<std::pair<QString, int>, QString> elided_;
  std::int64_t dueMs_ = -1;  // when time alone changes the text next; -1: it does not
  CoreLink& link_;
  form::StatusStrip& strip_;
  QTimer timer_;
};

}  // namespace kestrava::ui
