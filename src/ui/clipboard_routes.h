#pragma once

#include <QPoint>

#include "runtime/controls.h"
#include "ui/core_link.h"

class QWidget;

namespace kestrava::ui {

// The clipboard as a user reaches it with the mouse: a text box's edit menu (Cut, Copy, Paste,
// Select All) and the middle click that pastes. Each goes to the core, which decides what the
// box does with it; the widget never edits its own text.
void showEditMenu(CoreLink& link, form::TextBox& box, QWidget* widget, QPoint globalPos);
// A middle click pastes the desktop's selection where it has one (X11), the clipboard
// elsewhere.
void pasteSelection(CoreLink& link, form::TextBox& box);

}  // namespace kestrava::ui
