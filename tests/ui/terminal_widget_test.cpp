// The terminal view on its own: its lines against a plain string, selection by mouse and keys,
// the wheel, a dropped head that leaves the view where it was, and what a screen reader reads
// (painting: terminal_painting_test). Then in the terminal window: a mouse selection copied through
// the core, and the view following what arrives.

#include <QAccessible>
#include <QClipboard>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>
#include <cstdio>
#include <memory>
#include <string>

#include "link/form1.h"
#include "shell/app.h"
#include "terminal_view_support.h"
#include "ui/qt_convert.h"
#include "ui/testing/qt_program.h"
#include "ui/widgets/line_store.h"
#include "ui/widgets/terminal_view.h"
#include "ui_test_support.h"

using namespace kestrava;
using ui::TerminalView;

using ui::testing::numberedLines;
using ui::testing::PaintLog;
using ui::testing::ShownView;

class TerminalWidgetTest : public QObject {
  Q_OBJECT

 private slots:
  void linesFollowTheText_data();
  void linesFollowTheText();
  void mouseSelects_data();
  void mouseSelects();
  void keysSelect_data();
  void keysSelect();
  void wheelScrollsThreeLines();
  void droppedHeadKeepsTheView();
  void screenReaderReadsTheText();
  void mouseSelectionIsCopiedWithLineFeeds();
  void arrivingTextBringsTheViewToTheEnd();
};

// Each edit, replayed on a plain string: the lines are the string split at its line feeds, each
// starting where the string says, and every position is in the line that holds it.
void TerminalWidgetTest::linesFollowTheText_data() {
  QTest::addColumn<QString>("script");  // edits: "+text" appends, "-n" drops n, "r a b text"
  QTest::newRow("appended in pieces") << "+ab\r|+\nc|+d\r\n|+";
  QTest::newRow("a backspace across a line feed") << "+one\r\ntwo\r\n|r 8 10 |r 7 8 X";
  QTest::newRow("replaced in the middle") << "+aa\nbb\ncc\ndd|r 4 7 Q\nR\nS";
  QTest::newRow("whole lines dropped") << "+aa\nbb\ncc\ndd|-6";
  QTest::newRow("a line cut in two") << "+aa\nbbbb\ncc|-5";
  QTest::newRow("all dropped then more") << "+aa\nbb|-5|+cc\n";
  QTest::newRow("replaced whole") << "+aa\nbb\n|r 0 6 z";
}

void TerminalWidgetTest::linesFollowTheText() {
  QFETCH(QString, script);
  ui::LineStore store([](std::string_view line) { return static_cast<int>(line.size()) * 7; });
  std::string model;
  for (const QString& step : script.split('|')) {
    const std::string s = step.toStdString();
    if (s[0] == '+') {
      store.replace(model.size(), model.size(), s.substr(1));
      model += s.substr(1);
    } else if (s[0] == '-') {
      const std::size_t n = std::stoul(s.substr(1));
      store.dropHead(n);
      model.erase(0, n);
    } else {
      std::size_t a = 0, b = 0;
      int used = 0;
      std::sscanf(s.c_str(), "r %zu %zu %n", &a, &b, &used);
      const std::string text = s.substr(static_cast<std::size_t>(used));
      store.replace(a, b, text);
      model.replace(a, b - a, text);
    }
    QCOMPARE(store.text(), model);
    QCOMPARE(store.length(), model.size());
    std::size_t start = 0;
    int widest = 0;
    for (int i = 0; i < store.lineCount(); ++i) {
      const std::size_t end = std::min(model.find('\n', start), model.size());
      QCOMPARE(store.lineStart(i), start);
      QCOMPARE(std::string(store.line(i)), model.substr(start, end - start));
      QCOMPARE(store.lineWidth(i), static_cast<int>(end - start) * 7);
      widest = std::max(widest, store.lineWidth(i));
      for (std::size_t p = start; p <= end && p <= model.size(); ++p) QCOMPARE(store.lineOf(p), i);
      start = end + 1;
    }
    QCOMPARE(start, model.size() + 1);  // every line feed ends one line
    QCOMPARE(store.maxWidth(), widest);
    for (std::size_t a = 0; a <= model.size(); ++a) {
      QCOMPARE(store.text(a, model.size()), model.substr(a));
      QCOMPARE(store.text(0, a), model.substr(0, a));
    }
  }
}

void TerminalWidgetTest::mouseSelects_data() {
  QTest::addColumn<QString>("gesture");
  QTest::addColumn<int>("anchor");
  QTest::addColumn<int>("position");
  // The text: "alpha beta\r\ngamma_1 delta\r\n" (line 1 starts at 12).
  QTest::newRow("click places the caret") << "click 3" << 3 << 3;
  QTest::newRow("drag across the line feed") << "drag 2 15" << 2 << 15;
  QTest::newRow("drag backwards") << "drag 15 2" << 15 << 2;
  QTest::newRow("shift-click extends") << "click 1,shift 8" << 1 << 8;
  QTest::newRow("double-click a word") << "double 14" << 12 << 19;
}

