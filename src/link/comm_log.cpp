// The communications log: everything received, after the terminal's filtering, appended to a
// file byte for byte. The replay window reads such files back.

#include "link/form1.h"
#include "shell/app.h"

namespace kestrava {
namespace {

constexpr const char* kLogCaption = "Tavrin";

form::FileDialogSpec logDialog() {
  form::FileDialogSpec dialog;
  dialog.title = "Open Communications Log File";
  dialog.filter = "Log Files (*.LOG)|*.log|All Files (*.*)|*.*";
  dialog.defaultExt = "LOG";
  dialog.fileName = "";
  return dialog;
}

}  // namespace

std::optional<Form1::ChosenLog> Form1::chooseLogFile(const form::FileDialogSpec& dialog,
                                                     const LogFileAsk& ask) {
  while (true) {
    form::FileDialogResult result =
        ask.forSaving ? app_.showSaveDialog(dialog) : app_.showOpenDialog(dialog);
    if (result.cancelled) return std::nullopt;
    if (ask.refuse && ask.refuse(result.path)) return std::nullopt;
    bool found = false;
    if (const form::FileError e = form::Files::exists(result.path, found)) {
      app_.msgBox(*e, form::Buttons::OK, form::Icon::Exclamation);
      return std::nullopt;
    }
    if (!found) return ChosenLog{std::move(result), false};
    form::MessageBoxSpec question;
    question.text = "Replace existing file - " + result.path + "?";
    question.buttons = form::Buttons::YesNoCancel;
    question.icon = form::Icon::Question;
    question.defaultButton = ask.replaceDefault;
    const form::Answer answer = app_.msgBox(question);
    if (answer == form::Answer::Cancel) continue;  // choose again
    const bool replace = answer == form::Answer::Yes;
    if (replace && ask.deleteReplaced) {
      if (const form::FileError e = form::Files::remove(result.path)) {
        app_.msgBox(*e, form::Buttons::OK, form::Icon::Exclamation);
        return std::nullopt;
      }
    }
    return ChosenLog{std::move(result), replace};
  }
}

void Form1::Form1_MOpenLog_Click() {
  form::Files& files = app_.files();
  const std::optional<ChosenLog> chosen = chooseLogFile(logDialog(), LogFileAsk{});
  if (!chosen) return;
  LogFileName = chosen->file.path;
  LogFileNo = files.FreeFile();
  if (const form::FileError e = files.openAppend(LogFileNo, LogFileName)) {
    app_.msgBox(*e, form::Buttons::OK, form::Icon::Exclamation);
    files.close(LogFileNo);
    LogFileNo = 0;
    return;
  }
  // Opened for appending: every write goes after the file's last byte. The arrival times go
  // beside it; the log does not depend on them.
  if (const form::FileError e = logTimes_.begin(LogFileName)) timesNotRecorded(*e);
  setCaption(std::string(kLogCaption) + " - " + chosen->file.fileTitle);
  MOpenLog.setEnabled(false);
  MCloseLog.setEnabled(true);
}

// Writes the chunk exactly once, in order. A write that fails part way is not started over:
// Retry goes on with the bytes that did not reach the file. Chunks that arrive while the
// Retry / Cancel box is open wait behind the failed one, so the file keeps the order received.
void Form1::WriteLog(const std::string& chunk) {
  writeLogAt(chunk, app_.utcNowMs());
}

void Form1::writeLogAt(const std::string& chunk, std::int64_t utcMs) {
  if (chunk.empty()) return;
  logTimes_.queued(chunk.size(), utcMs);
  logBacklog_ += chunk;
  if (writingLog_) return;
  writingLog_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{writingLog_};
  while (LogFileNo != 0 && !logBacklog_.empty()) {
    std::size_t written = 0;
    const form::FileError e = app_.files().write(LogFileNo, logBacklog_, &written);
    logBacklog_.erase(0, written);
    if (const form::FileError t = logTimes_.wrote(written)) timesNotRecorded(*t);
    if (!e) continue;
    if (app_.msgBox(*e, form::Buttons::RetryCancel, form::Icon::Stop) != form::Answer::Retry) {
      Form1_MCloseLog_Click();
    }
  }
}

void Form1::timesNotRecorded(const std::string& why) {
  Label1.setCaption(link::kTimesNotRecorded + why);
}

void Form1::Form1_MCloseLog_Click() {
  app_.files().close(LogFileNo);
  LogFileNo = 0;
  logBacklog_.clear();  // what a cancelled write held back is not recorded
  logTimes_.end();
  MOpenLog.setEnabled(true);
  MCloseLog.setEnabled(false);
  setCaption(kLogCaption);
}

}  // namespace kestrava
