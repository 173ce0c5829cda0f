#pragma once

#include <QTimer>
#include <QWidget>
#include <optional>
#include <unordered_map>

#include "runtime/application.h"
#include "runtime/window.h"
#include "ui/core_link.h"
#include "ui/lamps.h"
#include "ui/qt_convert.h"
#include "ui/text_mirror.h"

class QMenuBar;

namespace kestrava::ui {

class StatusStripView;

// The Qt window that mirrors one core window: a widget for every control at its designed
// place, the menu bar, caption and visibility. It shows what the core holds and forwards what
// the user does; it decides nothing. The parts it puts together: the widgets of each control
// kind (widgets/), the text boxes' mirror (text_mirror), label colours (lamps), keys and pastes
// (key_input) and the menus (menus).
class WindowView : public QWidget {
  Q_OBJECT

 public:
  WindowView(form::Application& app, form::Window& window);
  ~WindowView() override;

  form::Window& window() const { return link_.window(); }
  // Stops mirroring: the core window is going away.
  void detach();
  QWidget* widgetFor(const form::Control& control) const;
  // Brings every text widget and lamp up to its control now (they follow with the next frame
  // otherwise).
  void flushAll();
  // Something shown changed: it appears with the next frame, which comes when the event loop
  // is next free, but not sooner than kFrameMs after the last frame. Nothing changed, no
  // frame: the window costs no wake-up while nothing happens. The window's own parts call it;
  // so may anything else that wants its change shown with the window's frames.
  void requestFrame();
  // Shows the next frame now: what changed since the last one, a lamp lit meanwhile in its lit
  // colour (put out with the frame after). The frames that requestFrame() brings also hold a
  // lamp lit for LampPainter::kHoldMs.
  void nextFrame();
  bool framePending() const { return frameTimer_.isActive(); }

  // Text widgets and label colours follow their controls at most this often: a terminal fed
  // hundreds of chunks a second is laid out and painted once a frame, not once a chunk. Thirty
  // frames a second keep scrolling text smooth and an echoed key prompt; sixty cost 40 % more
  // CPU for a terminal that scrolls at 115,200 baud, almost all of it in laying out and
  // drawing text.
  static constexpr int kFrameMs = 33;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void build();
  void buildControls();
  void orderTabs();
  void mirror(form::Control& control, form::Prop prop);
  // Shows a frame. The timer's frames pass the time, so that a lamp lit less than
  // LampPainter::kHoldMs before stays lit; nextFrame() passes none.
  void showFrame(std::optional<std::int64_t> holdLampsFrom);
  void scheduleFrame();
  std::int64_t nowMs() const;
  void setShown(bool shown);

  CoreLink link_;
  TextMirror text_;
  LampPainter lamps_;
  StatusStripView* strip_ = nullptr;  // the window's status strip, when it has one
  QWidget* client_ = nullptr;
  QMenuBar* menuBar_ = nullptr;
  std::unordered_map<const form::Control*, QWidget*> widgets_;
  std::unordered_map<QObject*, form::Control*> controls_;
  QTimer frameTimer_;
  std::int64_t lastFrameMs_ = 0;
  std::optional<std::int64_t> changedDueMs_;  // a change waits for the frame then
  std::int64_t frameDueMs_ = 0;               // while the frame timer runs
};

}  // namespace kestrava::ui
