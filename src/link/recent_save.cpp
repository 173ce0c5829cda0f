// Save Recent Text: the received text of the last 30 minutes, kept in memory, written as a
// communications log with its times file. It works with or without a log open and changes
// nothing else.
//
// A file chosen again is never emptied first: the new log and its times file are written
// beside the old ones and put in their place only when both are complete, so a save that fails
// (a full disk) leaves the old files as they were. "No" in the replace question extends them.

#include <algorithm>
#include <vector>

#include "link/form1.h"
#include "link/times_file.h"
#include "runtime/file_replacement.h"
#include "runtime/utf8_path.h"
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

// The new log: the old one first when it is kept, then the recent text. Arrival offsets count
// from the new log's start.
form::FileError writeLog(form::FileReplacement& log, bool extend, const std::string& text,
                         std::vector<link::TimesFile::Arrival>& arrivals) {
  if (form::FileError e = log.begin()) return e;
  if (extend) {
    if (form::FileError e = log.copyPresent()) return e;
  }
  for (link::TimesFile::Arrival& a : arrivals) a.offset += log.size();
  if (form::FileError e = log.write(text)) return e;
  return log.finish();
}

// The new times file: the old lines while they describe the old log kept in front, then a line
// for each chunk saved.
form::FileError writeTimes(form::FileReplacement& times, bool keepOldLines,
                           const std::vector<link::TimesFile::Arrival>& arrivals) {
  if (form::FileError e = times.begin()) return e;
  if (keepOldLines) {
    if (form::FileError e = times.copyPresent()) return e;
  }
  std::string lines;
  for (const link::TimesFile::Arrival& a : arrivals) lines += link::timesLine(a.offset, a.utcMs);
  if (form::FileError e = times.write(lines)) return e;
  return times.finish();
}

}  // namespace

void Form1::Form1_MSaveRecent_Click() {
  if (recentText_.empty(app_.nowMs())) {
    app_.msgBox("Nothing has been received in the last 30 minutes, so there is nothing to save.",
                form::Buttons::OK, form::Icon::Information);
    return;
  }
  LogFileAsk ask;
  ask.forSaving = true;
  ask.deleteReplaced = false;
  ask.replaceDefault = form::Answer::No;
  // Written into, the open log would no longer be what was received.
  ask.refuse = [this](const std::string& chosen) {
    if (LogFileNo == 0 || !form::sameFile(chosen, LogFileName)) return false;
    app_.msgBox("The log file is open - " + chosen, form::Buttons::OK, form::Icon::Exclamation);
    return true;
  };
  const std::optional<ChosenLog> chosen = chooseLogFile(recentDialog(), ask);
  if (!chosen) return;
  const std::string& path = chosen->file.path;

  std::string text;
  std::vector<link::TimesFile::Arrival> arrivals;
  std::int64_t latestUtc = 0;
  recentText_.forEach(app_.nowMs(), [&](std::string_view chunk, std::int64_t utcMs) {
    // Arrival times never go back in the file, as in the log's own times file.
    latestUtc = arrivals.empty() ? utcMs : std::max(latestUtc, utcMs);
    arrivals.push_back({text.size(), latestUtc});
    text += chunk;
  });

  const bool extend = !chosen->replace;
  form::FileReplacement log(path);
  // Beside the file the log really is, when its name is a link.
  form::FileReplacement times(link::timesPathFor(log.path()));
  if (const form::FileError e = writeLog(log, extend, text, arrivals)) {
    log.abandon();
    app_.msgBox(*e, form::Buttons::OK, form::Icon::Exclamation);
    return;
  }
  const bool keepOldLines = extend && log.size() > text.size();
  const form::FileError timesError = writeTimes(times, keepOldLines, arrivals);
  if (timesError && !times.newVersionPath().empty()) {
    // Begun beside the old times but not completed (the disk is full, say): neither file
    // changes.
    log.abandon();
    times.abandon();
    app_.msgBox(*timesError, form::Buttons::OK, form::Icon::Exclamation);
    return;
  }
  if (const form::FileError e = log.putInPlace()) {
    times.abandon();
    app_.msgBox(*e, form::Buttons::OK, form::Icon::Exclamation);
    return;
  }
  // The log is saved. Times that have no place beside it (their name is taken by a folder)
  // leave it without them, as a log recorded live does.
  form::FileError notRecorded = timesError;
  if (!notRecorded) notRecorded = times.putInPlace();
  if (notRecorded) {
    times.abandon();
    // Lines of an earlier log of that name would point into text it no longer holds.
    if (!extend) (void)form::Files::remove(times.path());
    timesNotRecorded(*notRecorded);
  }
}

}  // namespace kestrava
