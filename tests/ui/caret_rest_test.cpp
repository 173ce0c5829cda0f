// The caret rests after ten seconds without a key, a click or a change of focus, and blinks
// again at the next one; on the virtual clock, with real widgets taking the events.

#include <QLineEdit>
#include <QtTest>
#include <functional>
#include <memory>

#include "runtime/testing/virtual_platform.h"
#include "ui/caret_rest.h"
#include "ui/widgets/terminal_view.h"

using kestrava::form::testing::VirtualPlatform;
using kestrava::ui::CaretRest;

namespace {

constexpr int kDesktopBlinkMs = 1000;

// Two boxes in a window, as a user has them; the caret rest watching the whole program.
struct Desk {
  VirtualPlatform platform;
  QWidget window;
  QLineEdit* first = new QLineEdit(&window);
  QLineEdit* second = new QLineEdit(&window);
  std::unique_ptr<CaretRest> rest;

  Desk() {
    QApplication::setCursorFlashTime(kDesktopBlinkMs);
    second->move(0, 40);
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window)) qWarning("the window was not made active");
    first->setFocus();
    rest = std::make_unique<CaretRest>(platform);
  }
};

using Act = std::function<void(Desk&)>;

}  // namespace

Q_DECLARE_METATYPE(Act)

class CaretRestTest : public QObject {
  Q_OBJECT

 private slots:
  void restsAfterTenQuietSeconds() {
    Desk d;
    d.platform.advance(CaretRest::kRestMs - 1);
    QCOMPARE(QApplication::cursorFlashTime(), kDesktopBlinkMs);
    d.platform.advance(1);
    QVERIFY(d.rest->resting());
    QCOMPARE(QApplication::cursorFlashTime(), 0);
    // Resting costs nothing further: no timer is left to wake the program.
    d.platform.advance(60'000);
    QCOMPARE(QApplication::cursorFlashTime(), 0);
  }

  void theUserWakesIt_data() {
    QTest::addColumn<Act>("act");
    QTest::newRow("key") << Act([](Desk& d) { QTest::keyClick(d.first, Qt::Key_A); });
    QTest::newRow("click") << Act([](Desk& d) { QTest::mouseClick(d.second, Qt::LeftButton); });
    QTest::newRow("focus moved") << Act([](Desk& d) { d.second->setFocus(); });
    QTest::newRow("composed character") << Act([](Desk& d) {
      QInputMethodEvent composed;
      composed.setCommitString("é");
      QApplication::sendEvent(d.first, &composed);
    });
  }
  // Blinking again at once, and resting only after ten more quiet seconds.
  void theUserWakesIt() {
    QFETCH(Act, act);
    Desk d;
    d.platform.advance(CaretRest::kRestMs);
    QCOMPARE(QApplication::cursorFlashTime(), 0);
    d.platform.advance(5'000);
    act(d);
    QCOMPARE(QApplication::cursorFlashTime(), kDesktopBlinkMs);
    d.platform.advance(CaretRest::kRestMs - 1);
    QCOMPARE(QApplication::cursorFlashTime(), kDesktopBlinkMs);
    d.platform.advance(1);
    QCOMPARE(QApplication::cursorFlashTime(), 0);
  }

  // A key just before the rest puts it off by ten seconds from the key.
  void typingPutsTheRestOff() {
    Desk d;
    for (int i = 0; i < 5; ++i) {
      d.platform.advance(CaretRest::kRestMs - 100);
      QTest::keyClick(d.first, Qt::Key_B);
    }
    QVERIFY(!d.rest->resting());
    QCOMPARE(QApplication::cursorFlashTime(), kDesktopBlinkMs);
  }

  // The desktop's setting comes back when the program's windows go, resting or not.
  void theDesktopsBlinkIsGivenBack() {
    {
      Desk d;
      d.platform.advance(CaretRest::kRestMs);
      QCOMPARE(QApplication::cursorFlashTime(), 0);
    }
    QCOMPARE(QApplication::cursorFlashTime(), kDesktopBlinkMs);
  }

  // The terminal draws its own caret: it rests with the others, shown, and blinks again with
  // them.
  void theTerminalsCaretRestsToo() {
    Desk d;
    auto* term = new kestrava::ui::TerminalView(&d.window);
    term->move(0, 80);
    term->show();
    term->setFocus();
    QVERIFY(term->caretBlinking());
    d.platform.advance(CaretRest::kRestMs);
    QVERIFY(!term->caretBlinking());
    QVERIFY(term->caretShown());
    QTest::keyClick(term, Qt::Key_Right);
    QVERIFY(term->caretBlinking());
  }

  // A desktop set not to blink is left alone: nothing to rest, no timer at all.
  void aSteadyDesktopIsLeftAlone() {
    VirtualPlatform platform;
    QApplication::setCursorFlashTime(0);
    CaretRest rest(platform);
    platform.advance(CaretRest::kRestMs * 3);
    QVERIFY(!rest.resting());
    QCOMPARE(QApplication::cursorFlashTime(), 0);
    QApplication::setCursorFlashTime(kDesktopBlinkMs);
  }
};

QTEST_MAIN(CaretRestTest)
#include "caret_rest_test.moc"
