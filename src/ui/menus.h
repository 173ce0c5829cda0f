#pragma once

#include "ui/core_link.h"

class QMenuBar;
class QWidget;

namespace kestrava::ui {

// The window's menu bar, built from the core's menu items, or null when the window has none.
// Choosing an item clicks it in the core; the items' enabled and checked states follow the
// core.
QMenuBar* buildMenuBar(CoreLink& link, QWidget* parent);

}  // namespace kestrava::ui
