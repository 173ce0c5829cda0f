#include "ui/window_view.h"

#include <QCloseEvent>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "ui/clipboard_routes.h"
#include "ui/key_input.h"
#include "ui/menus.h"
#include "ui/status_strip.h"
#include "ui/widgets/label_widget.h"
#include "ui/widgets/list_widget.h"
#include "ui/widgets/option_widget.h"
#include "ui/widgets/scroll_bar_widget.h"
#include "ui/widgets/terminal_view.h"
#include "ui/widgets/widget_factory.h"

namespace kestrava::ui {

WindowView::WindowView(form::Application& app, form::Window& window)
    : QWidget(nullptr), link_(app, window), text_(link_, [this] { requestFrame(); }) {
  setObjectName(QString::fromStdString(window.name()));
  frameTimer_.setSingleShot(true);
  frameTimer_.setTimerType(Qt::PreciseTimer);
  connect(&frameTimer_, &QTimer::timeout, this, [this] {
    if (!link_.detached()) showFrame(nowMs());
  });
  lastFrameMs_ = nowMs() - kFrameMs;
  build();
}

WindowView::~WindowView() {
  detach();
  delete client_;  // its widgets' connections reach into the parts below
}

void WindowView::detach() {
  if (link_.detached()) return;
  link_.detach();
  frameTimer_.stop();
  text_.clear();
  lamps_.clear();
}

QWidget* WindowView::widgetFor(const form::Control& control) const {
  auto it = widgets_.find(&control);
  return it == widgets_.end() ? nullptr : it->second;
}

void WindowView::build() {
  form::Window& window = link_.window();
  setWindowTitle(fromSystemText(window.caption()));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  client_ = new QWidget(this);
  client_->setObjectName("client");
  client_->setFont(toQFont(window.font()));
  paintBackground(client_, window.backColor());
  client_->setMinimumSize(px(window.clientWidth()), px(window.clientHeight()));
  layout->addWidget(client_);
  if (form::StatusStrip* strip = window.statusStrip()) {
    strip_ = new StatusStripView(link_, *strip, this);
    layout->addWidget(strip_);
  }
  menuBar_ = buildMenuBar(link_, this);
  if (menuBar_) layout->setMenuBar(menuBar_);

  buildControls();
  orderTabs();

  if (window.borderStyle() == form::BorderStyle::Fixed) {
    setFixedSize(sizeHint());
  } else {
    resize(sizeHint());
  }

  link_.listen(window.changed, [this](form::Prop p) {
    if (p == form::Prop::Caption) setWindowTitle(fromSystemText(link_.window().caption()));
    if (p == form::Prop::Visible) setShown(link_.window().shown());
  });
  link_.listen(window.raiseRequested, [this] {
    raise();
    activateWindow();
  });
  if (window.shown()) setShown(true);
}

void WindowView::buildControls() {
  for (form::Control* control : link_.window().controls()) {
    QWidget* w = makeControlWidget(*control, link_, client_);
    w->setObjectName(QString::fromStdString(control->name()));
    const form::Rect& g = control->geometry();
    w->setGeometry(px(g.left), px(g.top), std::max(1, px(g.width)), std::max(1, px(g.height)));
    if (control->font()) w->setFont(toQFont(*control->font()));
    w->setVisible(control->visible());
    w->setEnabled(control->enabled());
    w->installEventFilter(this);
    widgets_[control] = w;
    controls_[w] = control;
    if (control->kind() == form::Kind::Label) {
      // A label keeps its designed size whatever its caption: fixed, a new caption does not ask
      // its window to lay itself out again (the grid's labels change several times a second).
      w->setFixedSize(w->size());
      lamps_.add(static_cast<form::Label&>(*control), static_cast<LabelWidget*>(w));
    } else if (auto* area = qobject_cast<QAbstractScrollArea*>(w);
               area && control->kind() == form::Kind::TextBox) {
      area->viewport()->installEventFilter(this);
      auto& box = static_cast<form::TextBox&>(*control);
      if (auto* term = qobject_cast<TerminalView*>(w)) {
        text_.follow(box, term);
      } else {
        text_.follow(box, static_cast<QPlainTextEdit*>(w));
      }
      // A scroll area gives the menu's place in its viewport's coordinates.
      connect(area, &QWidget::customContextMenuRequested, this, [this, &box, area](QPoint at) {
        showEditMenu(link_, box, area, area->viewport()->mapToGlobal(at));
      });
    } else if (auto* line = qobject_cast<QLineEdit*>(w)) {
      auto& box = static_cast<form::TextBox&>(*control);
      text_.follow(box, line);
      connect(line, &QWidget::customContextMenuRequested, this, [this, &box, line](QPoint at) {
        showEditMenu(link_, box, line, line->mapToGlobal(at));
      });
    }
    link_.listen(control->changed, [this, control](form::Prop p) { mirror(*control, p); });
  }
}

// Tab order and label access keys follow the designed tab indexes.
void WindowView::orderTabs() {
  const auto& controls = link_.window().controls();
  std::vector<form::Control*> ordered(controls.begin(), controls.end());
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](auto* a, auto* b) { return a->tabIndex() < b->tabIndex(); });
  QWidget* previous = nullptr;
  for (std::size_t i = 0; i < ordered.size(); ++i) {
    form::Control* c = ordered[i];
    if (c->focusable()) {
      if (previous) QWidget::setTabOrder(previous, widgets_[c]);
      previous = widgets_[c];
    } else if (c->kind() == form::Kind::Label) {
      for (std::size_t j = i + 1; j < ordered.size(); ++j) {
        if (ordered[j]->focusable()) {
          static_cast<QLabel*>(widgets_[c])->setBuddy(widgets_[ordered[j]]);
          break;
        }
      }
    }
  }
  if (std::none_of(controls.begin(), controls.end(), [](auto* c) { return c->focusable(); })) {
    setFocusPolicy(Qt::StrongFocus);
  }
}

