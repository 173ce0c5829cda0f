#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kestrava::form {

enum class Buttons { OK, OKCancel, YesNoCancel, YesNo, AbortRetryIgnore, RetryCancel };
enum class Icon { None, Question, Exclamation, Stop, Information };
enum class Answer { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct MessageBoxSpec {
  std::string text;
  std::string title;  // the application sets its own title when the caller gives none
  Buttons buttons = Buttons::OK;
  Icon icon = Icon::None;
  // The button that Enter presses; without one, the first.
  std::optional<Answer> defaultButton;
};

// What an open-file dialog is asked to show and what it answered. The filter uses the
// "Description|pattern|Description|pattern" form.
struct FileDialogSpec {
  std::string title;
  std::string filter;
  std::string fileName;
  std::string defaultExt;
};

// A cancelled dialog reports this error number, with kDialogCancelledText.
inline constexpr int kDialogCancelled = 32755;
inline constexpr const char* kDialogCancelledText = "Cancel was selected.";

struct FileDialogResult {
  bool cancelled = true;  // then error is kDialogCancelled
  int error = kDialogCancelled;
  std::string path;       // full path of the chosen file
  std::string fileTitle;  // its name without the folder
};

// A periodic timer of the platform. start() (re)arms it with a period in milliseconds above 0;
// stop() disarms it. The tick callback is given at creation.
class TimerBackend {
 public:
  virtual ~TimerBackend() = default;
  virtual void start(int intervalMs) = 0;
  virtual void stop() = 0;
  // The timer's interval is shorter than any desktop's timer resolution and its tick only has
  // to come after the event that armed it has finished: a platform may tick it as soon as its
  // event loop is free instead of waking up for it. Takes effect at the next start().
  virtual void tickWhenFree() {}
};

// Everything the windows' logic needs from the desktop and the machine, behind one interface:
// the Qt implementation runs the real program, the virtual one runs the tests.
class Platform {
 public:
  virtual ~Platform() = default;

  virtual Answer messageBox(const MessageBoxSpec& box) = 0;
  virtual FileDialogResult showOpenDialog(const FileDialogSpec& dialog) = 0;
  // The same for a file to write: the dialog itself asks nothing about a file that exists.
  virtual FileDialogResult showSaveDialog(const FileDialogSpec& dialog) = 0;
  virtual void beep() = 0;
  // Lets pending events (timer ticks, port events, user input) run inside a handler.
  virtual void processEvents() = 0;
  // Monotonic milliseconds; never jumps back, not even at midnight.
  virtual std::int64_t nowMs() = 0;
  // The wall clock: UTC milliseconds since 1970, for arrival times that a person reads. It
  // jumps when the clock is set; nothing measures intervals with it.
  virtual std::int64_t utcNowMs() = 0;
  virtual std::unique_ptr<TimerBackend> createTimer(std::function<void()> tick) = 0;
  // Comes before a user's command (a menu item, a close box) or a request to end the program
  // reaches the windows: what would have been heard of before it, the bytes a serial component
  // holds back, is told first.
  virtual void beforeUserCommand() {}
  // Leaves the event loop; the program ends once the current handler has unwound.
  virtual void quit() = 0;
  // The desktop's clipboard, as text of the core (one byte per character, lines ending CR LF
  // or LF as they came).
  virtual std::string clipboardText() = 0;
  virtual void setClipboardText(const std::string& text) = 0;
};

}  // namespace kestrava::form
