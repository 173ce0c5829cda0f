// The replay speed bar, option buttons, menus, captions and file dialogs, used through the real
// widgets as a technician uses them.

#include <QAccessible>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QtTest>

#include "link/form1.h"
#include "replay/replay.h"
#include "shell/app.h"
#include "ui/qt_platform.h"
#include "ui/testing/qt_program.h"
#include "ui_test_support.h"

using namespace kestrava;
using ui::testing::action;
using ui::testing::chooseFile;
using ui::testing::clickBox;
using ui::testing::ModalAnswers;
using ui::testing::QtProgram;
using ui::testing::topLevel;

namespace {

enum class Move {
  RightArrow,
  LeftArrow,
  TroughRight,
  TroughLeft,
  KeyRight,
  KeyLeft,
  KeyEnd,
  KeyHome,
  WheelDown,
  WheelUp,
  DragRight,
  DragLeft
};

// Returns where the style draws one part of the bar, in the bar's own coordinates. The option
// mirrors the bar's current range, steps, position and inverted appearance; if it differed from
// what is painted, the rect would not match the screen and clicks would land on another part.
QRect partOf(QScrollBar* bar, QStyle::SubControl part) {
  QStyleOptionSlider opt;
  opt.initFrom(bar);
  opt.subControls = QStyle::SC_All;
  opt.orientation = bar->orientation();
  opt.minimum = bar->minimum();
  opt.maximum = bar->maximum();
  opt.sliderPosition = bar->sliderPosition();
  opt.sliderValue = bar->value();
  opt.singleStep = bar->singleStep();
  opt.pageStep = bar->pageStep();
  opt.upsideDown = bar->invertedAppearance();
  return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, bar);
}

// Sends one wheel notch straight to the bar: an angle delta of 120 is one notch, negative for
// wheel down, with no pixel delta and no inversion.
void wheel(QScrollBar* bar, int delta) {
  const QPointF at = bar->rect().center();
  QWheelEvent event(at, bar->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(bar, &event);
}

// Presses on the thumb's centre, moves it horizontally by dx and releases there, as a mouse drag
// would.
void drag(QScrollBar* bar, int dx) {
  const QPoint from = partOf(bar, QStyle::SC_ScrollBarSlider).center();
  QTest::mousePress(bar, Qt::LeftButton, {}, from);
  QTest::mouseMove(bar, from + QPoint(dx, 0));
  QTest::mouseRelease(bar, Qt::LeftButton, {}, from + QPoint(dx, 0));
}

}  // namespace

// Lets the Move enum be stored in a test data column and read back with QFETCH.
Q_DECLARE_METATYPE(Move)

class WidgetsTest : public QObject {
  Q_OBJECT

 private slots:
  void speedBarMovesTowardTheEndItPointsAt_data();
  void speedBarMovesTowardTheEndItPointsAt();
  void speedBarTakesTheFocus();
  void optionButtonsThroughAccessibility();
  void aBoxIsAsWideAsItsTitle();
  void onlyATickedItemCarriesACheckMark();
  void fileNamesShowAsTheDialogGivesThem();
  void logDialogFiltersReadAsDesigned_data();
  void logDialogFiltersReadAsDesigned();
  void allFilesListsNamesWithoutADot();
};

void WidgetsTest::speedBarMovesTowardTheEndItPointsAt_data() {
  QTest::addColumn<Move>("move");
  // Each row starts from 500. A right-hand move lowers the core value, since the lowest value
  // stands at the right end.
  QTest::addColumn<int>("direction");  // -1: toward 0 at the right end, +1: toward 1000
  QTest::addColumn<int>("expected");   // the exact value from 500, or -1 where it is the style's
  // Arrow clicks, trough clicks and arrow keys all expect a change of exactly one unit from 500;
  // End and Home go to the ends, 0 and 1000.
  QTest::newRow("right arrow") << Move::RightArrow << -1 << 499;
  QTest::newRow("left arrow") << Move::LeftArrow << 1 << 501;
  QTest::newRow("trough right of the thumb") << Move::TroughRight << -1 << 499;
  QTest::newRow("trough left of the thumb") << Move::TroughLeft << 1 << 501;
  QTest::newRow("Right key") << Move::KeyRight << -1 << 499;
  QTest::newRow("Left key") << Move::KeyLeft << 1 << 501;
  QTest::newRow("End key") << Move::KeyEnd << -1 << 0;
  QTest::newRow("Home key") << Move::KeyHome << 1 << 1000;
  // Wheel and drag rows expect -1: the step depends on the style, so only the direction is
  // checked.
  QTest::newRow("wheel down") << Move::WheelDown << -1 << -1;
  QTest::newRow("wheel up") << Move::WheelUp << 1 << -1;
  QTest::newRow("thumb dragged right") << Move::DragRight << -1 << -1;
  QTest::newRow("thumb dragged left") << Move::DragLeft << 1 << -1;
}

