// Keys, pastes and composed characters typed into the terminal window's Term, through the real
// widgets: with the port open every character the user produces goes to the port and nothing is
// shown; with it closed they act on the text locally.

#include <QClipboard>
#include <QInputMethodEvent>
#include <QMenu>
#include <QtTest>

#include "link/form1.h"
#include "shell/app.h"
#include "ui/testing/qt_program.h"
#include "ui/widgets/terminal_view.h"
#include "ui_test_support.h"

using namespace kestrava;
using ui::testing::QtProgram;
using ui::testing::topLevel;

namespace {

enum class Route { CtrlV, ShiftInsert, MenuPaste, MiddleClick };

// The terminal window with its Term widget, the port open or closed.
struct Terminal {
  QtProgram p;
  Form1* f = &p.show(&App::form1);
  ui::TerminalView* term = topLevel("Form1")->findChild<ui::TerminalView*>("Term");

  explicit Terminal(bool portOpen) {
    if (portOpen) p.app.dispatch([&] { (void)p.port->setPortOpen(true); });
    term->setFocus();
  }
  void receive(const std::string& text) {
    p.app.dispatch([&] { p.port->receive(text); });
  }
  // Opens Term's edit menu where a right click would and triggers one of its items.
  void editMenu(const char* item) {
    const QPoint at = term->viewport()->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, term->viewport()->mapToGlobal(at));
    QApplication::sendEvent(term->viewport(), &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QAction* chosen = menu->findChild<QAction*>(item);
    QVERIFY2(chosen, item);
    QVERIFY2(chosen->isEnabled(), item);
    chosen->trigger();
    menu->close();
  }
  void paste(Route route) {
    switch (route) {
      case Route::CtrlV:
        QTest::keyClick(term, Qt::Key_V, Qt::ControlModifier);
        break;
      case Route::ShiftInsert:
        QTest::keyClick(term, Qt::Key_Insert, Qt::ShiftModifier);
        break;
      case Route::MenuPaste:
        editMenu("Paste");
        break;
      case Route::MiddleClick:
        QTest::mouseClick(term->viewport(), Qt::MiddleButton, {},
                          term->viewport()->rect().center());
        break;
    }
  }
  std::vector<std::string> sentPieces() const {
    std::vector<std::string> pieces;
    for (const auto& s : p.port->sent()) pieces.push_back(s.data);
    return pieces;
  }
};

}  // namespace

Q_DECLARE_METATYPE(Route)

class InputRoutesTest : public QObject {
  Q_OBJECT

 private slots:
  void controlKeysSendTheirCodesWithThePortOpen_data();
  void controlKeysSendTheirCodesWithThePortOpen();
  void pasteIsSentAsTypedWithThePortOpen_data();
  void pasteIsSentAsTypedWithThePortOpen();
  void pasteAndCopyActLocallyWithThePortClosed_data();
  void pasteAndCopyActLocallyWithThePortClosed();
  void copyingSendsNothing();
  void composedCharactersAreTyped();
  void tabMovesOnAndEditsNothing_data();
  void tabMovesOnAndEditsNothing();
};

void InputRoutesTest::controlKeysSendTheirCodesWithThePortOpen_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<QByteArray>("sent");
  QTest::newRow("Ctrl+C") << int(Qt::Key_C) << QByteArray("\x03");
  QTest::newRow("Ctrl+V") << int(Qt::Key_V) << QByteArray("\x16");
  QTest::newRow("Ctrl+X") << int(Qt::Key_X) << QByteArray("\x18");
  QTest::newRow("Ctrl+A") << int(Qt::Key_A) << QByteArray("\x01");
  QTest::newRow("Ctrl+Z") << int(Qt::Key_Z) << QByteArray("\x1a");
  QTest::newRow("Ctrl+[") << int(Qt::Key_BracketLeft) << QByteArray("\x1b");
}

void InputRoutesTest::controlKeysSendTheirCodesWithThePortOpen() {
  QFETCH(int, key);
  QFETCH(QByteArray, sent);
  Terminal t(true);
  QApplication::clipboard()->setText("from the clipboard");
  t.receive("> status\r\n");
  // A selection that a cut would take away.
  t.p.app.dispatch([&] { t.f->Term.userSelect(2, 6); });
  const std::string before = t.f->Term.text();
  QTest::keyClick(t.term, static_cast<Qt::Key>(key), Qt::ControlModifier);
  QCOMPARE(QByteArray::fromStdString(t.p.port->sentText()), sent);
  QCOMPARE(t.f->Term.text(), before);
  QCOMPARE(t.f->Label5.backColor(), form::kGreen);
  QCOMPARE(QApplication::clipboard()->text(), QString("from the clipboard"));
}

void InputRoutesTest::pasteIsSentAsTypedWithThePortOpen_data() {
  QTest::addColumn<Route>("route");
  QTest::newRow("Shift+Insert") << Route::ShiftInsert;
  QTest::newRow("edit menu") << Route::MenuPaste;
  QTest::newRow("middle click") << Route::MiddleClick;
}

