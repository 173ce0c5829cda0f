/*
 * Drives the program's windows as a user does, through Qt widgets and real events. Most tests use
 * QtProgram, which runs the core with its Qt views in this process; the serial tests use
 * RealProgram with the real comm control on a device path, fed either by a pseudo-terminal or by
 * the controller simulator started as a child process. Modal boxes are answered from timers that
 * fire inside the box's own event loop, since the triggering call does not return until the box
 * closes. The order of slots matters: closingTheMenuEndsTheProgram must stay last.
 */
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QtTest>

#include "link/config_scrn.h"
#include "link/form1.h"
#include "link/qt/qt_comm_control.h"
#include "real_program.h"
#include "replay/replay.h"
#include "shell/app.h"
#include "shell/form3.h"
#include "shell/frm_login.h"
#include "shell/module21.h"
#include "support/pty.h"
#include "ui/qt_platform.h"
#include "ui/testing/qt_program.h"
#include "ui/views.h"
#include "ui/widgets/terminal_view.h"
#include "ui_test_support.h"

using namespace kestrava;

namespace {

using ui::testing::action;
using ui::testing::QtProgram;
using ui::testing::RealProgram;
using ui::testing::topLevel;

}  // namespace

class WindowsTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs the startup path from MODULE21_Main: the splash, then the menu, then the car window,
  // checking names, texts and a few geometries that pin the layout.
  void splashClickMenuAndTerminalWindow();
  void passwordChallengeByKeyboard();
  void terminalOverAPseudoTerminal();
  void replayWindowControls();
  void liveDisplayAgainstTheSimulator();
  // Last: once the program has ended, Qt runs no further event loop in this process.
  void closingTheMenuEndsTheProgram();
};

void WindowsTest::splashClickMenuAndTerminalWindow() {
  QtProgram p;
  MODULE21_Main(p.app);
  QWidget* splash = topLevel("Form5");
  QVERIFY(splash);
  QCOMPARE(splash->windowTitle(), QString("Kestrava"));
  QVERIFY(splash->findChild<QLabel*>("lblTitle"));
  QCOMPARE(splash->findChild<QLabel*>("lblTitle")->text(), QString("Kestrava for Corvane"));
  // A click anywhere on the splash dismisses it; processEvents lets the close be handled before
  // the splash is looked up again.
  QTest::mouseClick(splash, Qt::LeftButton, {}, QPoint(20, 20));
  QCoreApplication::processEvents();
  QVERIFY(!topLevel("Form5"));

  QWidget* menu = topLevel("Form3");
  QVERIFY(menu);
  QCOMPARE(menu->windowTitle(), QString("Kestrava Menu"));
  QVERIFY(action(menu, "mnuCar"));
  QCOMPARE(action(menu, "mnuCar")->text(), QString("&Car diagnostics"));
  QVERIFY(!action(menu, "mnuDispatch")->isEnabled());
  action(menu, "mnuCar")->trigger();

  QWidget* form1 = topLevel("Form1");
  QVERIFY(form1);
  QCOMPARE(form1->windowTitle(), QString("Kestrava Car"));
  auto* term = form1->findChild<ui::TerminalView*>("Term");
  QVERIFY(term);
  QCOMPARE(term->geometry(), QRect(368, 24, 633, 265));
  // The focus check also passes when the window is not active, since no widget holds focus in an
  // inactive window and the platform may not activate it.
  QVERIFY(term->hasFocus() || QApplication::focusWidget() == term || !form1->isActiveWindow());
  QVERIFY(form1->findChild<QPlainTextEdit*>("Text1"));
  QVERIFY(!form1->findChild<QPlainTextEdit*>("Text1")->isVisible());
  for (const char* name :
       {"Label1", "Label2", "Label3", "Label4", "Label5", "lbl514", "lb4_9", "lbl1316", "lbl_10"}) {
    QVERIFY2(form1->findChild<QLabel*>(name), name);
  }
  QCOMPARE(form1->findChild<QLabel*>("Label2")->text(), QString("Status - "));
  QCOMPARE(form1->findChild<QLabel*>("lbl_16")->text(), QString("TRIP"));
  QCOMPARE(form1->findChild<QLabel*>("Label4")->geometry(), QRect(664, 384, 25, 25));
  for (const char* name :
       {"Command1", "Command2", "Command3", "Command4", "Command5", "Command6"}) {
    QVERIFY2(form1->findChild<QPushButton*>(name), name);
  }
  QCOMPARE(form1->findChild<QPushButton*>("Command4")->text(), QString("ST&U"));
  for (const char* name : {"txtvel", "txtpos", "txtbbt", "txtdpc", "Text2", "Text3", "Text4"}) {
    QVERIFY2(form1->findChild<QLineEdit*>(name), name);
  }
  QCOMPARE(form1->findChild<QLineEdit*>("Text4")->text(), QString("5"));
  QVERIFY(form1->findChild<QPlainTextEdit*>("Text5"));
  QVERIFY(action(form1, "MOpenLog")->isEnabled());
  QVERIFY(!action(form1, "MCloseLog")->isEnabled());
  QVERIFY(!action(form1, "MSendText")->isEnabled());
  QCOMPARE(action(form1, "MOpen")->text(), QString("Port &Open"));
  QVERIFY(!action(form1, "MOpen")->isChecked());
  QVERIFY(menu->isVisible());  // the menu stays open
}

