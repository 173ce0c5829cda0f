#pragma once

#include "runtime/control.h"
#include "ui/core_link.h"

class QKeyEvent;
class QString;

namespace kestrava::ui {

// Key code of a key-down event and character code of a key press, as the windows' handlers
// expect them (0 when the key has none), and the shift state bits.
int keyCodeOf(const QKeyEvent* e);
int keyAsciiOf(const QKeyEvent* e);
int shiftOf(const QKeyEvent* e);

// Hands a key pressed on `control` (null: the window itself) to the core. True when the core
// took it; false leaves it to the toolkit (navigation, Tab, access keys).
bool routeKey(CoreLink& link, form::Control* control, QKeyEvent* event);
// Characters an input method committed, each as a key press of its own (Latin-1 only).
void typeCommitted(CoreLink& link, form::Control* control, const QString& text);

}  // namespace kestrava::ui