void InputRoutesTest::pasteIsSentAsTypedWithThePortOpen() {
  QFETCH(Route, route);
  Terminal t(true);
  t.receive("> ");
  QApplication::clipboard()->setText("vel\nbbt");
  t.paste(route);
  // One character at a time, a line break as the Enter key's carriage return.
  const std::vector<std::string> typed = {"v", "e", "l", "\r", "b", "b", "t"};
  QCOMPARE(t.sentPieces(), typed);
  // Nothing shown but what the controller echoes.
  QCOMPARE(t.f->Term.text(), std::string("> "));
  t.receive("vel\r\n");
  QTRY_COMPARE(ui::fromDisplay(t.term->toPlainText()), std::string("> vel\r\n"));
}

void InputRoutesTest::pasteAndCopyActLocallyWithThePortClosed_data() {
  QTest::addColumn<Route>("route");
  QTest::newRow("Ctrl+V") << Route::CtrlV;
  QTest::newRow("Shift+Insert") << Route::ShiftInsert;
  QTest::newRow("edit menu") << Route::MenuPaste;
  QTest::newRow("middle click") << Route::MiddleClick;
}

void InputRoutesTest::pasteAndCopyActLocallyWithThePortClosed() {
  QFETCH(Route, route);
  Terminal t(false);
  QTest::keyClicks(t.term, "note: ");
  QApplication::clipboard()->setText("pmii");
  t.paste(route);
  QCOMPARE(t.f->Term.text(), std::string("note: pmii"));
  QTRY_COMPARE(t.term->toPlainText(), QString("note: pmii"));
  QCOMPARE(t.p.port->sentText(), std::string());
}

void InputRoutesTest::copyingSendsNothing() {
  Terminal t(false);
  t.receive("> PMII\r\nline two\r\n");
  t.p.app.dispatch([&] { t.f->Term.userSelect(2, 12); });
  QTest::keyClick(t.term, Qt::Key_C, Qt::ControlModifier);
  // Line ends reach the clipboard as the desktop writes them.
  QCOMPARE(QApplication::clipboard()->text(), QString("PMII\nline t"));
  QCOMPARE(t.f->Term.text(), std::string("> PMII\r\nline two\r\n"));

  // The port open, the edit menu still copies and sends nothing.
  t.p.app.dispatch([&] { (void)t.p.port->setPortOpen(true); });
  QApplication::clipboard()->clear();
  t.p.app.dispatch([&] { t.f->Term.userSelect(0, 6); });
  t.editMenu("Copy");
  QCOMPARE(QApplication::clipboard()->text(), QString("> PMII"));
  QCOMPARE(t.p.port->sentText(), std::string());

  // A line selected to its end (Shift+End) holds its carriage return but not the line feed
  // after it: the clipboard gets the line alone, no stray carriage return.
  t.p.app.dispatch([&] { t.f->Term.userSelect(0, 7); });
  t.editMenu("Copy");
  QCOMPARE(QApplication::clipboard()->text(), QString("> PMII"));
}

void InputRoutesTest::composedCharactersAreTyped() {
  {
    Terminal t(true);
    QInputMethodEvent composed;
    composed.setCommitString(QString::fromUtf8("é"));
    QApplication::sendEvent(t.term, &composed);
    QCOMPARE(t.p.port->sentText(), std::string("\xE9"));
    QCOMPARE(t.f->Term.text(), std::string());
  }
  Terminal t(false);
  QInputMethodEvent composed;
  composed.setCommitString(QString::fromUtf8("ü"));
  QApplication::sendEvent(t.term, &composed);
  QCOMPARE(t.f->Term.text(), std::string("\xFC"));
  QCOMPARE(t.p.port->sentText(), std::string());
}

void InputRoutesTest::tabMovesOnAndEditsNothing_data() {
  QTest::addColumn<bool>("portOpen");
  QTest::newRow("port closed") << false;
  QTest::newRow("port open") << true;
}

// Tab in a multi-line box goes to the next control, as in the other boxes: a tab put into the
// widget behind the core's back would also throw its mirror out of step.
void InputRoutesTest::tabMovesOnAndEditsNothing() {
  QFETCH(bool, portOpen);
  Terminal t(portOpen);
  QWidget* form1 = topLevel("Form1");
  form1->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(form1));
  t.receive("> ");
  t.term->setFocus();
  QTRY_COMPARE(t.term->toPlainText(), QString("> "));
  QTest::keyClick(t.term, Qt::Key_Tab);
  QVERIFY(!t.term->hasFocus());
  QCOMPARE(t.term->toPlainText(), QString("> "));
  QCOMPARE(t.f->Term.text(), std::string("> "));
  QCOMPARE(t.p.port->sentText(), std::string());
}

QTEST_MAIN(InputRoutesTest)
#include "input_routes_test.moc"
