#pragma once

// What the terminal view's suites share: numbered lines as a terminal receives them, a view
// shown on its own, and a log of the paints a widget receives.

#include <QPaintEvent>
#include <QRegion>
#include <QtTest>
#include <memory>
#include <string>
#include <string_view>

#include "ui/widgets/terminal_view.h"

namespace kestrava::ui::testing {

// Numbered lines "line 0\r\n" ... as a terminal receives them.
inline std::string numberedLines(int from, int count) {
  std::string s;
  for (int i = from; i < from + count; ++i) s += "line " + std::to_string(i) + "\r\n";
  return s;
}

// A terminal view shown on its own, a few lines high.
struct ShownView {
  std::unique_ptr<ui::TerminalView> view = std::make_unique<ui::TerminalView>();
  explicit ShownView(std::string_view text) {
    view->resize(300, 160);
    view->setText(text);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
  }
  QPoint pointOf(int pos) const {
    const QRect r = view->characterRect(pos);
    return QPoint(r.left() + 1, r.center().y());
  }
};

// Paint events a widget receives, by the rectangle they repaint.
class PaintLog : public QObject {
 public:
  explicit PaintLog(QWidget* w) { w->installEventFilter(this); }
  QRegion painted;
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) {
      painted += static_cast<QPaintEvent*>(e)->region();
      ++paints;
    }
    return false;
  }
};

}  // namespace kestrava::ui::testing