void TerminalWidgetTest::mouseSelects() {
  QFETCH(QString, gesture);
  QFETCH(int, anchor);
  QFETCH(int, position);
  ShownView s("alpha beta\r\ngamma_1 delta\r\n");
  QWidget* vp = s.view->viewport();
  QSignalSpy moved(s.view.get(), &TerminalView::selectionMoved);
  for (const QString& step : gesture.split(',')) {
    const QStringList parts = step.split(' ');
    const int a = parts[1].toInt();
    if (parts[0] == "click") {
      QTest::mouseClick(vp, Qt::LeftButton, {}, s.pointOf(a));
    } else if (parts[0] == "shift") {
      QTest::mouseClick(vp, Qt::LeftButton, Qt::ShiftModifier, s.pointOf(a));
    } else if (parts[0] == "double") {
      QTest::mouseDClick(vp, Qt::LeftButton, {}, s.pointOf(a));
    } else {
      const int b = parts[2].toInt();
      QTest::mousePress(vp, Qt::LeftButton, {}, s.pointOf(a));
      QMouseEvent move(QEvent::MouseMove, s.pointOf(b), vp->mapToGlobal(s.pointOf(b)), Qt::NoButton,
                       Qt::LeftButton, {});
      QApplication::sendEvent(vp, &move);
      QTest::mouseRelease(vp, Qt::LeftButton, {}, s.pointOf(b));
    }
  }
  QCOMPARE(s.view->anchor(), anchor);
  QCOMPARE(s.view->position(), position);
  QVERIFY(!moved.isEmpty());
  // The text itself is never the mouse's to change.
  QCOMPARE(s.view->text(), std::string("alpha beta\r\ngamma_1 delta\r\n"));
}

void TerminalWidgetTest::keysSelect_data() {
  QTest::addColumn<int>("from");
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<int>("anchor");
  QTest::addColumn<int>("position");
  const int shift = Qt::ShiftModifier;
  const int ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
  // "line 0\r\n" ... "line 29\r\n": lines 0-9 take 8 characters each.
  QTest::newRow("right") << 2 << int(Qt::Key_Right) << 0 << 3 << 3;
  QTest::newRow("shift+right") << 2 << int(Qt::Key_Right) << shift << 2 << 3;
  QTest::newRow("shift+left at the start") << 0 << int(Qt::Key_Left) << shift << 0 << 0;
  QTest::newRow("shift+down keeps the column") << 3 << int(Qt::Key_Down) << shift << 3 << 11;
  QTest::newRow("shift+up") << 11 << int(Qt::Key_Up) << shift << 11 << 3;
  QTest::newRow("shift+end takes the line's return") << 8 << int(Qt::Key_End) << shift << 8 << 15;
  QTest::newRow("shift+home") << 12 << int(Qt::Key_Home) << shift << 12 << 8;
  QTest::newRow("shift+page down") << 0 << int(Qt::Key_PageDown) << shift << 0 << -1;
  QTest::newRow("ctrl+shift+end") << 5 << int(Qt::Key_End) << ctrlShift << 5 << -2;
  QTest::newRow("ctrl+shift+home") << 20 << int(Qt::Key_Home) << ctrlShift << 20 << 0;
}

void TerminalWidgetTest::keysSelect() {
  QFETCH(int, from);
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QFETCH(int, anchor);
  QFETCH(int, position);
  const std::string text = numberedLines(0, 30);
  ShownView s(text);
  s.view->setFocus();
  s.view->setSelection(from, from);
  QSignalSpy moved(s.view.get(), &TerminalView::selectionMoved);
  if (position == -1) {  // a page of lines down, same column
    position = static_cast<int>(s.view->lines().lineStart(s.view->pageLines()));
  } else if (position == -2) {
    position = static_cast<int>(text.size());
  }
  QTest::keyClick(s.view.get(), static_cast<Qt::Key>(key),
                  static_cast<Qt::KeyboardModifiers>(modifiers));
  QCOMPARE(s.view->anchor(), anchor);
  QCOMPARE(s.view->position(), position);
  QCOMPARE(moved.isEmpty(), anchor == from && position == from);
  // The caret is kept in view.
  QVERIFY(s.view->viewport()->rect().contains(s.view->caretRect()));
  QCOMPARE(s.view->text(), text);
}

void TerminalWidgetTest::wheelScrollsThreeLines() {
  ShownView s(numberedLines(0, 40));
  QScrollBar* bar = s.view->verticalScrollBar();
  QCOMPARE(bar->value(), 0);
  const QPoint at = s.view->viewport()->rect().center();
  QWheelEvent down(at, s.view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                   {}, Qt::NoScrollPhase, false);
  QApplication::sendEvent(s.view->viewport(), &down);
  QCOMPARE(bar->value(), QApplication::wheelScrollLines());
  QCOMPARE(s.view->firstVisibleLine(), QApplication::wheelScrollLines());
}

