#include "ui/menus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace kestrava::ui {
namespace {

void bind(CoreLink& link, form::MenuItem& item, QAction* action) {
  action->setObjectName(QString::fromStdString(item.name()));
  auto sync = [&item, action] {
    action->setEnabled(item.enabled());
    // Only an item the core has ticked is drawn with a check mark; the others are plain
    // commands, without an empty tick box that would make them look like toggles.
    action->setCheckable(item.checked());
    action->setChecked(item.checked());
  };
  sync();
  link.listen(item.changed, sync);
  QObject::connect(action, &QAction::triggered, action, [&link, &item, sync] {
    link.userCommand([&item] { item.click(); });
    if (!link.detached()) sync();
  });
}

}  // namespace

QMenuBar* buildMenuBar(CoreLink& link, QWidget* parent) {
  const auto& top = link.window().menuBar().items();
  if (top.empty()) return nullptr;
  auto* bar = new QMenuBar(parent);
  bar->setObjectName("menuBar");
  for (const auto& item : top) {
    if (item->items().empty()) {
      bind(link, *item, bar->addAction(QString::fromLatin1(item->caption())));
      continue;
    }
    QMenu* menu = bar->addMenu(QString::fromLatin1(item->caption()));
    menu->setObjectName(QString::fromStdString(item->name()));
    menu->menuAction()->setObjectName(QString::fromStdString(item->name()));
    for (const auto& child : item->items()) {
      if (child->isSeparator()) {
        menu->addSeparator()->setObjectName(QString::fromStdString(child->name()));
      } else {
        bind(link, *child, menu->addAction(QString::fromLatin1(child->caption())));
      }
    }
  }
  return bar;
}

}  // namespace kestrava::ui
