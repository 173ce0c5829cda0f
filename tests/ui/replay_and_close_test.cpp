// Keys and close requests through the real widgets: Esc on the replay window's "-->", and a
// close requested again while the terminal window's close sequence waits for the port.

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>
#include <fstream>

#include "link/form1.h"
#include "replay/replay.h"
#include "shell/app.h"
#include "ui/testing/qt_program.h"
#include "ui_test_support.h"

using namespace kestrava;
using ui::testing::action;
using ui::testing::QtProgram;
using ui::testing::topLevel;

namespace {

// Chooses `path` in the open dialog that `open` brings up, as the user would type it.
void chooseInDialog(QAction* open, const QString& path) {
  ui::testing::ModalAnswers answers;
  answers.then(ui::testing::chooseFile(path));
  open->trigger();
  QCOMPARE(answers.answered(), 1);
}

}  // namespace

class ReplayAndCloseTest : public QObject {
  Q_OBJECT

 private slots:
  void escapeOnTheStepButtonEndsPlaybackAtTheEnd();
  void oneCloseSequenceAtATime_data();
  void oneCloseSequenceAtATime();
};

// The replay window has no cancel button: Esc on "-->" is a key on it like any other, which
// ends the playback once the log has no line left, and does nothing before.
void ReplayAndCloseTest::escapeOnTheStepButtonEndsPlaybackAtTheEnd() {
  QTemporaryDir dir;
  const QString path = dir.filePath("visit.log");
  std::ofstream(path.toStdString(), std::ios::binary) << "first\r\nlast\r\n";
  QtProgram p;
  Replay* r = &p.show(&App::replay);
  QWidget* replay = topLevel("Replay");
  QVERIFY(replay);
  QTest::mouseClick(replay->findChild<QRadioButton*>("Option4"), Qt::LeftButton);  // "Pause"
  chooseInDialog(action(replay, "MRplayLog"), path);
  auto* step = replay->findChild<QPushButton*>("Command1");
  QTRY_VERIFY(step->isEnabled());
  QVERIFY(r->Timer7.enabled());

  QTest::mouseClick(step, Qt::LeftButton);
  QCOMPARE(r->ReplayLine, std::string("first"));
  step->setFocus();
  QTest::keyClick(step, Qt::Key_Escape);
  QCOMPARE(r->ReplayLine, std::string("first"));
  QVERIFY(step->isEnabled());
  QVERIFY(r->Timer7.enabled());
  QVERIFY(r->ReplayFileNo != 0);

  QTest::mouseClick(step, Qt::LeftButton);
  QCOMPARE(r->ReplayLine, std::string("last"));
  QVERIFY(step->isEnabled());
  QTest::keyClick(step, Qt::Key_Escape);
  QTRY_VERIFY(!step->isEnabled());
  QVERIFY(!r->Command1.enabled());
  QVERIFY(!r->Timer7.enabled());
  QCOMPARE(r->ReplayFileNo, std::int16_t{0});
  QCOMPARE(p.app.files().FreeFile(), std::int16_t{1});  // the log was closed
  QCOMPARE(r->Term.text(), std::string("\r\nfirst\r\nlast"));
}

void ReplayAndCloseTest::oneCloseSequenceAtATime_data() {
  QTest::addColumn<QString>("first");
  QTest::addColumn<QString>("again");
  // "window manager": the close box of a window frame, which reaches Qt as a close of the
  // platform window (QWidget::close() alone does not go that way).
  for (const QString first : {"close box", "Exit", "window manager"}) {
    for (const QString again : {"close box", "Exit", "window manager"}) {
      QTest::addRow("%s, then %s", qPrintable(first), qPrintable(again)) << first << again;
    }
  }
}

// The terminal window closed with a port that never drains: while the close sequence waits,
// the close is requested again. The sequence asks once; Abort keeps the window and the port,
// and nothing else follows.
void ReplayAndCloseTest::oneCloseSequenceAtATime() {
  QFETCH(QString, first);
  QFETCH(QString, again);
  QtProgram p;
  Form1* f = &p.show(&App::form1);
  QWidget* form1 = topLevel("Form1");
  QVERIFY(form1);
  auto request = [form1](const QString& how) {
    if (how == "Exit") {
      action(form1, "MFileExit")->trigger();
    } else if (how == "window manager") {
      QCloseEvent close;
      QApplication::sendEvent(form1->windowHandle(), &close);
    } else {
      form1->close();
    }
  };
  p.app.dispatch([&] { (void)p.port->setPortOpen(true); });
  p.port->setDraining(false);
  p.app.dispatch([&] { (void)p.port->Output("stuck"); });

  // Inside the wait: the request again, then the platform clock runs ahead to the deadline,
  // and every "Data cannot be sent" box is answered Abort.
  bool askedAgain = false;
  QTimer::singleShot(0, [&] {
    askedAgain = true;
    request(again);
  });
  QStringList boxes;
  QTimer helper;
  QObject::connect(&helper, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      boxes << box->text();
      box->button(QMessageBox::Abort)->click();
    } else if (askedAgain) {
      p.platform.moveClockForward(1000);
    }
  });
  helper.start(5);
  request(first);
  QTest::qWait(200);  // time for a box that should not come
  helper.stop();

  QVERIFY(askedAgain);
  QCOMPARE(boxes, QStringList{"Data cannot be sent"});
  QVERIFY(!p.app.ended());
  QCOMPARE(p.app.find<Form1>(), f);
  QVERIFY(topLevel("Form1"));
  QVERIFY(form1->windowHandle());
  QVERIFY(p.port->PortOpen());
}

QTEST_MAIN(ReplayAndCloseTest)
#include "replay_and_close_test.moc"
