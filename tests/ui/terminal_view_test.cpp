// The terminal window's widgets following the core: text once a frame and in pieces, the caret
// and the view at the end, the receive lamp lit for a frame per receipt and held lit while
// replies keep coming, frames only when something changed, a covered terminal left alone until
// it can be seen.

#include <QLabel>
#include <QScrollBar>
#include <QtTest>
#include <set>

#include "link/form1.h"
#include "shell/app.h"
#include "ui/lamps.h"
#include "ui/testing/qt_program.h"
#include "ui/widgets/terminal_view.h"
#include "ui_test_support.h"

using namespace kestrava;

namespace {

using ui::testing::backOf;
using ui::testing::QtProgram;
using ui::testing::topLevel;

// The colours a lamp showed, frame by frame: a colour is logged when a frame shows it in place
// of the one before.
class ShownColours {
 public:
  explicit ShownColours(QWidget* lamp) : lamp_(lamp), last_(backOf(lamp)) {}
  QList<QColor> colours;
  void frameShown() {
    const QColor now = backOf(lamp_);
    if (now != last_) colours << now;
    last_ = now;
  }

 private:
  QWidget* lamp_;
  QColor last_;
};

// Counts the events of one type a widget gets.
class EventCount : public QObject {
 public:
  EventCount(QWidget* w, QEvent::Type type) : type_(type) { w->installEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == type_) ++count;
    return false;
  }

 private:
  QEvent::Type type_;
};

}  // namespace

class TerminalViewTest : public QObject {
  Q_OBJECT

 private slots:
  void terminalMirrorsTheCoreIncrementally();
  void terminalFollowsWhatArrives();
  void terminalTrimmedAndExtendedInOneFrame();
  void lampShowsEveryReceiptForAFrame();
  void lampHeldLitWhileRepliesArrive();
  void lampPaintsItsColourWithoutANewPalette();
  void framesOnlyWhenSomethingChanged();
  void coveredTerminalCatchesUpWhenUncovered();
  void hiddenWindowCatchesUpWhenShown();
};

void TerminalViewTest::terminalMirrorsTheCoreIncrementally() {
  QtProgram p;
  Form1* f = &p.show(&App::form1);
  QWidget* form1 = topLevel("Form1");
  auto* term = form1->findChild<ui::TerminalView*>("Term");
  term->setFocus();
  QTest::keyClicks(term, "hi");
  // Typed with the port closed: shown.
  QCOMPARE(f->Term.text(), std::string("hi"));
  p.app.dispatch([&] {
    std::string chunk = "AB\r\nC\bD";
    f->AppendToTerm(f->Term, chunk);
  });
  QCOMPARE(f->Term.text(), std::string("hiAB\r\nD"));
  // The widget follows the core within a frame, caret included.
  QTRY_COMPARE(ui::fromDisplay(term->toPlainText()), f->Term.text());
  QTRY_COMPARE(term->position(), f->Term.length());
  p.app.dispatch([&] {
    std::string chunk = "\bZ";
    f->AppendToTerm(f->Term, chunk);
  });
  QTRY_COMPARE(ui::fromDisplay(term->toPlainText()), std::string("hiAB\r\nZ"));

  p.app.dispatch([&] { (void)p.port->setPortOpen(true); });
  QTest::keyClicks(term, "k");
  QCOMPARE(p.port->sentText(), std::string("k"));
  // With the port open: sent, not shown.
  QCOMPARE(f->Term.text(), std::string("hiAB\r\nZ"));
  QCOMPARE(f->Label5.backColor(), form::kGreen);
}

