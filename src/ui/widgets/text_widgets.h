#pragma once

#include "runtime/controls.h"

class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace kestrava::ui {

class TerminalView;

// The widgets of text boxes. They never edit their own text: keys, pastes and drops go to the
// core, which sends its edits back. A multi-line box with scroll bars (a terminal) is a
// TerminalView, which lays out only the lines it shows; one that wraps is a text edit.
QPlainTextEdit* makeMultiLineEdit(const form::TextBox& box, QWidget* parent);
TerminalView* makeTerminalView(const form::TextBox& box, QWidget* parent);
QLineEdit* makeLineEdit(const form::TextBox& box, QWidget* parent);

}  // namespace kestrava::ui
