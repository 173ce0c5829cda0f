// The terminal window's status strip through the real widgets: below the designed client area,
// read by screen readers, and following the port through the menu, the settings window, the
// line error box and a device that goes away and comes back.

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "link/config_scrn.h"
#include "link/form1.h"
#include "real_program.h"
#include "shell/app.h"
#include "support/controller.h"
#include "support/pty.h"
#include "ui/status_strip.h"
#include "ui/testing/qt_program.h"
#include "ui/window_view.h"
#include "ui_test_support.h"

using namespace kestrava;

namespace {

using ui::testing::action;
using ui::testing::clickBox;
using ui::testing::ModalAnswers;
using ui::testing::QtProgram;
using ui::testing::RealProgram;
using ui::testing::topLevel;

ui::StatusStripView* stripOf(QWidget* window) {
  return window->findChild<ui::StatusStripView*>("statusStrip");
}

// The strip's tests read its whole line from the tooltip, which holds all of it even where the
// label has to cut it short.

// The areas a widget was asked to paint.
class PaintedAreas : public QObject {
 public:
  explicit PaintedAreas(QWidget* widget) { widget->installEventFilter(this); }
  QRegion region;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(event)->region();
    return false;
  }
};

// What a screen reader is given for the strip.
QString spoken(QWidget* strip) {
  return QAccessible::queryAccessibleInterface(strip)->text(QAccessible::Name);
}

// Opens the port from the menu, presses "pmi 1" and lets the controller answer with a frame.
void openAndDecodeAFrame(QtProgram& p, QWidget* form1) {
  action(form1, "MOpen")->trigger();
  form1->findChild<QPushButton*>("Command1")->click();  // "pmi 1"
  p.app.dispatch([&] { p.port->receive("> PMII\r\n" + testing::frameWithSm('2')); });
}

// The strip's contents as the user sees them, and the same line drawn in one run by QPainter
// on the strip's own background, in its font and colour, on the same baseline.
std::pair<QImage, QImage> shownAndExpected(ui::StatusStripView* strip) {
  const QRect room = strip->contentsRect();
  const QImage shown = strip->grab(room).toImage().convertToFormat(QImage::Format_RGB32);
  QImage expected(room.size() * shown.devicePixelRatio(), QImage::Format_RGB32);
  expected.setDevicePixelRatio(shown.devicePixelRatio());
  expected.fill(strip->palette().color(QPalette::Window));
  QPainter painter(&expected);
  painter.setFont(strip->font());
  painter.setPen(strip->palette().color(QPalette::WindowText));
  const QFontMetrics metrics = strip->fontMetrics();
  painter.drawText(QPointF(0, (room.height() - metrics.height()) / 2 + metrics.ascent()),
                   strip->text());
  return {shown, expected};
}

}  // namespace

class StatusStripTest : public QObject {
  Q_OBJECT

 private slots:
  void belowTheDesignedClientAreaWhichKeepsItsLayout();
  void theMenuTheErrorBoxAndTheSettingsWindow();
  void countsOnlyWhileShownAndPolling();
  void aDeviceThatGoesAwayAndComesBack();
  void aLineTooLongEndsInAnEllipsis();
  void aNewAgeRepaintsFromItsSectionOn();
  void drawsItsLineAsOneRunOfTextWould();
};

// The window grows by the strip's height; the client area keeps its designed size and every
// control its place, "Status -" and its line included.
void StatusStripTest::belowTheDesignedClientAreaWhichKeepsItsLayout() {
  QtProgram p;
  Form1& f = p.show(&App::form1);
  QWidget* form1 = topLevel("Form1");
  QVERIFY(form1);
  QWidget* client = form1->findChild<QWidget*>("client");
  auto* strip = stripOf(form1);
  QVERIFY(client && strip);
  QVERIFY(strip->isVisible());
  QCOMPARE(client->size(), QSize(ui::px(f.clientWidth()), ui::px(f.clientHeight())));
  QCOMPARE(strip->geometry().top(), client->geometry().bottom() + 1);
  QCOMPARE(strip->width(), client->width());
  QCOMPARE(form1->height(), client->geometry().bottom() + 1 + strip->height());
  auto* status = client->findChild<QLabel*>("Label1");
  QCOMPARE(status->geometry(), QRect(ui::px(855), 0, ui::px(10215), ui::px(240)));
  QCOMPARE(status->text(), QString());
  QCOMPARE(client->findChild<QLabel*>("Label2")->text(), QString("Status - "));
}

