// Message boxes over a live serial line: the real window, the real serial component and a
// pseudo-terminal playing the controller.

#include <sys/resource.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>

#include "link/form1.h"
#include "link/qt/qt_comm_control.h"
#include "real_program.h"
#include "shell/app.h"
#include "support/pty.h"
#include "support/temp_dir.h"
#include "ui/testing/qt_program.h"
#include "ui_test_support.h"

using namespace kestrava;
using ui::testing::action;
using ui::testing::RealProgram;

namespace {

constexpr int kArrivalTimeoutMs = 5000;  // real bytes through a pseudo-terminal

// Runs `onBox` from a timer whenever a message box is the active modal window: the timer fires
// inside the box's own event loop, so `onBox` may answer it or leave it open for a later call.
class BoxWatch {
 public:
  explicit BoxWatch(std::function<void(QMessageBox&)> onBox) : onBox_(std::move(onBox)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || busy_) return;
      busy_ = true;
      onBox_(*box);
      busy_ = false;
    });
    timer_.start(10);
  }

 private:
  std::function<void(QMessageBox&)> onBox_;
  QTimer timer_;
  bool busy_ = false;
};

// Chooses `path` in the log's file dialog once it is open, as the user would.
void answerFileDialog(const QString& path) {
  QTimer::singleShot(10, [path] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return answerFileDialog(path);
    ui::testing::typeFileName(dialog, path);
  });
}

// Core text as bytes, so that a failed comparison prints it.
QByteArray bytes(const std::string& text) {
  return QByteArray::fromStdString(text);
}

// Files written by this process may grow to `bytes` while it lives; writes beyond fail with
// EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit limited = saved_;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() { lift(); }
  void lift() {
    if (lifted_) return;
    lifted_ = true;
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit saved_{};
  void (*previousHandler_)(int) = nullptr;
  bool lifted_ = false;
};

bool endsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

class SerialBoxesTest : public QObject {
  Q_OBJECT

 private slots:
  void textKeepsArrivingWhileALogWriteFailureIsAsked_data();
  void textKeepsArrivingWhileALogWriteFailureIsAsked();
  void aVanishedDeviceIsOneBoxSayingHowToGetItBack();
};

void SerialBoxesTest::textKeepsArrivingWhileALogWriteFailureIsAsked_data() {
  QTest::addColumn<bool>("retry");          // the answer to the log's Retry / Cancel box
  QTest::addColumn<bool>("errorBoxOnTop");  // a comm error box opens over it meanwhile
  QTest::newRow("cancel") << false << false;
  QTest::newRow("retry once the fault is gone") << true << false;
  QTest::newRow("comm error box over it, then cancel") << false << true;
  QTest::newRow("comm error box over it, then retry") << true << true;
}

// A received chunk that the log cannot take opens the Retry / Cancel box from inside its
// receive event. While that box (and perhaps a comm error box over it) is open, what the
// controller sends goes on into the terminal, in order; afterwards nothing is lost, and on
// Retry the log holds everything the terminal got.
void SerialBoxesTest::textKeepsArrivingWhileALogWriteFailureIsAsked() {
  QFETCH(bool, retry);
  QFETCH(bool, errorBoxOnTop);
  testing::TempDir dir;
  const std::string path = dir.file("visit.log");
  auto pty = std::make_unique<testing::Pty>();
  RealProgram p(pty->devicePath());
  Form1* f = p.f;
  action(p.form1, "MOpen")->trigger();
  QVERIFY(f->MSComm1.PortOpen());
  answerFileDialog(QString::fromStdString(path));
  action(p.form1, "MOpenLog")->trigger();
  QCOMPARE(f->caption(), std::string("Tavrin - visit.log"));

  FileSizeLimit limit(8);
  const std::string first = "0123456789abc";
  const std::string during = "during1 during2 ";
  enum { LogBox, ErrorBox, LogBoxAgain, Answered } step = LogBox;
  QString logBoxText, errorBoxText;
  std::string termWhileOpen, shownWhileOpen;
  auto whileOpen = [&] {
    pty->write("during1 ");
    if (QTest::qWaitFor([&] { return endsWith(f->Term.text(), "during1 "); }, kArrivalTimeoutMs)) {
      pty->write("during2 ");
      (void)QTest::qWaitFor([&] { return endsWith(f->Term.text(), during); }, kArrivalTimeoutMs);
    }
    termWhileOpen = f->Term.text();
    (void)QTest::qWaitFor([&] { return p.shownTerm() == f->Term.text(); }, kArrivalTimeoutMs);
    shownWhileOpen = p.shownTerm();
  };
  BoxWatch watch([&](QMessageBox& box) {
    switch (step) {
      case LogBox:
        logBoxText = box.text();
        if (errorBoxOnTop) {
          // More than the component lets wait at once: the second write is refused, and the
          // refusal raises the comm error box over this one.
          p.app.dispatch([&] {
            (void)f->MSComm1.Output(std::string(link::QtCommControl::kMaxPendingOutput, 'x'));
            (void)f->MSComm1.Output("x");
          });
          step = ErrorBox;
          return;
        }
        whileOpen();
        break;
      case ErrorBox:
        if (box.text() == logBoxText) return;  // not open yet
        errorBoxText = box.text();
        whileOpen();
        box.button(QMessageBox::Ok)->click();
        step = LogBoxAgain;
        return;
      case LogBoxAgain:
        break;
      case Answered:
        return;
    }
    if (retry) limit.lift();
    box.button(retry ? QMessageBox::Retry : QMessageBox::Cancel)->click();
    step = Answered;
  });

  pty->write(first);
  QTRY_VERIFY_WITH_TIMEOUT(step == Answered, 4 * kArrivalTimeoutMs);
  limit.lift();
  QVERIFY2(logBoxText.contains("too large"), qPrintable(logBoxText));
  if (errorBoxOnTop) QCOMPARE(errorBoxText, QString("Transmit Buffer Full"));
  QCOMPARE(bytes(termWhileOpen), bytes(first + during));
  QCOMPARE(bytes(shownWhileOpen), bytes(first + during));

  QCOMPARE(bytes(f->Term.text()), bytes(first + during));
  pty->write("after");
  QTRY_COMPARE_WITH_TIMEOUT(bytes(f->Term.text()), bytes(first + during + "after"),
                            kArrivalTimeoutMs);
  QTRY_COMPARE_WITH_TIMEOUT(bytes(p.shownTerm()), bytes(f->Term.text()), kArrivalTimeoutMs);
  if (retry) {
    QVERIFY(f->LogFileNo != 0);
    QCOMPARE(bytes(testing::TempDir::read(path)), bytes(first + during + "after"));
  } else {
    QCOMPARE(f->LogFileNo, std::int16_t{0});
    QCOMPARE(bytes(testing::TempDir::read(path)), bytes(first.substr(0, 8)));
  }
}