void WidgetsTest::speedBarMovesTowardTheEndItPointsAt() {
  QFETCH(Move, move);
  QFETCH(int, direction);
  QFETCH(int, expected);
  QtProgram p;
  Replay& r = p.show(&App::replay);
  QWidget* replay = topLevel("Replay");
  auto* bar = replay->findChild<QScrollBar*>("HScroll1");
  // "Med" puts the thumb in the middle.
  QTest::mouseClick(replay->findChild<QRadioButton*>("Option2"), Qt::LeftButton);
  QCOMPARE(r.HScroll1.value(), 500);
  switch (move) {
    case Move::RightArrow:
      QTest::mouseClick(bar, Qt::LeftButton, {}, partOf(bar, QStyle::SC_ScrollBarAddLine).center());
      break;
    case Move::LeftArrow:
      QTest::mouseClick(bar, Qt::LeftButton, {}, partOf(bar, QStyle::SC_ScrollBarSubLine).center());
      break;
    case Move::TroughRight:
      QTest::mouseClick(bar, Qt::LeftButton, {}, partOf(bar, QStyle::SC_ScrollBarAddPage).center());
      break;
    case Move::TroughLeft:
      QTest::mouseClick(bar, Qt::LeftButton, {}, partOf(bar, QStyle::SC_ScrollBarSubPage).center());
      break;
    case Move::KeyRight:
      QTest::keyClick(bar, Qt::Key_Right);
      break;
    case Move::KeyLeft:
      QTest::keyClick(bar, Qt::Key_Left);
      break;
    case Move::KeyEnd:
      QTest::keyClick(bar, Qt::Key_End);
      break;
    case Move::KeyHome:
      QTest::keyClick(bar, Qt::Key_Home);
      break;
    case Move::WheelDown:
      wheel(bar, -120);
      break;
    case Move::WheelUp:
      wheel(bar, 120);
      break;
    case Move::DragRight:
      drag(bar, 30);
      break;
    case Move::DragLeft:
      drag(bar, -30);
      break;
  }
  const int value = r.HScroll1.value();
  // An expected value of -1 skips the exact comparison; the direction check below applies to every
  // row.
  if (expected >= 0) QCOMPARE(value, expected);
  QVERIFY2(direction < 0 ? value < 500 : value > 500, qPrintable(QString::number(value)));
  // The core saw the change: the interval and its field follow.
  QCOMPARE(r.Timer7.interval(), value);
  QCOMPARE(r.Text5.text(), std::to_string(value));
  // The thumb stands where the value says: further right for a lower value.
  const QRect thumb = partOf(bar, QStyle::SC_ScrollBarSlider);
  const QRect groove = partOf(bar, QStyle::SC_ScrollBarGroove);
  const int middle = groove.center().x();
  // The 490 and 510 margins leave values near the middle unchecked, where the thumb may still
  // overlap the groove's centre.
  if (value < 490) QVERIFY(thumb.center().x() > middle);
  if (value > 510) QVERIFY(thumb.center().x() < middle);
}

// The speed bar is a control like any other: a click gives it the focus, Tab reaches it, and
// then its keys move it.
void WidgetsTest::speedBarTakesTheFocus() {
  QtProgram p;
  Replay& r = p.show(&App::replay);
  QWidget* replay = topLevel("Replay");
  // The window is activated first because a widget only takes keyboard focus in the active window.
  replay->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(replay));
  auto* bar = replay->findChild<QScrollBar*>("HScroll1");
  auto* med = replay->findChild<QRadioButton*>("Option2");
  QTest::mouseClick(med, Qt::LeftButton);
  // A click on the arrow both gives the bar focus and moves it one unit; the End key then reaches
  // 0.
  QTest::mouseClick(bar, Qt::LeftButton, {}, partOf(bar, QStyle::SC_ScrollBarAddLine).center());
  QCOMPARE(QApplication::focusWidget(), bar);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
  QCOMPARE(r.HScroll1.value(), 0);
  QVERIFY(r.HScroll1.hasFocus());

  // Focused, the thumb carries a mark.
  const QImage focused = bar->grab().toImage();
  med->setFocus();
  QVERIFY(!bar->hasFocus());
  QVERIFY(bar->grab().toImage() != focused);

  // Tabbing stops once the bar has focus, and at most eight presses keep the loop bounded; the
  // comparison after it fails if the bar was never reached.
  for (int i = 0; i < 8 && QApplication::focusWidget() != bar; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  QCOMPARE(QApplication::focusWidget(), bar);
}