// Each chunk puts the caret at the end of Term: the widget scrolls there, as the box would.
void TerminalViewTest::terminalFollowsWhatArrives() {
  QtProgram p;
  Form1* f = &p.show(&App::form1);
  auto* term = topLevel("Form1")->findChild<ui::TerminalView*>("Term");
  for (int i = 0; i < 400; ++i) {
    p.app.dispatch([&] {
      std::string chunk = "PMI " + std::to_string(i) + "  0 1 0 0 1 1 0 1 0 1 0 0 0 1 0 1\r\n";
      f->AppendToTerm(f->Term, chunk);
    });
    if (i % 50 == 0) QCoreApplication::processEvents();
  }
  QScrollBar* bar = term->verticalScrollBar();
  QTRY_COMPARE(ui::fromDisplay(term->toPlainText()), f->Term.text());
  // Scrolled to the end (the caret's empty last line may leave the last step unused), the
  // caret inside the viewport.
  QVERIFY(bar->maximum() > 0);
  QVERIFY(bar->value() >= bar->maximum() - 1);
  QVERIFY(term->caretRect().top() >= 0);
  QVERIFY(term->caretRect().bottom() <= term->viewport()->height());
}

// A full terminal drops its head while a chunk arrives: the widget shows exactly the core's
// text after the frame, with the lines that stayed kept as they were.
void TerminalViewTest::terminalTrimmedAndExtendedInOneFrame() {
  QtProgram p;
  Form1* f = &p.show(&App::form1);
  ui::WindowView* view = p.views.viewOf(*f);
  auto* term = topLevel("Form1")->findChild<ui::TerminalView*>("Term");
  int line = 0;
  auto receive = [&](std::string chunk) {
    p.app.dispatch([&] { f->AppendToTerm(f->Term, chunk); });
  };
  while (f->Term.length() < 16370) receive("PMI " + std::to_string(line++) + " 0 1 1 0\r\n");
  view->nextFrame();
  QCOMPARE(ui::fromDisplay(term->toPlainText()), f->Term.text());
  const ui::LineStore& lines = term->lines();
  const std::string lastText(lines.line(lines.lineCount() - 2));
  const long measuredBefore = lines.measured();
  const int linesBefore = lines.lineCount();
  std::set<std::string> before;
  for (int i = 0; i < lines.lineCount(); ++i) before.emplace(lines.line(i));

  receive("PMI " + std::to_string(line++) + " 0 1 1 0\r\n");
  receive("PMI " + std::to_string(line++) + " 0 1 1 0\r\n");
  receive("partial\b\b");
  QVERIFY(f->Term.length() < 16384 - 4000);  // trimmed within this frame
  view->nextFrame();
  QCOMPARE(ui::fromDisplay(term->toPlainText()), f->Term.text());
  QCOMPARE(term->position(), f->Term.length());
  // The last full line before the frame is kept, three from the end; the lines that stayed
  // were not measured again: only the two new lines, the new last line and a first line the
  // trimming cut in two were.
  QCOMPARE(std::string(lines.line(lines.lineCount() - 4)), lastText);
  const long cut = before.count(std::string(lines.line(0))) ? 0 : 1;
  QCOMPARE(lines.measured() - measuredBefore, 3 + cut);
  QVERIFY(lines.lineCount() < linesBefore);
}

// The receive lamp is lit for a millisecond per chunk: the widget shows it lit for the frame in
// which that happened, and grey again once the line is quiet. The frames are shown one by one.
void TerminalViewTest::lampShowsEveryReceiptForAFrame() {
  QtProgram p;
  Form1* f = &p.show(&App::form1);
  ui::WindowView* view = p.views.viewOf(*f);
  auto* lamp = topLevel("Form1")->findChild<QLabel*>("Label4");
  const QColor grey(0xC0, 0xC0, 0xC0);
  const QColor darkRed(0xC0, 0, 0);
  QCOMPARE(backOf(lamp), grey);
  ShownColours shown(lamp);
  auto receipt = [&] {
    p.app.dispatch([&] { f->Label4.setBackColor(form::kDarkRed); });
    p.app.dispatch([&] { f->Label4.setBackColor(form::kGrey); });
  };
  auto frame = [&] {
    view->nextFrame();
    shown.frameShown();
  };
  receipt();
  frame();
  frame();
  QCOMPARE(shown.colours, (QList<QColor>{darkRed, grey}));
  // Lit again within every frame: it stays lit, and is put out once.
  for (int n = 0; n < 10; ++n) {
    receipt();
    frame();
  }
  frame();
  QCOMPARE(backOf(lamp), grey);
  QCOMPARE(shown.colours, (QList<QColor>{darkRed, grey, darkRed, grey}));
}

