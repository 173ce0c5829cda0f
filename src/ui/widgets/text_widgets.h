#pragma once

#include "runtime/controls.h"

class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace kestrava::ui {

// The widgets of text boxes. They never edit their own text: keys, pastes and drops go to the
// core, which sends its edits back.
QPlainTextEdit* makeMultiLineEdit(const form::TextBox& box, QWidget* parent);
QLineEdit* makeLineEdit(const form::TextBox& box, QWidget* parent);

}  // namespace kestrava::ui