void WidgetsTest::optionButtonsThroughAccessibility() {
  QtProgram p;
  Replay& r = p.show(&App::replay);
  QWidget* replay = topLevel("Replay");
  auto* fast = replay->findChild<QRadioButton*>("Option1");
  auto* slow = replay->findChild<QRadioButton*>("Option3");
  // The radio button is reached through its accessible interface, the same path a screen reader
  // takes.
  QAccessibleInterface* announced = QAccessible::queryAccessibleInterface(fast);
  QVERIFY(announced);
  QCOMPARE(announced->role(), QAccessible::RadioButton);
  QCOMPARE(announced->text(QAccessible::Name), QString("Fast"));
  QAccessibleActionInterface* actions = announced->actionInterface();
  QVERIFY(actions);
  QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));

  // A screen reader selects "Fast" as a click would.
  actions->doAction(QAccessibleActionInterface::toggleAction());
  QVERIFY(r.Option1.value());
  QVERIFY(!r.Option3.value());
  // Choosing Fast sets the speed to 100 in the core, the bar and the timer together.
  QCOMPARE(r.HScroll1.value(), 100);
  QCOMPARE(r.Timer7.interval(), 100);
  QVERIFY(fast->isChecked());
  QVERIFY(!slow->isChecked());
  QVERIFY(announced->state().checked);

  // Toggling the selected option again leaves it selected: an option is cleared by choosing
  // another.
  actions->doAction(QAccessibleActionInterface::toggleAction());
  QVERIFY(r.Option1.value());
  QVERIFY(fast->isChecked());
  QCOMPARE(r.HScroll1.value(), 100);
}

void WidgetsTest::onlyATickedItemCarriesACheckMark() {
  QtProgram p;
  p.show(&App::replay);
  p.show(&App::form1);
  QWidget* form1 = topLevel("Form1");
  for (const char* window : {"Form1", "Replay"}) {
    // Before the port opens, no item in any menu of either window may be checkable, so none shows
    // a check mark.
    for (QMenu* menu : topLevel(window)->findChildren<QMenu*>()) {
      for (QAction* item : menu->actions()) {
        if (item->isSeparator()) continue;
        QVERIFY2(!item->isCheckable(), qPrintable(QString(window) + " " + item->text()));
      }
    }
  }
  // The port item becomes checkable only while it is ticked: opening the port ticks it, and
  // closing the port clears the tick.
  QAction* portOpen = action(form1, "MOpen");
  portOpen->trigger();
  QVERIFY(p.port->PortOpen());
  QVERIFY(portOpen->isCheckable());
  QVERIFY(portOpen->isChecked());
  QVERIFY(!action(form1, "MSettings")->isCheckable());
  QVERIFY(!action(form1, "MFileExit")->isCheckable());
  portOpen->trigger();
  QVERIFY(!p.port->PortOpen());
  QVERIFY(!portOpen->isChecked());
}

void WidgetsTest::fileNamesShowAsTheDialogGivesThem() {
  // The non-ASCII name checks that the chosen path reaches the title and the boxes without a
  // change in encoding.
  QTemporaryDir dir;
  const QString log = dir.filePath(QString::fromUtf8("Störung.log"));
  QtProgram p;
  Form1& f = p.show(&App::form1);
  QWidget* form1 = topLevel("Form1");
  {
    // ModalAnswers answers the modal windows that open, in the order given; answered() counts how
    // many it used.
    ModalAnswers answers;
    answers.then(chooseFile(log));
    action(form1, "MOpenLog")->trigger();
    QCOMPARE(answers.answered(), 1);
  }
  QCOMPARE(form1->windowTitle(), QString::fromUtf8("Tavrin - Störung.log"));
  // Opening the log creates the file, which makes the next open of the same name ask whether to
  // replace it.
  QVERIFY(QFileInfo::exists(log));
  action(form1, "MCloseLog")->trigger();

  // The replace question names the file as the dialog does.
  QString question;
  {
    ModalAnswers answers;
    answers.then(chooseFile(log));
    // Answering No keeps the log as it was, so the title stays the same.
    answers.then(clickBox(QMessageBox::No, &question));
    action(form1, "MOpenLog")->trigger();
    QCOMPARE(answers.answered(), 2);
  }
  QCOMPARE(question, "Replace existing file - " + log + "?");
  QCOMPARE(form1->windowTitle(), QString::fromUtf8("Tavrin - Störung.log"));
  // Closes the log by calling the handler on the core's side directly instead of through the menu.
  p.app.dispatch([&] { f.Form1_MCloseLog_Click(); });

  // So does the replay window's "not found!".
  const QString missing = dir.filePath(QString::fromUtf8("Fahrkorb-Prüfung.log"));
  p.show(&App::replay);
  QString notFound;
  {
    // A missing file raises the not-found box and the dialog opens again; the empty choice and the
    // last OK close what follows, four modals in all.
    ModalAnswers answers;
    answers.then(chooseFile(missing));
    answers.then(clickBox(QMessageBox::Ok, &notFound));
    answers.then(chooseFile({}));
    answers.then(clickBox(QMessageBox::Ok));
    action(topLevel("Replay"), "MRplayLog")->trigger();
    QCOMPARE(answers.answered(), 4);
  }
  QCOMPARE(notFound, missing + " not found!");
}

