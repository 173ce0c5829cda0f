#include "ui/qt_platform.h"

#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QTimer>

#include "ui/qt_convert.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace kestrava::ui {
namespace {

// How long one "let pending events run" may wait for an event, so that a handler that polls
// (the drain wait at close) neither spins nor oversleeps its deadline.
constexpr int kProcessEventsWaitMs = 10;

constexpr int kLargeBlockBytes = 1024 * 1024;
constexpr int kKeptFreeTopBytes = 4 * 1024 * 1024;
constexpr int kHeapGrowthBytes = 1024 * 1024;

// Room a window frame takes beside the title: its icon and its close and other buttons.
constexpr int kTitleBarButtonsWidth = 120;

QMessageBox::StandardButtons standardButtons(form::Buttons buttons) {
  switch (buttons) {
    case form::Buttons::OK:
      return QMessageBox::Ok;
    case form::Buttons::OKCancel:
      return QMessageBox::Ok | QMessageBox::Cancel;
    case form::Buttons::YesNoCancel:
      return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case form::Buttons::YesNo:
      return QMessageBox::Yes | QMessageBox::No;
    case form::Buttons::AbortRetryIgnore:
      return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case form::Buttons::RetryCancel:
      return QMessageBox::Retry | QMessageBox::Cancel;
  }
  return QMessageBox::Ok;
}

QMessageBox::Icon standardIcon(form::Icon icon) {
  switch (icon) {
    case form::Icon::Question:
      return QMessageBox::Question;
    case form::Icon::Exclamation:
      return QMessageBox::Warning;
    case form::Icon::Stop:
      return QMessageBox::Critical;
    case form::Icon::Information:
      return QMessageBox::Information;
    case form::Icon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButton standardButton(form::Answer answer) {
  switch (answer) {
    case form::Answer::OK:
      return QMessageBox::Ok;
    case form::Answer::Cancel:
      return QMessageBox::Cancel;
    case form::Answer::Abort:
      return QMessageBox::Abort;
    case form::Answer::Retry:
      return QMessageBox::Retry;
    case form::Answer::Ignore:
      return QMessageBox::Ignore;
    case form::Answer::Yes:
      return QMessageBox::Yes;
    case form::Answer::No:
      return QMessageBox::No;
  }
  return QMessageBox::NoButton;
}

form::Answer toAnswer(int button, form::Buttons buttons) {
  switch (button) {
    case QMessageBox::Ok:
      return form::Answer::OK;
    case QMessageBox::Cancel:
      return form::Answer::Cancel;
    case QMessageBox::Abort:
      return form::Answer::Abort;
    case QMessageBox::Retry:
      return form::Answer::Retry;
    case QMessageBox::Ignore:
      return form::Answer::Ignore;
    case QMessageBox::Yes:
      return form::Answer::Yes;
    case QMessageBox::No:
      return form::Answer::No;
    default:
      // Closed by its frame or Esc: the box's escape answer.
      return buttons == form::Buttons::OK ? form::Answer::OK : form::Answer::Cancel;
  }
}

// "All Files (*.*)" means every file, as it does on Windows, also one whose name has no dot:
// when it is chosen, the dialog's file model takes "*" instead.
void matchEveryFileForStarDotStar(QFileDialog& dialog) {
  auto* model = dialog.findChild<QFileSystemModel*>();
  if (!model) return;
  QObject::connect(&dialog, &QFileDialog::filterSelected, model, [model](const QString& chosen) {
    if (chosen.endsWith(QStringLiteral("(*.*)"))) model->setNameFilters({QStringLiteral("*")});
  });
}

// A box's title may be its only instruction ("Press Cancel to Quit, Ok to ignore."), but the
// box sizes itself by its text and buttons, and a window frame cuts a longer title short. A
// spacer under the buttons keeps the box as wide as its title and the frame's buttons beside it.
void fitTitle(QMessageBox& dialog) {
  auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
  if (!grid) return;
  const int width = QFontMetrics(QApplication::font()).horizontalAdvance(dialog.windowTitle()) +
                    kTitleBarButtonsWidth;
  grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                grid->rowCount(), 0, 1, grid->columnCount());
}

// The file dialog, for opening or for saving. Either way the program decides itself what to do
// about a name that does not exist yet or one that does (its own replace question).
form::FileDialogResult runFileDialog(const form::FileDialogSpec& spec,
                                     QFileDialog::AcceptMode mode) {
  QFileDialog dialog(QApplication::activeWindow(), fromSystemText(spec.title));
  dialog.setObjectName(mode == QFileDialog::AcceptOpen ? "OpenLog" : "SaveLog");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setAcceptMode(mode);
  dialog.setNameFilters(QtPlatform::nameFilters(spec.filter));
  dialog.setDefaultSuffix(fromSystemText(spec.defaultExt));
  matchEveryFileForStarDotStar(dialog);
  if (!spec.fileName.empty()) dialog.selectFile(fromSystemText(spec.fileName));
  form::FileDialogResult result;
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return result;
  const QFileInfo chosen(dialog.selectedFiles().front());
  result.cancelled = false;
  result.error = 0;
  result.path = chosen.absoluteFilePath().toStdString();
  result.fileTitle = chosen.fileName().toStdString();
  return result;
}

}  // namespace

QtPlatform::QtPlatform() {
  clock_.start();
#ifdef __GLIBC__
  // glibc raises its threshold for giving large blocks their own mapping each time such a block
  // is freed (up to 32 MB); large buffers then stay in the heap, and an hour's worth of
  // 115,200-baud input fed flat out left the program 15 to 25 MB larger than after its first
  // minute. The threshold is fixed instead, at 1 MB: a flood's events bring strings of a few
  // hundred KB, which the heap keeps and hands out again. (At glibc's starting value, 128 KB,
  // each of them was mapped and unmapped, a page fault for every page: half of a flood's time.)
  mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
  // A fixed threshold also fixes when the heap's free top goes back to the system (128 KB): the
  // heap keeps up to 4 MB of free top, and grows 1 MB at a time.
  mallopt(M_TRIM_THRESHOLD, kKeptFreeTopBytes);
  mallopt(M_TOP_PAD, kHeapGrowthBytes);
#endif
}

form::Answer QtPlatform::messageBox(const form::MessageBoxSpec& box) {
  QMessageBox dialog(standardIcon(box.icon), fromSystemText(box.title), fromSystemText(box.text),
                     standardButtons(box.buttons), QApplication::activeWindow());
  dialog.setObjectName("MsgBox");
  if (box.defaultButton) dialog.setDefaultButton(standardButton(*box.defaultButton));
  fitTitle(dialog);
  return toAnswer(dialog.exec(), box.buttons);
}

QStringList QtPlatform::nameFilters(const std::string& filter) {
  const QStringList parts = fromSystemText(filter).split('|');
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString& description = parts[i];
    // "Log Files (*.LOG)" shows its patterns already, and the dialog matches names without
    // regard to case.
    if (description.endsWith(')') && description.contains('(')) {
      filters << description;
      continue;
    }
    QString patterns = parts[i + 1];
    patterns.replace(';', ' ');
    filters << description + " (" + patterns + ")";
  }
  return filters;
}

