#pragma once

namespace kestrava::ui {

// Lets a screen reader read a terminal view: announced as a text area, its text, caret and
// selection readable as a text edit's. Installed once; later calls do nothing.
void installTerminalAccessibility();

}  // namespace kestrava::ui