void WidgetsTest::logDialogFiltersReadAsDesigned_data() {
  QTest::addColumn<QString>("filter");
  QTest::addColumn<QStringList>("shown");
  // The filter string alternates description and pattern, separated by bars. A description that
  // already shows its patterns is kept as written, even where its case differs from the pattern.
  QTest::newRow("log files") << "Log Files (*.LOG)|*.log|All Files (*.*)|*.*"
                             << QStringList{"Log Files (*.LOG)", "All Files (*.*)"};
  QTest::newRow("replay") << "Text Files (*.log)|*.log|All Files (*.*)|*.*"
                          << QStringList{"Text Files (*.log)", "All Files (*.*)"};
  // When the description has no patterns, they are appended in parentheses with the semicolons
  // turned into spaces: "Logs|*.log;*.txt" becomes "Logs (*.log *.txt)".
  QTest::newRow("patterns not in the description")
      << "Logs|*.log;*.txt" << QStringList{"Logs (*.log *.txt)"};
}

void WidgetsTest::logDialogFiltersReadAsDesigned() {
  QFETCH(QString, filter);
  QFETCH(QStringList, shown);
  QCOMPARE(ui::QtPlatform::nameFilters(filter.toStdString()), shown);
}

// The log dialog as the user sees it: the filters as designed, and "All Files (*.*)" lists a
// name without a dot, as it does on Windows.
void WidgetsTest::allFilesListsNamesWithoutADot() {
  QtProgram p;
  p.show(&App::form1);
  QStringList filters;
  QStringList modelFilters;
  ModalAnswers answers;
  // Runs inside the dialog's modal loop: reads the filters, moves the file type box down to the
  // second one, reads the model's filters and then rejects the dialog so the trigger returns.
  answers.then([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    filters = dialog->nameFilters();
    auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
    types->setFocus();
    QTest::keyClick(types, Qt::Key_Down);
    modelFilters = dialog->findChild<QFileSystemModel*>()->nameFilters();
    dialog->reject();
  });
  action(topLevel("Form1"), "MOpenLog")->trigger();
  QCOMPARE(answers.answered(), 1);
  QCOMPARE(filters, (QStringList{"Log Files (*.LOG)", "All Files (*.*)"}));
  // The model's filter for "All Files (*.*)" becomes "*", so a name without a dot is still listed.
  QCOMPARE(modelFilters, QStringList{"*"});
}

// The line error box's title is its instruction: the box is wide enough to show it whole.
void WidgetsTest::aBoxIsAsWideAsItsTitle() {
  QtProgram p;
  Form1& f = p.show(&App::form1);
  // The port must be open for the event to raise the error box.
  p.app.dispatch([&] { (void)p.port->setPortOpen(true); });
  QString title;
  int width = 0;
  ModalAnswers answers;
  answers.then([&](QWidget* modal) {
    title = modal->windowTitle();
    width = modal->width();
    // Reads the box's title and width before answering OK, since the box is gone once the trigger
    // returns.
    clickBox(QMessageBox::Ok)(modal);
  });
  p.app.dispatch([&] { p.port->raiseEvent(link::comm::kEventTxFull); });
  QCOMPARE(answers.answered(), 1);
  QCOMPARE(title, QString("Press Cancel to Quit, Ok to ignore."));
  // A window frame puts its icon and buttons beside the title: about 100 pixels.
  QVERIFY2(width >= QFontMetrics(QApplication::font()).horizontalAdvance(title) + 100,
           qPrintable(QString::number(width)));
  // Answering OK ignores the error: the port stays open.
  QVERIFY(f.MSComm1.PortOpen());
}

QTEST_MAIN(WidgetsTest)
#include "widgets_test.moc"
