// The serial component holds back small pieces of a streaming line for a moment. A command of
// the user comes after them, as it would if every byte were read as it came: closing the port
// or the window, or the system asking the program to stop, keeps the bytes that arrived before
// it, held or not read yet, in the terminal and in the log. A selection is copied as it stands:
// the held text does not move the caret under it first.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QtTest>
#include <csignal>
#include <memory>

#include "link/form1.h"
#include "link/qt/qt_comm_control.h"
#include "real_program.h"
#include "shell/app.h"
#include "support/pty.h"
#include "support/qt_loop.h"
#include "support/temp_dir.h"
#include "ui/end_on_signals.h"
#include "ui_test_support.h"

using namespace kestrava;
using ui::testing::action;
using ui::testing::chooseFile;
using ui::testing::ModalAnswers;
using ui::testing::RealProgramOn;

namespace {

constexpr int kArrivalTimeoutMs = 5000;  // real bytes through a pseudo-terminal

using testing::runFor;
using testing::runUntil;

// The controller sends `piece` soon after the terminal showed its last event, and the serial
// component holds it (the terminal is shown: the shorter hold). False when the machine was too
// busy to look while the hold lasted.
bool sendHeld(testing::Pty& pty, const Form1& f, const std::string& piece) {
  const std::string before = f.Term.text();
  QElapsedTimer sinceEvent;
  sinceEvent.start();
  pty.write(piece);
  runFor(15);
  return f.Term.text() == before && sinceEvent.elapsed() < link::QtCommControl::kReadHoldMs;
}

// The program's end leaves this process's event loops running, for the cases after it.
class StayingPlatform : public ui::QtPlatform {
 public:
  void quit() override {}
};

QByteArray fileBytes(const std::string& path) {
  QFile file(QString::fromStdString(path));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class HeldInputTest : public QObject {
  Q_OBJECT

 private slots:
  void whatCameBeforeTheUsersCommandIsKept_data();
  void whatCameBeforeTheUsersCommandIsKept();
  void aSelectionIsCopiedWhileTextIsHeld();
};

void HeldInputTest::whatCameBeforeTheUsersCommandIsKept_data() {
  QTest::addColumn<QString>("how");
  QTest::addColumn<bool>("held");
  for (const char* how : {"CommPort > Port Close", "the window's close box", "SIGTERM"}) {
    QTest::addRow("%s, held", how) << QString(how) << true;
    QTest::addRow("%s, not read yet", how) << QString(how) << false;
  }
}

void HeldInputTest::whatCameBeforeTheUsersCommandIsKept() {
  QFETCH(QString, how);
  QFETCH(bool, held);
  testing::TempDir dir;
  const std::string log = dir.file("visit.log");
  auto pty = std::make_unique<testing::Pty>();
  {
    RealProgramOn<StayingPlatform> p(pty->devicePath());
    const ui::EndOnSignals endOnSignals(p.app);
    Form1* f = p.f;
    action(p.form1, "MOpen")->trigger();
    QVERIFY(f->MSComm1.PortOpen());
    ModalAnswers answers;
    answers.then(chooseFile(QString::fromStdString(log)));
    action(p.form1, "MOpenLog")->trigger();
    QCOMPARE(answers.answered(), 1);

    pty->write("first ");
    QVERIFY(runUntil([&] { return f->Term.text() == "first "; }, kArrivalTimeoutMs));
    if (held) {
      if (!sendHeld(*pty, *f, "second")) {
        QSKIP("the hold ended before the user could act: the machine is too busy");
      }
    } else {
      runFor(3 * link::QtCommControl::kReadHoldMs);  // a quiet spell: no hold
      pty->write("second");
      QThread::msleep(20);  // in the device, and the event loop has not run since
      QCOMPARE(f->Term.text(), std::string("first "));
    }

    if (how == "CommPort > Port Close") {
      action(p.form1, "MOpen")->trigger();
      QVERIFY(!f->MSComm1.PortOpen());
      QCOMPARE(f->Term.text(), std::string("first second"));
    } else if (how == "SIGTERM") {
      QCOMPARE(::raise(SIGTERM), 0);
      QTRY_VERIFY(p.app.ended());
    } else {
      p.form1->close();  // closing the terminal window ends the program
      QTRY_VERIFY(p.app.ended());
    }
  }  // the program as main() leaves it: the log closed
  QVERIFY2(fileBytes(log).endsWith("first second"), fileBytes(log).constData());
}

// Text held back while the user selects and copies: the copy takes the selection the user sees.
void HeldInputTest::aSelectionIsCopiedWhileTextIsHeld() {
  auto pty = std::make_unique<testing::Pty>();
  RealProgramOn<StayingPlatform> p(pty->devicePath());
  Form1* f = p.f;
  action(p.form1, "MOpen")->trigger();
  QVERIFY(f->MSComm1.PortOpen());
  pty->write("first line ");
  QVERIFY(runUntil([&] { return f->Term.text() == "first line "; }, kArrivalTimeoutMs));
  p.term->setFocus();
  p.app.dispatch([&] { f->Term.userSelect(0, 5); });
  if (!sendHeld(*pty, *f, "more")) {
    QSKIP("the hold ended before the user could act: the machine is too busy");
  }
  QApplication::clipboard()->clear();
  // Ctrl+Insert: with the port open, Ctrl+C goes to the controller.
  QTest::keyClick(p.term, Qt::Key_Insert, Qt::ControlModifier);
  QCOMPARE(QApplication::clipboard()->text(), QString("first"));
  QVERIFY(runUntil([&] { return f->Term.text() == "first line more"; }));
}

QTEST_MAIN(HeldInputTest)
#include "held_input_test.moc"