// The lamp lit by a receipt and put out by the core a moment later stays lit on screen for the
// hold, and for a whole hold after each further receipt; then it goes out once.
void TerminalViewTest::lampHeldLitWhileRepliesArrive() {
  QtProgram p;
  Form1* f = &p.show(&App::form1);
  ui::LabelWidget lamp(f->Label4, nullptr);
  ui::LampPainter lamps;
  lamps.add(f->Label4, &lamp);
  const QColor grey(0xC0, 0xC0, 0xC0);
  const QColor darkRed(0xC0, 0, 0);
  const int hold = ui::LampPainter::kHoldMs;
  std::optional<std::int64_t> litDue, outDue;  // when the lamp needs a frame, lit and put out
  auto receiptAt = [&](std::int64_t ms) {
    p.app.dispatch([&] { f->Label4.setBackColor(form::kDarkRed); });
    lamps.mark(f->Label4, ms);
    litDue = lamps.due();
    p.app.dispatch([&] { f->Label4.setBackColor(form::kGrey); });
    lamps.mark(f->Label4, ms);
    outDue = lamps.due();
  };
  QVERIFY(!lamps.due().has_value());
  receiptAt(1000);
  QCOMPARE(litDue.value(), ui::LampPainter::kAsSoonAsMay);  // with the next frame
  QCOMPARE(lamps.nextFrame(1000).value(), std::int64_t{1000 + hold});
  QCOMPARE(lamp.backColour(), darkRed);
  // Lit and put out again while it shows lit: no frame is needed before the hold is over.
  receiptAt(1010);
  QVERIFY(!litDue.has_value());
  QCOMPARE(outDue.value(), std::int64_t{1010 + hold});
  QCOMPARE(lamps.nextFrame(1050).value(), std::int64_t{1010 + hold});
  QCOMPARE(lamp.backColour(), darkRed);
  receiptAt(1080);  // the next reply within the hold
  QCOMPARE(lamps.nextFrame(1080 + hold / 2).value(), std::int64_t{1080 + hold});
  QCOMPARE(lamp.backColour(), darkRed);
  QVERIFY(!lamps.nextFrame(1080 + hold).has_value());
  QCOMPARE(lamp.backColour(), grey);
  // Quiet for longer than the hold: the next receipt lights it with the next frame again.
  receiptAt(2000);
  QCOMPARE(litDue.value(), ui::LampPainter::kAsSoonAsMay);
}

// A lit lamp is painted in its colour inside its border. Lighting it gives it no new palette:
// a palette change makes the whole window work out again which parts its controls cover.
void TerminalViewTest::lampPaintsItsColourWithoutANewPalette() {
  QtProgram p;
  Form1* f = &p.show(&App::form1);
  ui::WindowView* view = p.views.viewOf(*f);
  auto* lamp = topLevel("Form1")->findChild<QLabel*>("Label4");
  EventCount paletteChanges(lamp, QEvent::PaletteChange);
  const QPoint inside(lamp->width() / 2, lamp->height() / 2);
  const struct {
    form::Color colour;
    QColor shown;
  } cases[] = {{form::kDarkRed, QColor(0xC0, 0, 0)},
               {form::kGreen, QColor(0, 0xFF, 0)},
               {form::kGrey, QColor(0xC0, 0xC0, 0xC0)}};
  for (const auto& c : cases) {
    p.app.dispatch([&] { f->Label4.setBackColor(c.colour); });
    view->nextFrame();
    QCOMPARE(backOf(lamp), c.shown);
    QCOMPARE(lamp->grab().toImage().pixelColor(inside), c.shown);
  }
  QCOMPARE(paletteChanges.count, 0);
}