// A wrong entry is refused with a box and left selected, so the next typing replaces it; the
// second entry is accepted and opens the menu.
void WindowsTest::passwordChallengeByKeyboard() {
  QtProgram p;
  p.show(&App::login);
  QWidget* login = topLevel("frmLogin");
  QVERIFY(login);
  login->activateWindow();
  auto* password = login->findChild<QLineEdit*>("txtPassword");
  QVERIFY(password);
  QCOMPARE(password->echoMode(), QLineEdit::Password);
  QCOMPARE(login->focusWidget(), password);
  QTest::keyClicks(password, "12");
  // The refusal box is modal: answer it from inside its own event loop.
  QString boxText, boxTitle;
  // Queued before Return so that it runs once the refusal box's modal loop starts; the keyClick
  // returns only after the box is closed.
  QTimer::singleShot(0, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      boxText = box->text();
      boxTitle = box->windowTitle();
      box->button(QMessageBox::Ok)->click();
    }
  });
  QTest::keyClick(password, Qt::Key_Return);
  QCOMPARE(boxText, QString("Invalid Password, try again!"));
  QCOMPARE(boxTitle, QString("Login"));
  // After the refusal the wrong entry is selected, which is why the typing that follows replaces
  // it and the text becomes exactly the new entry.
  QTRY_COMPARE(password->selectedText(), QString("12"));  // the widget follows within a frame
  QTest::keyClicks(password, "460317");
  QTRY_COMPARE(password->text(), QString("460317"));
  QTest::keyClick(password, Qt::Key_Return);
  QCoreApplication::processEvents();
  QVERIFY(!topLevel("frmLogin"));
  QVERIFY(topLevel("Form3"));
}

void WindowsTest::closingTheMenuEndsTheProgram() {
  QtProgram p;
  p.show(&App::form3);
  QWidget* menu = topLevel("Form3");
  QVERIFY(menu);
  menu->close();
  QCoreApplication::processEvents();  // the core hears of the close once the event is answered
  QVERIFY(p.app.ended());
  QVERIFY(!topLevel("Form3"));
}

// The real window and the real serial component, with a pseudo-terminal as the controller:
// open the port from the menu, receive, type, change the settings, lose the far end.
void WindowsTest::terminalOverAPseudoTerminal() {
  // The pseudo-terminal stands in for the controller: what the program sends can be read from it,
  // and what is written to it arrives at the port.
  auto pty = std::make_unique<testing::Pty>();
  RealProgram p(pty->devicePath());
  App& app = p.app;
  Form1* f = p.f;
  QWidget* form1 = p.form1;
  action(form1, "MOpen")->trigger();
  QVERIFY(f->MSComm1.PortOpen());
  QVERIFY(action(form1, "MOpen")->isChecked());

  auto* term = form1->findChild<ui::TerminalView*>("Term");
  pty->write("Hello\r\n> ");
  // fromDisplay turns the terminal's shown text back into the received bytes, so the CR LF pair is
  // compared as sent.
  QTRY_COMPARE(ui::fromDisplay(term->toPlainText()), std::string("Hello\r\n> "));
  term->setFocus();
  QTest::keyClicks(term, "vel");
  QTest::keyClick(term, Qt::Key_Return);
  std::string far;
  // Each attempt reads up to 5 bytes and appends them, until at least the four expected bytes have
  // arrived; Return goes out as a lone CR.
  QTRY_VERIFY((far += pty->read(5)).size() >= 4);
  QCOMPARE(far, std::string("vel\r"));

  // The settings window: edit and close; the port restarts with the new settings.
  action(form1, "MSettings")->trigger();
  QWidget* config = topLevel("ConfigScrn");
  QVERIFY(config);
  QCOMPARE(config->windowTitle(), QString("Configure Comm Port"));
  auto* settings = config->findChild<QLineEdit*>("Text1");
  QCOMPARE(settings->text(), QString("1200,n,8,1"));
  // selectAll makes the typed settings replace the old ones rather than append to them.
  settings->selectAll();
  QTest::keyClicks(settings, "9600,n,8,1");
  // The core's field follows each keystroke, before the window is closed.
  QCOMPARE(app.find<ConfigScrn>()->Text1.text(), std::string("9600,n,8,1"));
  config->close();
  QCoreApplication::processEvents();
  QVERIFY(!topLevel("ConfigScrn"));
  QCOMPARE(f->MSComm1.Settings(), std::string("9600,n,8,1"));
  QVERIFY(f->MSComm1.PortOpen());

  // Pull the far end: one error box, answered OK; the port ends closed.
  int boxes = 0;
  QString text;
  // Polls every 20 ms for the error box and reschedules itself only while none has been seen, so
  // it stops after answering the first box.
  std::function<void()> answer = [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      ++boxes;
      text = box->text();
      box->button(QMessageBox::Ok)->click();
    }
    if (boxes == 0) QTimer::singleShot(20, answer);
  };
  QTimer::singleShot(20, answer);
  pty->closeFarEnd();
  QTRY_COMPARE(boxes, 1);
  // Waits a further 300 ms to show that losing the far end raises exactly one box, not one per
  // failed read.
  QTest::qWait(300);
  QCOMPARE(boxes, 1);
  QVERIFY(text.contains(QString::fromStdString(pty->devicePath())));
  QVERIFY(!f->MSComm1.PortOpen());
}

