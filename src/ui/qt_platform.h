#pragma once

#include <QDateTime>
#include <QElapsedTimer>

#include "runtime/platform.h"
#include "ui/qt_timers.h"

namespace kestrava::ui {

// The platform on Qt: message boxes, the file dialog, timers and the event loop. Making it also
// sets how the process's allocator returns large blocks (see the constructor).
class QtPlatform : public form::Platform {
 public:
  QtPlatform();

  form::Answer messageBox(const form::MessageBoxSpec& box) override;
  form::FileDialogResult showOpenDialog(const form::FileDialogSpec& dialog) override;
  form::FileDialogResult showSaveDialog(const form::FileDialogSpec& dialog) override;
  void beep() override;
  void processEvents() override;
  std::int64_t nowMs() override { return clock_.elapsed(); }
  std::int64_t utcNowMs() override { return QDateTime::currentMSecsSinceEpoch(); }
  std::unique_ptr<form::TimerBackend> createTimer(std::function<void()> tick) override;
  void quit() override;
  std::string clipboardText() override;
  void setClipboardText(const std::string& text) override;

  void beforeUserCommand() override { timers_.catchUp(); }

  // Runs before a timer of the program ticks (see QtTimers) and before a user's command: the
  // program's serial components hand over what they hold back.
  void setHandOver(std::function<void()> handOver) { timers_.setHandOver(std::move(handOver)); }

  // "Description|pattern|Description|pattern" as a Qt name filter list.
  static QStringList nameFilters(const std::string& filter);

 private:
  QElapsedTimer clock_;
  QtTimers timers_;
};

}  // namespace kestrava::ui