void StatusStripTest::theMenuTheErrorBoxAndTheSettingsWindow() {
  QtProgram p;
  Form1& f = p.show(&App::form1);
  QWidget* form1 = topLevel("Form1");
  auto* strip = stripOf(form1);
  const QString port1 = QString::fromStdString("Port 1 (" + link::deviceForPort(1) + ")");
  const QString dot = QStringLiteral("   \u00b7   ");
  QCOMPARE(strip->toolTip(), port1 + dot + "1200,n,8,1" + dot + "Closed");
  QCOMPARE(spoken(strip), "Link status: " + port1 + ", 1200,n,8,1, Closed");

  action(form1, "MOpen")->trigger();
  QCOMPARE(strip->toolTip(), port1 + dot + "1200,n,8,1" + dot + "Open");
  QCOMPARE(spoken(strip), "Link status: " + port1 + ", 1200,n,8,1, Open");

  // Cancel in the line error box closes the port; Port Open keeps its check mark.
  ModalAnswers answers;
  answers.then(clickBox(QMessageBox::Cancel));
  p.app.dispatch([&] { p.port->raiseEvent(link::comm::kEventCtsTimeout); });
  QCOMPARE(answers.answered(), 1);
  QVERIFY(action(form1, "MOpen")->isChecked());
  QCOMPARE(strip->toolTip(), port1 + dot + "1200,n,8,1" + dot + "Closed");
  action(form1, "MOpen")->trigger();  // the mark is on: this use opens the port
  QCOMPARE(strip->toolTip(), port1 + dot + "1200,n,8,1" + dot + "Open");

  // A refused setting leaves the strip (and the port) as it was; a good one shows at once.
  for (const char* typed : {"9600,x,8,1", "9600,e,7,1"}) {
    action(form1, "MSettings")->trigger();
    QWidget* config = topLevel("ConfigScrn");
    QVERIFY(config);
    auto* settings = config->findChild<QLineEdit*>("Text1");
    settings->selectAll();
    QTest::keyClicks(settings, typed);
    QString said;
    answers.then(clickBox(QMessageBox::Ok, &said));
    config->close();
    QTRY_VERIFY(!topLevel("ConfigScrn"));
    if (QString(typed) == "9600,x,8,1") {
      QTRY_VERIFY(said.contains("The port was left as it was"));
      QCOMPARE(strip->toolTip(), port1 + dot + "1200,n,8,1" + dot + "Open");
    } else {
      QCOMPARE(strip->toolTip(), port1 + dot + "9600,e,7,1" + dot + "Open");
    }
  }
  QVERIFY(f.MSComm1.PortOpen());
}

