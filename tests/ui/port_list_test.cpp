// The settings window's list of serial ports and its device line through the real widgets,
// offscreen: choosing by mouse and keys, plugging and pulling, long device paths, and a typed
// pseudo-terminal path that the real serial component opens.

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QtTest>
#include <memory>

#include "link/config_scrn.h"
#include "link/form1.h"
#include "link/qt/qt_comm_control.h"
#include "link/qt/qt_port_list.h"
#include "shell/app.h"
#include "support/pty.h"
#include "ui/qt_convert.h"
#include "ui/qt_platform.h"
#include "ui/testing/qt_program.h"
#include "ui/views.h"
#include "ui/widgets/terminal_view.h"
#include "ui/window_view.h"

using namespace kestrava;

namespace {

const link::PortInfo kUart{"/dev/ttyS0", "", "", {}, {}, ""};
const link::PortInfo kFtdi{"/dev/ttyUSB0", "FT232R USB UART", "FTDI", 0x0403, 0x6001, "A50285BI"};

// The program with the test port list, its settings window open over the terminal window.
struct Settings {
  ui::testing::QtProgram p;
  ConfigScrn* w = nullptr;
  ui::WindowView* view = nullptr;
  QListWidget* list = nullptr;
  QLineEdit* port = nullptr;

  explicit Settings(std::initializer_list<link::PortInfo> plugged) {
    qunsetenv("KESTRAVA_COM1");
    for (const link::PortInfo& info : plugged) p.ports.plug(info);
    p.show(&App::form1);
    w = &p.show(&App::configScrn);
    view = p.views.viewOf(*w);
    list = view->findChild<QListWidget*>("lstPorts");
    port = view->findChild<QLineEdit*>("Text2");
  }
  QStringList items() const {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
    return texts;
  }
  void click(int row) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(row)).center());
  }
  // What the port field shows once the widget has caught up.
  QString field() {
    view->flushAll();
    return port->text();
  }
  void poll() {
    p.app.dispatch([&] { w->ConfigScrn_tmrPorts_Timer(); });
  }
};

}  // namespace

class PortListTest : public QObject {
  Q_OBJECT

 private slots:
  void choosingWithTheMouseFillsCommPort();
  void choosingWithTheKeysAndTabbingInPicksNothing();
  void theListShowsAdaptersPluggedAndPulled();
  void theWindowGrewBelowItsFields();
  void aLongDeviceShowsBothEndsAndWholeInItsTooltip();
  void aTypedPathOpensAPseudoTerminal();
};

void PortListTest::choosingWithTheMouseFillsCommPort() {
  Settings s({kUart, kFtdi});
  QVERIFY(s.list);
  QCOMPARE(s.items(),
           QStringList({QString::fromStdString(link::describePort(kFtdi)), "/dev/ttyS0"}));
  QCOMPARE(s.list->currentRow(), 1);  // port 1 is /dev/ttyS0: marked, not chosen
  QCOMPARE(s.field(), QString("1"));

  // A click on the marked port chooses it: its device takes the number's place.
  s.click(1);
  QCOMPARE(s.w->Text2.text(), std::string("/dev/ttyS0"));
  QCOMPARE(s.field(), QString("/dev/ttyS0"));
  s.click(0);
  QCOMPARE(s.w->Text2.text(), std::string("/dev/ttyUSB0"));
  QCOMPARE(s.field(), QString("/dev/ttyUSB0"));
  QVERIFY(s.list->item(0)->isSelected());
  QVERIFY(!s.list->item(1)->isSelected());
  QCOMPARE(s.view->findChild<QLabel*>("lblDevice")->text(), QString("Device: /dev/ttyUSB0"));

  // Typed over with a port that is not listed: nothing is marked, and a click chooses again.
  s.p.app.dispatch([&] { s.w->Text2.setText("x"); });
  QVERIFY(s.list->selectedItems().isEmpty());
  s.click(0);
  QCOMPARE(s.field(), QString("/dev/ttyUSB0"));
}

void PortListTest::choosingWithTheKeysAndTabbingInPicksNothing() {
  Settings s({kUart, kFtdi});
  QApplication::setActiveWindow(s.view);
  QVERIFY(QTest::qWaitForWindowActive(s.view));
  s.p.app.dispatch([&] { s.w->Text2.setText("5"); });  // no listed port
  s.port->setFocus();
  QTest::keyClick(s.port, Qt::Key_Tab);
  QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(s.list));
  QCOMPARE(s.w->activeControl(), static_cast<form::Control*>(&s.w->lstPorts));
  QCOMPARE(s.w->Text2.text(), std::string("5"));

  // The first key down picks the first port.
  QTest::keyClick(s.list, Qt::Key_Down);
  QCOMPARE(s.w->Text2.text(), std::string("/dev/ttyUSB0"));
  QTest::keyClick(s.list, Qt::Key_Down);
  QCOMPARE(s.w->Text2.text(), std::string("/dev/ttyS0"));
  QTest::keyClick(s.list, Qt::Key_Up);
  QCOMPARE(s.w->Text2.text(), std::string("/dev/ttyUSB0"));
  QCOMPARE(s.field(), QString("/dev/ttyUSB0"));
}

