// Save Recent Text: the received text of the last 30 minutes, kept in memory, written as a
// communications log with its times file. It works with or without a log open and changes
// nothing else.

#include <filesystem>

#include "link/form1.h"
#include "link/times_file.h"
#include "shell/app.h"

namespace kestrava {
namespace {

form::FileDialogSpec recentDialog() {
  form::FileDialogSpec dialog;
  dialog.title = "Save Recent Received Text";
  dialog.filter = "Log Files (*.LOG)|*.log|All Files (*.*)|*.*";
  dialog.defaultExt = "LOG";
  dialog.fileName = "";
  return dialog;
}

bool sameFile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  std::error_code ignored;
  return std::filesystem::equivalent(std::filesystem::path(std::u8string(a.begin(), a.end())),
                                     std::filesystem::path(std::u8string(b.begin(), b.end())),
                                     ignored);
}

}  // namespace

void Form1::Form1_MSaveRecent_Click() {
  // Written into, the open log would no longer be what was received.
  const auto refuseOpenLog = [this](const std::string& chosen) {
    if (LogFileNo == 0 || !sameFile(chosen, LogFileName)) return false;
    app_.msgBox("The log file is open - " + chosen, form::Buttons::OK, form::Icon::Exclamation);
    return true;
  };
  const std::optional<form::FileDialogResult> chosen =
      chooseLogFile(recentDialog(), true, refuseOpenLog);
  if (!chosen) return;
  const std::string& path = chosen->path;

  form::Files& files = app_.files();
  const std::int16_t number = files.FreeFile();
  if (const form::FileError e = files.openAppend(number, path)) {
    app_.msgBox(*e, form::Buttons::OK, form::Icon::Exclamation);
    files.close(number);
    return;
  }
  std::uint64_t length = 0;
  form::FileError timesError = link::fileLength(path, length);
  std::string text;
  std::vector<link::TimesFile::Arrival> arrivals;
  recentText_.forEach(app_.nowMs(), [&](std::string_view chunk, std::int64_t utcMs) {
    arrivals.push_back({length + text.size(), utcMs});
    text += chunk;
  });
  const form::FileError written = files.write(number, text);
  files.close(number);
  if (written) {
    app_.msgBox(*written, form::Buttons::OK, form::Icon::Exclamation);
    return;
  }
  link::TimesFile times;
  if (!timesError) timesError = times.start(path, length);
  if (!timesError) timesError = times.record(arrivals);
  times.stop();
  if (timesError) timesNotRecorded(*timesError);
}

}  // namespace kestrava
