// Visit analysis through the real windows: the File menu's Save Recent Text and its dialog, and a
// visit recorded from the simulator with a log open, decoded afterwards.

#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>
#include <map>

#include "decode/iso_time.h"
#include "diag/pmi_decoder.h"
#include "link/form1.h"
#include "link/qt/qt_comm_control.h"
#include "shell/app.h"
#include "support/decode_run.h"
#include "support/temp_dir.h"
#include "ui/qt_platform.h"
#include "ui/testing/qt_program.h"
#include "ui/views.h"
#include "ui_test_support.h"

using namespace kestrava;
using ui::testing::action;
using ui::testing::chooseFile;
using ui::testing::clickBox;
using ui::testing::ModalAnswers;
using ui::testing::QtProgram;
using ui::testing::topLevel;
using ui::testing::typeFileName;

namespace {

std::string trimmed(std::string cell) {
  while (!cell.empty() && (cell.back() == ' ' || cell.back() == '\r')) cell.pop_back();
  return cell;
}

}  // namespace

class VisitTest : public QObject {
  Q_OBJECT

 private slots:
  void saveRecentTextFollowsCloseLogFile();
  void saveRecentTextAsksAsTheLogDoes();
  void enterEnterKeepsTheFileChosen_data();
  void enterEnterKeepsTheFileChosen();
  void aVisitDecodesToTheFramesTheWindowShowed();
};

void VisitTest::saveRecentTextFollowsCloseLogFile() {
  QtProgram p;
  p.show(&App::form1);
  auto* file = topLevel("Form1")->findChild<QMenu*>("MFile");
  QVERIFY(file);
  QStringList names, texts;
  for (QAction* a : file->actions()) {
    names << a->objectName();
    texts << a->text();
  }
  QCOMPARE(names, (QStringList{"MOpenLog", "MCloseLog", "MSaveRecent", "MRplayLog", "M3",
                               "MSendText", "Bar2", "MFileExit"}));
  QCOMPARE(texts[2], QString("Save &Recent Text..."));
  QVERIFY(file->actions()[2]->isEnabled());
  QVERIFY(!file->actions()[2]->isCheckable());
}

// The save dialog as the user meets it, the replace question from the program, not the dialog.
void VisitTest::saveRecentTextAsksAsTheLogDoes() {
  QTemporaryDir dir;
  QtProgram p;
  Form1& f = p.show(&App::form1);
  p.app.dispatch([&] {
    std::string chunk = "> PMII\r";
    f.AppendToTerm(f.Term, chunk);
  });
  QWidget* form1 = topLevel("Form1");
  QString title;
  QStringList filters;
  QString suffix;
  bool saving = false, asksItself = true;
  {
    ModalAnswers answers;
    answers.then([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      title = dialog->windowTitle();
      filters = dialog->nameFilters();
      suffix = dialog->defaultSuffix();
      saving = dialog->acceptMode() == QFileDialog::AcceptSave;
      asksItself = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
      dialog->selectFile(dir.filePath("recent"));
      QMetaObject::invokeMethod(dialog, "accept");
    });
    action(form1, "MSaveRecent")->trigger();
    QCOMPARE(answers.answered(), 1);
  }
  QCOMPARE(title, QString("Save Recent Received Text"));
  QCOMPARE(filters, (QStringList{"Log Files (*.LOG)", "All Files (*.*)"}));
  QCOMPARE(suffix, QString("LOG"));
  QVERIFY(saving);
  QVERIFY(!asksItself);
  const QString saved = dir.filePath("recent.LOG");
  QCOMPARE(testing::TempDir::read(saved.toStdString()), std::string("> PMII\r\n"));
  QVERIFY(QFileInfo::exists(saved + ".times"));

  QString question;
  {
    ModalAnswers answers;
    answers.then(chooseFile(saved));
    answers.then(clickBox(QMessageBox::No, &question));
    action(form1, "MSaveRecent")->trigger();
    QCOMPARE(answers.answered(), 2);
  }
  QCOMPARE(question, "Replace existing file - " + saved + "?");
  QCOMPARE(testing::TempDir::read(saved.toStdString()), std::string("> PMII\r\n> PMII\r\n"));
  QCOMPARE(form1->windowTitle(), QString("Kestrava Car"));
}

void VisitTest::enterEnterKeepsTheFileChosen_data() {
  QTest::addColumn<QString>("received");
  QTest::addColumn<QStringList>("boxes");
  QTest::addColumn<QString>("log");
  QTest::newRow("nothing received")
      << "" << QStringList{"Nothing has been received in the last 30 minutes, so there is "
                          "nothing to save."}
      << "old\r\n";
  QTest::newRow("text received") << "new\r" << QStringList{"Replace existing file - %1?"}
                                 << "old\r\nnew\r\n";
}

// Save Recent Text onto a log that exists, every question answered with Enter, as a hurried
// technician does: the log keeps what it held.
void VisitTest::enterEnterKeepsTheFileChosen() {
  QFETCH(QString, received);
  QFETCH(QStringList, boxes);
  QFETCH(QString, log);
  QTemporaryDir dir;
  const QString path = dir.filePath("visit.LOG");
  testing::TempDir::write(path.toStdString(), "old\r\n");
  QtProgram p;
  Form1& f = p.show(&App::form1);
  if (!received.isEmpty()) {
    p.app.dispatch([&] {
      std::string chunk = received.toStdString();
      f.AppendToTerm(f.Term, chunk);
    });
  }
  QStringList shown;
  auto pressEnter = [&](QWidget* modal) {
    if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
      typeFileName(dialog, path);
      return;
    }
    if (auto* box = qobject_cast<QMessageBox*>(modal)) shown << box->text();
    QTest::keyClick(modal, Qt::Key_Return);
  };
  ModalAnswers answers;
  for (int i = 0; i <= boxes.size(); ++i) answers.then(pressEnter);
  action(topLevel("Form1"), "MSaveRecent")->trigger();
  QTest::qWait(100);  // time for a dialog that should not come
  for (QString& box : boxes) box = box.arg(path);
  QCOMPARE(shown, boxes);
  QCOMPARE(QString::fromStdString(testing::TempDir::read(path.toStdString())), log);
}