void WindowView::mirror(form::Control& control, form::Prop prop) {
  QWidget* w = widgetFor(control);
  if (!w || link_.detached()) return;
  CoreLink::Applying applying(link_);
  switch (prop) {
    case form::Prop::Visible:
      text_.lookAgain();
      if (control.visible() && control.kind() == form::Kind::TextBox) {
        text_.flush(static_cast<form::TextBox&>(control));
      }
      w->setVisible(control.visible());
      // A box this one covered (the terminal under the poll panel) catches up at once.
      if (!control.visible()) text_.flushVisible();
      break;
    case form::Prop::Enabled:
      w->setEnabled(control.enabled());
      break;
    case form::Prop::Caption:
      if (control.kind() == form::Kind::Label) {
        static_cast<LabelWidget*>(w)->showCaption(static_cast<form::Label&>(control).caption());
      } else if (control.kind() == form::Kind::Button) {
        static_cast<QPushButton*>(w)->setText(
            QString::fromLatin1(static_cast<form::Button&>(control).caption()));
      }
      break;
    case form::Prop::BackColor:
      if (control.kind() == form::Kind::Label) {
        lamps_.mark(static_cast<form::Label&>(control), nowMs());
        scheduleFrame();
      }
      break;
    case form::Prop::Value:
      if (control.kind() == form::Kind::OptionButton) {
        static_cast<OptionWidget*>(w)->showValue();
      } else if (control.kind() == form::Kind::HScrollBar) {
        static_cast<ScrollBarWidget*>(w)->showValue();
      } else if (control.kind() == form::Kind::ListBox) {
        static_cast<ListWidget*>(w)->showIndex();
      }
      break;
    case form::Prop::List:
      static_cast<ListWidget*>(w)->showItems();
      break;
    case form::Prop::Selection:
      if (control.kind() == form::Kind::TextBox) {
        text_.markBehind(static_cast<form::TextBox&>(control));
      }
      break;
    case form::Prop::Focus:
      if (control.hasFocus() && !w->hasFocus()) w->setFocus(Qt::OtherFocusReason);
      break;
    default:
      break;
  }
}

std::int64_t WindowView::nowMs() const {
  return link_.app().platform().nowMs();
}

void WindowView::requestFrame() {
  const std::int64_t at = lastFrameMs_ + kFrameMs;
  changedDueMs_ = changedDueMs_ ? std::min(*changedDueMs_, at) : at;
  scheduleFrame();
}

// The frame timer runs to the earliest frame that something asks for: a change to show, or a
// lamp's hold that ends. A hidden window catches up when it is shown.
void WindowView::scheduleFrame() {
  if (!isVisible() || link_.detached()) return;
  std::optional<std::int64_t> at = changedDueMs_;
  if (const std::optional<std::int64_t> lamps = lamps_.due()) {
    const std::int64_t lampsAt = std::max(*lamps, lastFrameMs_ + kFrameMs);
    at = at ? std::min(*at, lampsAt) : lampsAt;
  }
  if (!at) {
    frameTimer_.stop();
    return;
  }
  if (frameTimer_.isActive() && frameDueMs_ == *at) return;
  frameDueMs_ = *at;
  frameTimer_.start(static_cast<int>(std::max<std::int64_t>(0, *at - nowMs())));
}