// The strip asks the clock again only while an age can change and the window is shown.
void StatusStripTest::countsOnlyWhileShownAndPolling() {
  QtProgram p;
  Form1& f = p.show(&App::form1);
  QWidget* form1 = topLevel("Form1");
  auto* strip = stripOf(form1);
  action(form1, "MOpen")->trigger();
  QVERIFY(!strip->counting());
  form1->findChild<QPushButton*>("Command1")->click();  // "pmi 1"
  QVERIFY(f.Text3.visible());
  QVERIFY(
      strip->toolTip().endsWith("No frame yet   \u00b7   Last minute: 0 frames decoded, 0 cut"));
  QVERIFY2(strip->counting(), "the 10 seconds of silence");
  form1->hide();
  QVERIFY(!strip->counting());
  form1->show();
  QVERIFY(strip->counting());
  p.platform.moveClockForward(10'000);
  strip->render();
  QVERIFY(strip->toolTip().contains("Open   \u00b7   No reply"));
  QVERIFY2(!strip->counting(), "no frame yet: nothing changes with time alone");
  p.app.dispatch([&] { p.port->receive("> PMII\r\n" + testing::frameWithSm('2')); });
  QVERIFY(!strip->toolTip().contains("No reply"));
  QTRY_VERIFY(strip->toolTip().contains("Last frame 0 s ago"));  // the decode tick, 250 ms on
  QVERIFY2(strip->counting(), "the frame's age");
  // The age rides the window's frames: the next frame after the second has passed shows it.
  auto* view = qobject_cast<ui::WindowView*>(form1);
  QVERIFY(view);
  p.platform.moveClockForward(400);
  view->nextFrame();
  QVERIFY(strip->toolTip().contains("Last frame 0 s ago"));
  p.platform.moveClockForward(700);
  view->nextFrame();
  QVERIFY(strip->toolTip().contains("Last frame 1 s ago"));
  form1->findChild<QPushButton*>("Command2")->click();  // "reset"
  QVERIFY(!strip->counting());
  QVERIFY(strip->toolTip().endsWith("Open"));
}

// The real serial component on a pseudo-terminal: its far end closes, and the strip says
// "Device gone" already while the warning is on the screen; opening the port again on a device
// that is there makes it "Open".
void StatusStripTest::aDeviceThatGoesAwayAndComesBack() {
  auto pty = std::make_unique<testing::Pty>();
  RealProgram p(pty->devicePath());
  auto* strip = stripOf(p.form1);
  action(p.form1, "MOpen")->trigger();
  QVERIFY(strip->toolTip().contains("Open"));
  QVERIFY(
      strip->toolTip().startsWith(QString::fromStdString("Port 1 (" + pty->devicePath() + ")")));

  ModalAnswers answers;
  QString duringBox;
  answers.then([&](QWidget* modal) {
    duringBox = spoken(strip);
    clickBox(QMessageBox::Ok)(modal);
  });
  pty->closeFarEnd();
  QTRY_COMPARE(answers.answered(), 1);
  QVERIFY2(duringBox.endsWith(", 1200,n,8,1, Device gone"), qPrintable(duringBox));
  QVERIFY(strip->toolTip().endsWith("Device gone"));
  QVERIFY(action(p.form1, "MOpen")->isChecked());

  auto back = std::make_unique<testing::Pty>();  // the adapter plugged in again
  qputenv("KESTRAVA_COM1", QByteArray::fromStdString(back->devicePath()));
  action(p.form1, "MOpen")->trigger();
  QVERIFY(p.f->MSComm1.PortOpen());
  QCOMPARE(strip->toolTip(), QString::fromStdString("Port 1 (" + back->devicePath() +
                                                    ")   \u00b7   1200,n,8,1   \u00b7   Open"));
}

// A line wider than the window ends in "..." where it is cut; the tooltip and the screen reader
// still have all of it, and a wider strip shows it whole again.
void StatusStripTest::aLineTooLongEndsInAnEllipsis() {
  QtProgram p;
  p.show(&App::form1);
  QWidget* form1 = topLevel("Form1");
  auto* strip = stripOf(form1);
  action(form1, "MOpen")->trigger();
  const QString whole = strip->toolTip();
  QVERIFY(whole.endsWith("Open"));
  QCOMPARE(strip->text(), whole);
  const int wide = strip->width();
  strip->resize(wide / 4, strip->height());
  QVERIFY(strip->text().endsWith(QChar(0x2026)));
  QVERIFY(whole.startsWith(strip->text().chopped(1)));
  QVERIFY(strip->fontMetrics().horizontalAdvance(strip->text()) <= strip->contentsRect().width());
  QCOMPARE(strip->toolTip(), whole);
  QVERIFY(spoken(strip).endsWith("Open"));
  // At every width, a cut within a section or just after one ends in "..." and fits.
  for (int width = wide; width > 40; --width) {
    strip->resize(width, strip->height());
    const QString shown = strip->text();
    const int room = strip->contentsRect().width();
    QVERIFY2(shown == whole || (shown.endsWith(QChar(0x2026)) && shown.size() > 1 &&
                                whole.startsWith(shown.chopped(1))),
             qPrintable(QString("%1 wide: %2").arg(width).arg(shown)));
    QVERIFY2(strip->fontMetrics().horizontalAdvance(shown) <= room,
             qPrintable(QString("%1 wide: %2").arg(width).arg(shown)));
  }
  // A new font at the same width cuts the line again, in its own measure.
  strip->resize(wide / 4, strip->height());
  QVERIFY(strip->text().endsWith(QChar(0x2026)));
  QFont bigger = strip->font();
  bigger.setPointSize(bigger.pointSize() + 4);
  strip->setFont(bigger);
  const QString recut = strip->text();
  QVERIFY2(recut.endsWith(QChar(0x2026)) && whole.startsWith(recut.chopped(1)), qPrintable(recut));
  QVERIFY2(strip->fontMetrics().horizontalAdvance(recut) <= strip->contentsRect().width(),
           qPrintable(recut));
  strip->setFont(QFont());
  strip->resize(wide, strip->height());
  QCOMPARE(strip->text(), whole);
}

// The strip draws its sections one by one and keeps their shaped glyphs; on the screen that
// is the line as one run of text would draw it: at the start, after a new age and in a new font.
void StatusStripTest::drawsItsLineAsOneRunOfTextWould() {
  QtProgram p;
  p.show(&App::form1);
  QWidget* form1 = topLevel("Form1");
  auto* strip = stripOf(form1);
  auto* view = qobject_cast<ui::WindowView*>(form1);
  openAndDecodeAFrame(p, form1);
  QTRY_VERIFY(strip->text().contains("Last frame 0 s ago"));
  const auto check = [&](const char* when) {
    const auto [shown, expected] = shownAndExpected(strip);
    QVERIFY2(shown == expected, when);
  };
  check("at the start");
  p.platform.moveClockForward(2'100);
  view->nextFrame();
  QTRY_VERIFY(strip->text().contains("Last frame 2 s ago"));
  check("after a new age");
  QFont bigger = strip->font();
  bigger.setPointSize(bigger.pointSize() + 3);
  strip->setFont(bigger);
  check("in a new font");
}

// Once a second the age is new: the strip shapes and paints from its section on, and leaves the
// port, the settings and the port's state before it as they are on the screen.
void StatusStripTest::aNewAgeRepaintsFromItsSectionOn() {
  QtProgram p;
  p.show(&App::form1);
  QWidget* form1 = topLevel("Form1");
  auto* strip = stripOf(form1);
  auto* view = qobject_cast<ui::WindowView*>(form1);
  QVERIFY(view);
  openAndDecodeAFrame(p, form1);
  QTRY_VERIFY(strip->text().contains("Last frame 0 s ago"));
  QTest::qWait(0);  // what the strip had to paint so far is painted

  PaintedAreas painted(strip);
  p.platform.moveClockForward(1'100);
  view->nextFrame();
  QTRY_VERIFY(!painted.region.isEmpty());
  const QString line = strip->text();
  QVERIFY2(line.contains("Last frame 1 s ago"), qPrintable(line));
  // The age's section, led by its separator, starts where the port's state ends.
  const QString before = line.left(line.indexOf(QStringLiteral("   \u00b7   Last frame")));
  QVERIFY(before.endsWith("Open"));
  const int ageLeft = strip->contentsRect().left() + strip->fontMetrics().horizontalAdvance(before);
  QVERIFY2(painted.region.boundingRect().left() >= ageLeft - 1,
           qPrintable(QString("painted from x %1, the age's section starts at %2")
                          .arg(painted.region.boundingRect().left())
                          .arg(ageLeft)));
  QVERIFY(strip->contentsRect().contains(painted.region.boundingRect()));

  // A new font lays out, measures and paints all of it again.
  painted.region = QRegion();
  QFont bigger = strip->font();
  bigger.setPointSize(bigger.pointSize() + 4);
  strip->setFont(bigger);
  QTRY_VERIFY(!painted.region.isEmpty());
  QVERIFY(painted.region.boundingRect().left() <= strip->contentsRect().left());
  const QString refitted = strip->text();
  QVERIFY(refitted == line ||
          (refitted.endsWith(QChar(0x2026)) && line.startsWith(refitted.chopped(1))));
  QVERIFY(strip->fontMetrics().horizontalAdvance(refitted) <= strip->contentsRect().width());
}

QTEST_MAIN(StatusStripTest)
#include "status_strip_test.moc"