void WindowsTest::replayWindowControls() {
  QtProgram p;
  Replay* r = &p.show(&App::replay);
  QWidget* replay = topLevel("Replay");
  QVERIFY(replay);
  QCOMPARE(replay->windowTitle(), QString("Replay Kestrava Log File"));
  auto* bar = replay->findChild<QScrollBar*>("HScroll1");
  QVERIFY(bar);
  // The widget's minimum sits at the left end and stands for the core's 1000, so the widget value
  // runs opposite to the core value.
  QCOMPARE(bar->value(), bar->minimum());  // 1000 stands at the left end
  auto* slow = replay->findChild<QRadioButton*>("Option3");
  auto* fast = replay->findChild<QRadioButton*>("Option1");
  QVERIFY(slow->isChecked());
  QVERIFY(!replay->findChild<QPushButton*>("Command1")->isEnabled());
  QTest::mouseClick(fast, Qt::LeftButton);
  QCOMPARE(r->HScroll1.value(), 100);
  // The widget shows the core value mirrored: a core value of 100 is 900 on the widget's scale.
  QCOMPARE(bar->value(), 900);  // a tenth of the way from the right end
  QVERIFY(fast->isChecked());
  QVERIFY(!slow->isChecked());
  QTRY_COMPARE(replay->findChild<QPlainTextEdit*>("Text5")->toPlainText(), QString("100"));
  // The lowest value stands at the right end.
  bar->triggerAction(QAbstractSlider::SliderToMaximum);
  QCOMPARE(r->HScroll1.value(), 0);
  QVERIFY(!fast->isChecked());
  QVERIFY(!replay->findChild<QRadioButton*>("Option4")->isChecked());
}

// The real window on real timers, fed by the simulator: "pmi 1" fills the grid, "reset" stops
// the polling.
void WindowsTest::liveDisplayAgainstTheSimulator() {
  // The simulator creates the link path once it is ready; the program opens it only after the file
  // exists.
  QTemporaryDir dir;
  const QString link = dir.filePath("controller");
  QProcess sim;
  sim.start(KESTRAVA_SIM_PATH, {"--link", link, "--seed", "4", "--baud", "19200"});
  QVERIFY(sim.waitForStarted());
  QTRY_VERIFY(QFileInfo::exists(link));
  RealProgram p(link.toStdString());
  Form1* f = p.f;
  QWidget* form1 = p.form1;
  action(form1, "MOpen")->trigger();
  QVERIFY(f->MSComm1.PortOpen());

  QTest::mouseClick(form1->findChild<QPushButton*>("Command1"), Qt::LeftButton);
  auto* sm = form1->findChild<QLabel*>("lbl514");
  auto* lamp = form1->findChild<QLabel*>("Label3");
  // The first poll answer can take several seconds, so this wait is allowed 10 seconds.
  QTRY_VERIFY_WITH_TIMEOUT(!form1->findChild<QLabel*>("lbl1_1")->text().isEmpty(), 10000);
  QVERIFY(sm->text() == "0 " || sm->text() == "1 ");
  QTRY_COMPARE(ui::testing::backOf(lamp), QColor(0xC0, 0xC0, 0xC0));
  QVERIFY(form1->findChild<QLineEdit*>("Text3")->isVisible());

  QTest::mouseClick(form1->findChild<QPushButton*>("Command2"), Qt::LeftButton);
  QVERIFY(!f->Timer1.enabled() && !f->Timer2.enabled() && !f->Timer3.enabled());
  QVERIFY(!form1->findChild<QLineEdit*>("Text3")->isVisible());
  // A silence poll that was already armed may still go out once; after that the line is quiet.
  QTest::qWait(2500);
  const std::size_t settled = f->Term.text().size();
  QTest::qWait(3000);
  QCOMPARE(f->Term.text().size(), settled);
  sim.terminate();
  sim.waitForFinished();
}

QTEST_MAIN(WindowsTest)
#include "windows_test.moc"