// Nothing changed, nothing pending: the window wakes up for no frame of its own. A change is
// shown when the event loop is next free once the last frame is a frame's time old, without
// waiting for a frame timer.
void TerminalViewTest::framesOnlyWhenSomethingChanged() {
  QtProgram p;
  Form1* f = &p.show(&App::form1);
  ui::WindowView* view = p.views.viewOf(*f);
  auto* lamp = topLevel("Form1")->findChild<QLabel*>("Label4");
  auto* term = topLevel("Form1")->findChild<ui::TerminalView*>("Term");
  QTRY_VERIFY(!view->framePending());
  p.platform.moveClockForward(ui::WindowView::kFrameMs);
  p.app.dispatch([&] {
    f->Label4.setBackColor(form::kDarkRed);
    std::string chunk = "PMI 1\r\n";
    f->AppendToTerm(f->Term, chunk);
  });
  QVERIFY(view->framePending());
  for (int pass = 0; pass < 3; ++pass) QCoreApplication::processEvents();
  QCOMPARE(backOf(lamp), QColor(0xC0, 0, 0));
  QCOMPARE(ui::fromDisplay(term->toPlainText()), f->Term.text());
  // The lamp stays lit; once the core puts it out, one more frame puts it out on screen.
  p.app.dispatch([&] { f->Label4.setBackColor(form::kGrey); });
  p.platform.moveClockForward(ui::LampPainter::kHoldMs);
  QTRY_COMPARE(backOf(lamp), QColor(0xC0, 0xC0, 0xC0));
  QTRY_VERIFY(!view->framePending());
}

// In poll mode the panel covers the terminal whole: what arrives is not laid out into a widget
// nobody sees, and the terminal shows it all at once when the panel goes.
void TerminalViewTest::coveredTerminalCatchesUpWhenUncovered() {
  QtProgram p;
  Form1* f = &p.show(&App::form1);
  ui::WindowView* view = p.views.viewOf(*f);
  auto* term = topLevel("Form1")->findChild<ui::TerminalView*>("Term");
  // Found uncovered first: the panel's coming is what makes it covered.
  p.app.dispatch([&] {
    std::string chunk = "before the panel\r\n";
    f->AppendToTerm(f->Term, chunk);
  });
  view->nextFrame();
  QCOMPARE(ui::fromDisplay(term->toPlainText()), f->Term.text());
  p.app.dispatch([&] { f->Command1.click(); });  // "pmi 1": the panel over the terminal
  QVERIFY(term->isVisible());
  QVERIFY(term->visibleRegion().isEmpty());
  const QString before = term->toPlainText();
  p.app.dispatch([&] {
    std::string chunk = "PMI #  = = = =\r\n";
    f->AppendToTerm(f->Term, chunk);
  });
  view->nextFrame();
  QCOMPARE(term->toPlainText(), before);
  p.app.dispatch([&] { f->Command2.click(); });  // "reset": the panel goes
  QCOMPARE(ui::fromDisplay(term->toPlainText()), f->Term.text());
  QCOMPARE(term->position(), f->Term.length());
}

// A window that cannot be seen lays nothing out; shown again, it shows what came meanwhile.
void TerminalViewTest::hiddenWindowCatchesUpWhenShown() {
  QtProgram p;
  Form1* f = &p.show(&App::form1);
  ui::WindowView* view = p.views.viewOf(*f);
  auto* term = view->findChild<ui::TerminalView*>("Term");
  view->hide();
  const QString before = term->toPlainText();
  p.app.dispatch([&] {
    std::string chunk = "while hidden\r\n";
    f->AppendToTerm(f->Term, chunk);
  });
  view->nextFrame();
  QCOMPARE(term->toPlainText(), before);
  view->show();
  QCOMPARE(ui::fromDisplay(term->toPlainText()), f->Term.text());
}

QTEST_MAIN(TerminalViewTest)
#include "terminal_view_test.moc"