void PortListTest::theListShowsAdaptersPluggedAndPulled() {
  Settings s({kUart});
  QCOMPARE(s.items(), QStringList({"/dev/ttyS0"}));
  s.p.ports.plug(kFtdi);
  s.poll();
  QCOMPARE(s.items().size(), 2);
  QCOMPARE(s.items()[0], QString::fromStdString(link::describePort(kFtdi)));
  QCOMPARE(s.list->item(0)->toolTip(), s.items()[0]);
  s.click(0);
  QCOMPARE(s.list->currentRow(), 0);

  // Another adapter comes first: the chosen one stays marked where it now stands.
  link::PortInfo acm{"/dev/ttyACM0", "USB Serial", "Arduino", 0x2341, 0x0043, ""};
  s.p.ports.plug(acm);
  s.poll();
  QCOMPARE(s.items().size(), 3);
  QCOMPARE(s.list->currentRow(), 1);
  QVERIFY(s.list->item(1)->isSelected());
  QCOMPARE(s.w->Text2.text(), std::string("/dev/ttyUSB0"));

  s.p.ports.pull("/dev/ttyUSB0");
  s.poll();
  QCOMPARE(s.items(), QStringList({QString::fromStdString(link::describePort(acm)), "/dev/ttyS0"}));
  QVERIFY(s.list->selectedItems().isEmpty());
  QCOMPARE(s.field(), QString("/dev/ttyUSB0"));  // what the user chose stays in the field
}

void PortListTest::theWindowGrewBelowItsFields() {
  Settings s({kUart});
  auto* client = s.view->findChild<QWidget*>("client");
  const QRect field = s.port->geometry();
  const QRect device = s.view->findChild<QLabel*>("lblDevice")->geometry();
  const QRect caption = s.view->findChild<QLabel*>("lblPorts")->geometry();
  QVERIFY(device.top() > field.bottom());
  QVERIFY(caption.top() > device.bottom());
  QVERIFY(s.list->geometry().top() > caption.bottom());
  QVERIFY(client->rect().contains(s.list->geometry()));
  QVERIFY(client->rect().contains(device));
  QCOMPARE(s.view->findChild<QLabel*>("lblPorts")->buddy(), static_cast<QWidget*>(s.list));
}

void PortListTest::aLongDeviceShowsBothEndsAndWholeInItsTooltip() {
  Settings s({});
  auto* label = s.view->findChild<QLabel*>("lblDevice");
  const auto fits = [label] {
    return label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width();
  };
  // An FTDI adapter's name under /dev/serial/by-id shows whole.
  const QString ftdi = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
  s.p.app.dispatch([&] { s.w->Text2.setText(ftdi.toStdString()); });
  QCOMPARE(label->text(), "Device: " + ftdi);
  QCOMPARE(label->toolTip(), "Device: " + ftdi);
  QVERIFY(fits());

  // A longer one loses its middle on screen; the tooltip holds all of it.
  const QString longer =
      "/dev/serial/by-id/"
      "usb-Prolific_Technology_Inc._USB-Serial_Controller_with_a_long_name_0123456789ABCDEF-"
      "if00-port0";
  s.p.app.dispatch([&] { s.w->Text2.setText(longer.toStdString()); });
  QCOMPARE(label->toolTip(), "Device: " + longer);
  QVERIFY(label->text() != label->toolTip());
  QVERIFY(label->text().startsWith("Device: /dev/serial/by-id/usb-Pro"));
  QVERIFY(label->text().endsWith("-if00-port0"));
  QVERIFY(label->text().contains(QChar(0x2026)));  // the ellipsis
  QVERIFY(fits());
}

void PortListTest::aTypedPathOpensAPseudoTerminal() {
  qunsetenv("KESTRAVA_COM1");
  auto pty = std::make_unique<testing::Pty>();
  ui::QtPlatform platform;
  platform.setHandOver(&link::QtCommControl::handOverHeld);
  link::QtPortList ports;
  App app(
      platform, [] { return std::make_unique<link::QtCommControl>(); }, &ports);
  ui::Views views(app);
  app.setObserver(&views);
  Form1* f = nullptr;
  app.dispatch([&] { f = &app.showWindow(app.form1()); });
  QWidget* form1 = views.viewOf(*f);
  auto action = [form1](const char* name) {
    for (QAction* a : form1->findChildren<QAction*>()) {
      if (a->objectName() == name) return a;
    }
    return static_cast<QAction*>(nullptr);
  };

  action("MSettings")->trigger();
  QWidget* config = views.viewOf(*app.find<ConfigScrn>());
  auto* field = config->findChild<QLineEdit*>("Text2");
  field->setFocus();
  field->selectAll();
  QTest::keyClicks(field, QString::fromStdString(pty->devicePath()));
  QCOMPARE(app.find<ConfigScrn>()->Text2.text(), pty->devicePath());
  config->close();
  QCoreApplication::processEvents();
  QVERIFY(!app.find<ConfigScrn>());

  action("MOpen")->trigger();
  QVERIFY(f->MSComm1.PortOpen());
  QVERIFY(action("MOpen")->isChecked());
  pty->write("> PMII\r\n");
  auto* term = form1->findChild<ui::TerminalView*>("Term");
  QTRY_VERIFY(ui::fromDisplay(term->toPlainText()).find("> PMII") != std::string::npos);
  app.dispatch([&] { (void)f->MSComm1.setPortOpen(false); });
  app.setObserver(nullptr);
}

QTEST_MAIN(PortListTest)
#include "port_list_test.moc"