// The far end goes away while the port is open: one box under the program's title, with OK
// only, that names the device and port, says the port is closed and how to get it back, and
// carries no system error text. Port Open works again once a device is there.
void SerialBoxesTest::aVanishedDeviceIsOneBoxSayingHowToGetItBack() {
  auto pty = std::make_unique<testing::Pty>();
  RealProgram p(pty->devicePath());
  Form1* f = p.f;
  action(p.form1, "MOpen")->trigger();
  QVERIFY(f->MSComm1.PortOpen());
  pty->write("partial answer");
  QTRY_COMPARE_WITH_TIMEOUT(bytes(f->Term.text()), QByteArray("partial answer"), kArrivalTimeoutMs);

  struct Seen {
    QString title, text;
    QMessageBox::StandardButtons buttons;
    QMessageBox::Icon icon;
  };
  QList<Seen> boxes;
  BoxWatch watch([&](QMessageBox& box) {
    boxes << Seen{box.windowTitle(), box.text(), box.standardButtons(), box.icon()};
    box.button(QMessageBox::Ok)->click();
  });
  const QString device = QString::fromStdString(pty->devicePath());
  pty->closeFarEnd();
  QTRY_COMPARE_WITH_TIMEOUT(boxes.size(), 1, kArrivalTimeoutMs);
  QTest::qWait(300);  // a device reported again and again would show here
  QCOMPARE(boxes.size(), 1);
  const Seen& box = boxes.front();
  QCOMPARE(box.title, QString("Kestrava"));
  QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  QCOMPARE(box.icon, QMessageBox::Warning);
  QVERIFY2(box.text.contains(device), qPrintable(box.text));
  QVERIFY2(box.text.contains("port 1"), qPrintable(box.text));
  QVERIFY2(box.text.contains("closed"), qPrintable(box.text));
  QVERIFY2(box.text.contains("Port Open"), qPrintable(box.text));
  for (int code = 1; code <= EHWPOISON; ++code) {  // every error text of the system
    QVERIFY2(!box.text.contains(QString::fromLocal8Bit(std::strerror(code))), qPrintable(box.text));
  }
  QVERIFY(!f->MSComm1.PortOpen());
  QVERIFY(!p.app.ended());

  pty = std::make_unique<testing::Pty>();
  qputenv("KESTRAVA_COM1", QByteArray::fromStdString(pty->devicePath()));
  action(p.form1, "MOpen")->trigger();
  QVERIFY(f->MSComm1.PortOpen());
  QVERIFY(action(p.form1, "MOpen")->isChecked());
  pty->write(" back");
  QTRY_COMPARE_WITH_TIMEOUT(bytes(f->Term.text()), QByteArray("partial answer back"),
                            kArrivalTimeoutMs);
  QCOMPARE(boxes.size(), 1);
}

QTEST_MAIN(SerialBoxesTest)
#include "serial_box_test.moc"