void WindowView::nextFrame() {
  showFrame(std::nullopt);
}

void WindowView::showFrame(std::optional<std::int64_t> holdLampsFrom) {
  lastFrameMs_ = nowMs();
  changedDueMs_.reset();
  lamps_.nextFrame(holdLampsFrom);
  text_.flushVisible();
  if (strip_) strip_->frameShown();
  scheduleFrame();
}

void WindowView::flushAll() {
  lamps_.flushAll();
  text_.flushVisible();
}

bool WindowView::eventFilter(QObject* watched, QEvent* event) {
  if (link_.detached()) return QWidget::eventFilter(watched, event);
  QObject* target = watched;
  // The viewport of a multi-line box stands for the box.
  if (!controls_.count(target) && watched->parent() && controls_.count(watched->parent())) {
    target = watched->parent();
  }
  auto it = controls_.find(target);
  if (it == controls_.end()) return QWidget::eventFilter(watched, event);
  form::Control* control = it->second;
  // The user acts on what the core holds: catch the box up first.
  if (control->kind() == form::Kind::TextBox &&
      (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress ||
       event->type() == QEvent::FocusIn)) {
    text_.flush(*static_cast<form::TextBox*>(control));
  }
  switch (event->type()) {
    case QEvent::KeyPress:
      if (watched == target) return routeKey(link_, control, static_cast<QKeyEvent*>(event));
      break;
    case QEvent::KeyRelease:
      // A button clicks itself when Space is released; the core has clicked it already.
      if (control->kind() == form::Kind::Button) return true;
      break;
    case QEvent::FocusIn:
      if (watched == target && !control->hasFocus()) {
        link_.userAction([control] { control->setFocus(); });
      }
      break;
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (control->kind() == form::Kind::PictureBox) {
        auto* picture = static_cast<form::PictureBox*>(control);
        link_.userAction([picture] { picture->click(); });
        return true;
      }
      if (mouse->button() == Qt::MiddleButton && control->kind() == form::Kind::TextBox) {
        pasteSelection(link_, *static_cast<form::TextBox*>(control));
        return true;
      }
      break;
    }
    case QEvent::MouseButtonRelease:
      // On X11 a text widget pastes the selection itself when the middle button comes up.
      return control->kind() == form::Kind::TextBox &&
             static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton;
    case QEvent::InputMethod:
      // Composed characters (dead keys, an input method) are typed characters too.
      if (control->kind() == form::Kind::TextBox) {
        typeCommitted(link_, control, static_cast<QInputMethodEvent*>(event)->commitString());
        return true;
      }
      break;
    case QEvent::Drop:
      return true;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

void WindowView::mousePressEvent(QMouseEvent* event) {
  link_.userAction([this] { link_.window().click(); });
  QWidget::mousePressEvent(event);
}

void WindowView::keyPressEvent(QKeyEvent* event) {
  if (!routeKey(link_, nullptr, event)) QWidget::keyPressEvent(event);
}

void WindowView::closeEvent(QCloseEvent* event) {
  if (link_.detached()) {
    event->accept();
    return;
  }
  // The core decides: the window may refuse (the close sequence's Abort) or end the program.
  // It decides after this event has been answered: a close sequence waits (for the port to
  // drain, for a box), and a second close of the frame arriving during the wait would find Qt
  // still inside this one, which it takes as agreed, and the window would go behind the core's
  // back.
  event->ignore();
  QMetaObject::invokeMethod(
      this, [this] { link_.userCommand([this] { link_.app().userClose(link_.window()); }); },
      Qt::QueuedConnection);
}

void WindowView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Shown again (or for the first time): what changed while it could not be seen.
  if (!link_.detached()) flushAll();
}

void WindowView::setShown(bool shown) {
  if (shown) {
    show();
    raise();
    activateWindow();
    if (form::Control* active = link_.window().activeControl()) {
      if (QWidget* w = widgetFor(*active)) w->setFocus(Qt::OtherFocusReason);
    }
  } else {
    hide();
  }
}

}  // namespace kestrava::ui
