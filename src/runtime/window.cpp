/*
 * Holds a window's state and routes focus and keys. moveFocus fires Focus on the control that
 * loses focus and on the one that gains it, then GotFocus on the new one. focusFirst picks the
 * lowest tab index among focusable, visible and enabled controls. pressKey offers Esc and Enter to
 * the window's buttons before any control's own key handling.
 */
#include "window.h"

#include <climits>

namespace kestrava::form {

Window::Window(Application& app, std::string name, std::string caption)
    : app_(app), name_(std::move(name)), caption_(std::move(caption)) {}

void Window::setCaption(std::string caption) {
  if (caption_ == caption) return;
  caption_ = std::move(caption);
  changed.fire(Prop::Caption);
}

void Window::setDesign(int clientWidth, int clientHeight, BorderStyle border, Color backColor,
                       Font font) {
  clientWidth_ = clientWidth;
  clientHeight_ = clientHeight;
  borderStyle_ = border;
  backColor_ = backColor;
  font_ = std::move(font);
}

Control* Window::find(const std::string& controlName) const {
  for (Control* c : controls_) {
    if (c->name() == controlName) return c;
  }
  return nullptr;
}

void Window::moveFocus(Control* to) {
  // With no change there are no events: refocusing the active control fires neither Focus nor
  // GotFocus.
  if (active_ == to) return;
  Control* from = active_;
  active_ = to;
  if (from) from->changed.fire(Prop::Focus);
  if (to) {
    to->changed.fire(Prop::Focus);
    if (to->GotFocus) to->GotFocus();
  }
}

void Window::focusFirst() {
  Control* first = nullptr;
  int best = INT_MAX;
  for (Control* c : controls_) {
    // Strict less-than keeps the earlier control on a tie: tab indexes 3, 1, 1 pick the second
    // control.
    if (c->focusable() && c->visible() && c->enabled() && c->tabIndex() < best) {
      first = c;
      best = c->tabIndex();
    }
  }
  if (first) moveFocus(first);
}

void Window::setShown(bool shown) {
  if (shown_ == shown) return;
  shown_ = shown;
  changed.fire(Prop::Visible);
}

void Window::pressKey(Control* target, int keyCode, int shift, int keyAscii) {
  auto* box = target && target->kind() == Kind::TextBox ? static_cast<TextBox*>(target) : nullptr;
  auto* button = target && target->kind() == Kind::Button ? static_cast<Button*>(target) : nullptr;
  // Esc belongs to the cancel button and Enter to the default button, in a window that has
  // one; a focused button takes Enter itself, a multi-line box as a new line. Where no button
  // takes them they are keys like any other.
  if (keyCode == kKeyEscape && cancelButton_) {
    // Esc is taken whenever a cancel button is set, even when that button is hidden or disabled
    // and nothing is clicked.
    if (cancelButton_->visible() && cancelButton_->enabled()) cancelButton_->click();
    return;
  }
  // Enter is taken the same way by a set default button, unless a button has the focus or a
  // multi-line box takes it as a new line.
  if (keyCode == kKeyReturn && defaultButton_ && !button && !(box && box->multiLine())) {
    if (defaultButton_->visible() && defaultButton_->enabled()) defaultButton_->click();
    return;
  }
  if (button) {
    button->keyDown(keyCode, shift);
    return;
  }
  if (box) {
    box->keyDown(keyCode, shift);
    if (keyAscii > 0) box->keyPress(keyAscii);
    return;
  }
  // The window's KeyPress runs only when no control has the focus. A focused control of another
  // kind swallows the key.
  if (!target && keyAscii > 0 && KeyPress) KeyPress(keyAscii);
}

}  // namespace kestrava::form