// A visit recorded from the simulator through the real terminal window, on real timers and the
// real serial component, with a log open: decoded afterwards, it holds every frame the window
// showed, in order, with arrival times in order and within the recording. The recent text
// saved at the end decodes to the same rows.
void VisitTest::aVisitDecodesToTheFramesTheWindowShowed() {
  QTemporaryDir dir;
  const QString link = dir.filePath("controller");
  QProcess sim;
  sim.start(KESTRAVA_SIM_PATH, {"--link", link, "--seed", "6", "--baud", "19200"});
  QVERIFY(sim.waitForStarted());
  QTRY_VERIFY(QFileInfo::exists(link));
  qputenv("KESTRAVA_COM1", link.toLocal8Bit());
  ui::QtPlatform platform;
  platform.setHandOver(&link::QtCommControl::handOverHeld);
  App app(platform, [] { return std::make_unique<link::QtCommControl>(); });
  ui::Views views(app);
  app.setObserver(&views);
  Form1* f = nullptr;
  app.dispatch([&] { f = &app.showWindow(app.form1()); });
  QWidget* form1 = topLevel("Form1");

  const QString log = dir.filePath("visit.LOG");
  const std::int64_t begun = QDateTime::currentMSecsSinceEpoch();
  {
    ModalAnswers answers;
    answers.then(chooseFile(log));
    action(form1, "MOpenLog")->trigger();
  }
  QVERIFY(f->LogFileNo != 0);
  action(form1, "MOpen")->trigger();
  QVERIFY(f->MSComm1.PortOpen());

  // Every complete frame the decode tick put on the grid, with its header's place in the log
  // (the log holds everything received so far; Text1 is its tail).
  struct Shown {
    std::uint64_t offset;
    std::vector<std::string> cells;
  };
  std::vector<Shown> shown;
  auto decode = f->Timer1.Tick;
  f->Timer1.Tick = [&, decode] {
    const int at = diag::findPmiHeader(f->Text1.text());
    decode();
    if (at == 0 || f->Text1.length() - (at - 1) < diag::kFrameSpan) return;
    const std::uint64_t logged = std::filesystem::file_size(log.toStdString());
    Shown frame{logged - static_cast<std::uint64_t>(f->Text1.length()) + at - 1, {}};
    for (const form::Label* l : f->grid.states()) frame.cells.push_back(trimmed(l->caption()));
    // The decode tick may show a frame again while its header stays first in the window.
    if (shown.empty() || shown.back().offset != frame.offset) shown.push_back(frame);
  };
  QTest::mouseClick(form1->findChild<QPushButton*>("Command1"), Qt::LeftButton);  // "pmi 1"
  QTRY_VERIFY_WITH_TIMEOUT(shown.size() >= 12, 60000);
  action(form1, "MCloseLog")->trigger();
  const std::int64_t ended = QDateTime::currentMSecsSinceEpoch();
  QTest::mouseClick(form1->findChild<QPushButton*>("Command2"), Qt::LeftButton);  // "reset"
  app.dispatch([&] { (void)f->MSComm1.setPortOpen(false); });
  const QString recent = dir.filePath("recent.LOG");
  {
    ModalAnswers answers;
    answers.then(chooseFile(recent));
    action(form1, "MSaveRecent")->trigger();
  }

  const auto result = testing::decodeLog({log.toStdString()});
  QCOMPARE(result.status, 0);
  QCOMPARE(QString::fromStdString(result.err), QString());
  const auto rows = testing::csvRows(result.out);
  QVERIFY(rows.size() > shown.size());  // the window shows some of the frames the log holds
  std::map<std::uint64_t, std::vector<std::string>> decoded;
  std::string previous;
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const auto fields = testing::csvFields(rows[i]);
    const std::string& time = fields[2];
    QVERIFY2(time >= decode::isoUtc(begun) && time <= decode::isoUtc(ended), time.c_str());
    QVERIFY2(time >= previous, time.c_str());
    previous = time;
    decoded[std::stoull(fields[1])] =
        std::vector<std::string>(fields.begin() + 3, fields.begin() + 78);
  }
  std::uint64_t before = 0;
  for (const Shown& frame : shown) {
    QVERIFY(frame.offset > before || before == 0);
    before = frame.offset;
    const auto found = decoded.find(frame.offset);
    QVERIFY2(found != decoded.end(), qPrintable(QString("no frame at %1").arg(frame.offset)));
    QVERIFY(found->second == frame.cells);
  }

  // Everything arrived after the log was opened, so the recent text holds the same chunks.
  QCOMPARE(testing::decodeLog({recent.toStdString()}).out, result.out);

  sim.terminate();
  sim.waitForFinished();
  app.setObserver(nullptr);
  qunsetenv("KESTRAVA_COM1");
}

QTEST_MAIN(VisitTest)
#include "visit_test.moc"