form::FileDialogResult QtPlatform::showOpenDialog(const form::FileDialogSpec& spec) {
  return runFileDialog(spec, QFileDialog::AcceptOpen);
}

form::FileDialogResult QtPlatform::showSaveDialog(const form::FileDialogSpec& spec) {
  return runFileDialog(spec, QFileDialog::AcceptSave);
}

std::string QtPlatform::clipboardText() {
  return fromDisplay(QApplication::clipboard()->text());
}

void QtPlatform::setClipboardText(const std::string& text) {
  QString shown = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // Every carriage return in a box has its line feed after it: one that ends the copied text is
  // a line selected to its end without the feed (Shift+End), not a character of its own.
  if (shown.endsWith(QLatin1Char('\r'))) shown.chop(1);
  QApplication::clipboard()->setText(shown);
}

void QtPlatform::beep() {
  QApplication::beep();
}

void QtPlatform::processEvents() {
  QEventLoop loop;
  QTimer::singleShot(kProcessEventsWaitMs, &loop, &QEventLoop::quit);
  loop.exec();
}

std::unique_ptr<form::TimerBackend> QtPlatform::createTimer(std::function<void()> tick) {
  return timers_.create(std::move(tick));
}

void QtPlatform::quit() {
  QCoreApplication::exit(0);
}

}  // namespace kestrava::ui