// The core drops the oldest lines while the user reads further down: the lines on screen stay
// where they are, and nothing needs drawing again.
void TerminalWidgetTest::droppedHeadKeepsTheView() {
  ShownView s(numberedLines(0, 100));
  s.view->verticalScrollBar()->setValue(50);
  QCoreApplication::processEvents();
  const std::string firstShown(s.view->lines().line(s.view->firstVisibleLine()));
  QCOMPARE(firstShown, std::string("line 50\r"));
  PaintLog log(s.view->viewport());
  s.view->dropHead(static_cast<int>(numberedLines(0, 10).size()));
  QCoreApplication::processEvents();
  QCOMPARE(s.view->firstVisibleLine(), 40);
  QCOMPARE(std::string(s.view->lines().line(40)), firstShown);
  QCOMPARE(log.paints, 0);
  // Dropping the lines on screen too shows the first that stays.
  s.view->dropHead(static_cast<int>(numberedLines(10, 60).size()));
  QCOMPARE(s.view->firstVisibleLine(), 0);
  QCOMPARE(std::string(s.view->lines().line(0)), std::string("line 70\r"));
}

void TerminalWidgetTest::screenReaderReadsTheText() {
  ShownView s("> PMII\r\nline two\r\n");
  s.view->setAccessibleName("Terminal");
  s.view->setSelection(2, 6);
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(s.view.get());
  QVERIFY(a);
  QCOMPARE(a->role(), QAccessible::EditableText);
  QCOMPARE(a->text(QAccessible::Name), QString("Terminal"));
  QVERIFY(a->state().multiLine);
  QAccessibleTextInterface* text = a->textInterface();
  QVERIFY(text);
  QCOMPARE(text->characterCount(), 18);
  QCOMPARE(ui::fromDisplay(text->text(0, text->characterCount())),
           std::string("> PMII\r\nline two\r\n"));
  QCOMPARE(text->cursorPosition(), 6);
  QCOMPARE(text->selectionCount(), 1);
  int start = 0, end = 0;
  text->selection(0, &start, &end);
  QCOMPARE(start, 2);
  QCOMPARE(end, 6);
  QCOMPARE(text->textAtOffset(10, QAccessible::LineBoundary, &start, &end).left(8),
           QString("line two"));
  // A reader that moves the caret moves it as the user would: the core hears of it.
  QSignalSpy moved(s.view.get(), &TerminalView::selectionMoved);
  text->setCursorPosition(9);
  QCOMPARE(s.view->position(), 9);
  QCOMPARE(moved.size(), 1);
}

void TerminalWidgetTest::mouseSelectionIsCopiedWithLineFeeds() {
  ui::testing::QtProgram p;
  Form1* f = &p.show(&App::form1);
  auto* term = ui::testing::topLevel("Form1")->findChild<TerminalView*>("Term");
  p.app.dispatch([&] { p.port->receive("> PMII\r\nline two\r\n"); });
  p.views.viewOf(*f)->nextFrame();
  QWidget* vp = term->viewport();
  auto pointOf = [&](int pos) {
    const QRect r = term->characterRect(pos);
    return QPoint(r.left() + 1, r.center().y());
  };
  QTest::mousePress(vp, Qt::LeftButton, {}, pointOf(2));
  QMouseEvent move(QEvent::MouseMove, pointOf(12), vp->mapToGlobal(pointOf(12)), Qt::NoButton,
                   Qt::LeftButton, {});
  QApplication::sendEvent(vp, &move);
  QTest::mouseRelease(vp, Qt::LeftButton, {}, pointOf(12));
  // The core holds the selection the mouse made.
  QCOMPARE(f->Term.selStart(), 2);
  QCOMPARE(f->Term.selLength(), 10);
  const QPoint at = vp->rect().center();
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, vp->mapToGlobal(at));
  QApplication::sendEvent(vp, &event);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  QVERIFY(menu);
  menu->findChild<QAction*>("Copy")->trigger();
  menu->close();
  QCOMPARE(QApplication::clipboard()->text(), QString("PMII\nline"));
}

// The core puts the caret at the end of what arrives: a user who scrolled up to read is brought
// back to the end with the next frame.
void TerminalWidgetTest::arrivingTextBringsTheViewToTheEnd() {
  ui::testing::QtProgram p;
  Form1* f = &p.show(&App::form1);
  ui::WindowView* view = p.views.viewOf(*f);
  auto* term = ui::testing::topLevel("Form1")->findChild<TerminalView*>("Term");
  p.app.dispatch([&] { p.port->receive(numberedLines(0, 80)); });
  view->nextFrame();
  QScrollBar* bar = term->verticalScrollBar();
  QCOMPARE(bar->value(), bar->maximum());
  bar->setValue(3);
  view->nextFrame();
  QCOMPARE(bar->value(), 3);  // no text, no move
  p.app.dispatch([&] { p.port->receive("line 80\r\n"); });
  view->nextFrame();
  QCOMPARE(bar->value(), bar->maximum());
  QVERIFY(term->viewport()->rect().contains(term->caretRect()));
}

QTEST_MAIN(TerminalWidgetTest)
#include "terminal_widget_test.moc"
