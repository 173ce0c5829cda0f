// The unlabelled fields and lamps of both windows, as a newcomer meets them on the real
// widgets: a tooltip and a name that screen readers say, with the unit or form; in their
// designed places.

#include <QAccessible>
#include <QApplication>
#include <QWidget>
#include <QtTest>

#include "link/form1.h"
#include "replay/replay.h"
#include "shell/app.h"
#include "ui/qt_convert.h"
#include "ui/testing/qt_program.h"

using namespace kestrava;

// QtTest fixture with one data-driven slot; each row builds its own program, so no window state
// carries between rows.
class FieldNamesTest : public QObject {
  Q_OBJECT

 private slots:
  void namedAndExplainedInBothWindows_data();
  void namedAndExplainedInBothWindows();
};

// Adds one row per window and control, named like "Form1 txtvel": `both` adds the same
// expectations for Form1 and Replay, and the Text5 and Text4 rows are added singly.
void FieldNamesTest::namedAndExplainedInBothWindows_data() {
  QTest::addColumn<QString>("window");
  QTest::addColumn<QString>("control");
  QTest::addColumn<QString>("name");      // what a screen reader says
  QTest::addColumn<QString>("tipNames");  // a word the tooltip holds
  // Each call yields two rows with identical name and tooltip word, one per window.
  const auto both = [](const char* control, const char* name, const char* tip) {
    for (const char* window : {"Form1", "Replay"}) {
      QTest::addRow("%s %s", window, control) << window << control << name << tip;
    }
  };
  both("txtvel", "Velocity, feet per minute", "feet per minute");
  both("Text2", "Stop count", "velocity falls to 0");
  both("txtbbt", "bbt reading, 5 characters", "\"bbt\"");
  both("txtpos", "Floor for DOB: B or 1-6", "B or 1 to 6");
  both("txtdpc", "Notes field, free text", "nothing is sent");
  both("Label3", "Poll lamp", "dark green");
  both("Label4", "Receive lamp", "dark red");
  both("Label5", "Transmit lamp", "green");
  QTest::addRow("Form1 Text5") << "Form1"
                               << "Text5"
                               << "Fault reading (flt0), as the controller sends it"
                               << "\"flt0\"";
  QTest::addRow("Form1 Text4") << "Form1"
                               << "Text4"
                               << "Stress test number: sent as scc followed by it"
                               << "every 8 seconds";
  // Text5 is named differently here from the Form1 row above.
  QTest::addRow("Replay Text5") << "Replay"
                                << "Text5"
                                << "Replay interval, milliseconds per line"
                                << "Milliseconds";
}

// Shows the row's window, finds the control by object name in its view, then checks the name, the
// tooltip and the place.
void FieldNamesTest::namedAndExplainedInBothWindows() {
  QFETCH(QString, window);
  QFETCH(QString, control);
  QFETCH(QString, name);
  QFETCH(QString, tipNames);
  ui::testing::QtProgram p;
  // Both branches are cast to form::Window& so the conditional has one type; `core` is then the
  // design object whose control geometry is compared below.
  form::Window& core = window == "Form1" ? static_cast<form::Window&>(p.show(&App::form1))
                                         : static_cast<form::Window&>(p.show(&App::replay));
  QWidget* view = p.views.viewOf(core);
  QVERIFY(view);
  auto* w = view->findChild<QWidget*>(control);
  QVERIFY(w);
  QCOMPARE(w->accessibleName(), name);
  // Checks the name as the accessibility interface reports it as well as the widget property.
  QCOMPARE(QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name), name);
  QVERIFY2(w->toolTip().contains(tipNames), qPrintable(w->toolTip()));
  // Only Replay's lamps must also carry "stays grey"; Form1's lamps need only the per-row word.
  if (window == "Replay" && control.startsWith("Label")) {
    QVERIFY2(w->toolTip().contains("stays grey"), qPrintable(w->toolTip()));
  }
  // Nothing moved: the widget stands where its control was designed.
  const form::Rect& g = core.find(control.toStdString())->geometry();
  // The expected rect is the control's designed left, top, width and height, each passed through
  // ui::px.
  QCOMPARE(w->geometry(), QRect(ui::px(g.left), ui::px(g.top), ui::px(g.width), ui::px(g.height)));
}

QTEST_MAIN(FieldNamesTest)
#include "field_names_test.moc"
