/*
 * Implements the form controls' setters and user-input handlers. Most setters return early when
 * the value is unchanged; otherwise they store it and call notify with the property that moved, so
 * views react only to real changes. Every TextBox text change goes through replace, which fires
 * `edited` with one TextEdit, notifies Selection and runs Change, so callers set the selection
 * fields before calling it. Each control registers with its window on construction, and
 * OptionButton walks that window's control list to clear the rest of its group.
 */
#include "controls.h"

#include <algorithm>

#include "application.h"
#include "text_diff.h"
#include "window.h"

namespace kestrava::form {

Control::Control(Window& window, Kind kind, std::string name, Rect geometry)
    : window_(window), kind_(kind), name_(std::move(name)), geometry_(geometry) {
  // Registering here is what puts the control in window().controls(), the list
  // OptionButton::select walks to find its group.
  window_.add(*this);
}

void Control::setVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  // The focus is handed to no control before the change is announced, so a hidden control does not
  // keep it.
  if (!visible && hasFocus()) window_.moveFocus(nullptr);
  notify(Prop::Visible);
}

void Control::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  notify(Prop::Enabled);
}

bool Control::setFocus() {
  // Hidden, disabled or non-focusable controls refuse the focus, and the caller learns this from
  // the false result.
  if (!focusable() || !visible_ || !enabled_) return false;
  window_.moveFocus(this);
  return true;
}

bool Control::hasFocus() const {
  return window_.activeControl() == this;
}

Label::Label(Window& window, std::string name, Rect geometry, std::string caption)
    : Control(window, Kind::Label, std::move(name), geometry), caption_(std::move(caption)) {}

void Label::setCaption(std::string caption) {
  if (caption_ == caption) return;
  caption_ = std::move(caption);
  notify(Prop::Caption);
}

void Label::setBackColor(Color color) {
  if (backColor_ == color) return;
  backColor_ = color;
  notify(Prop::BackColor);
}

TextBox::TextBox(Window& window, std::string name, Rect geometry, bool multiLine)
    : Control(window, Kind::TextBox, std::move(name), geometry), multiLine_(multiLine) {}

void TextBox::setText(std::string text) {
  if (text == text_) return;
  // Describe the change as one replacement between the common head and tail, so that a view
  // (and a trim that drops the head) touches only what changed.
  const auto [head, tail] = commonEnds(text_, text);
  // For old "abcXYdef" and new "abcZdef", the common head and tail are 3 each, so removed is 8-3-3
  // = 2 and inserted is "Z", of length 7-3-3 = 1.
  const int removed = static_cast<int>(text_.size() - head - tail);
  // `text` is this call's own copy and outlives the replacement: a view into it will do.
  const std::string_view inserted = std::string_view(text).substr(head, text.size() - head - tail);
  // The caret is reset before replace so that the Selection notification inside it already reports
  // the caret at the start.
  selStart_ = 0;
  selLength_ = 0;
  replace(static_cast<int>(head), removed, inserted);
}

void TextBox::dropHead(int count) {
  // A count past the end drops the whole text, and a negative count drops nothing: with length 10,
  // dropHead(15) removes 10.
  count = std::clamp(count, 0, length());
  if (count == 0) return;
  selStart_ = 0;
  selLength_ = 0;
  replace(0, count, {});
}

bool TextBox::setSelStart(int start) {
  if (start < 0) return false;
  // With length 5, setSelStart(9) puts the caret at 5.
  selStart_ = std::min(start, length());
  selLength_ = 0;
  notify(Prop::Selection);
  return true;
}

bool TextBox::setSelLength(int length) {
  if (length < 0) return false;
  // The length is cut to what lies after the start: with length 10 and start 7, setSelLength(5)
  // gives 3.
  selLength_ = std::min(length, this->length() - selStart_);
  notify(Prop::Selection);
  return true;
}

void TextBox::setSelText(std::string_view text) {
  const int start = selStart_;
  const int removed = selLength_;
  // The caret is placed before replace runs: replacing a selection from 2 of length 3 with "ab"
  // leaves the caret at 4.
  selStart_ = start + static_cast<int>(text.size());
  selLength_ = 0;
  // With nothing removed and nothing inserted the text stays as it is, so neither `edited` nor
  // Change fires.
  if (removed == 0 && text.empty()) {
    notify(Prop::Selection);
    return;
  }
  replace(start, removed, text);
}

void TextBox::replace(int start, int removed, std::string_view inserted) {
  // The selection setters keep `start` within the text; std::string::replace caps `removed` at the
  // end of the text.
  text_.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(removed), inserted);
  // Listeners already see the new text_. `inserted` views the caller's buffer, so it is valid only
  // during this call.
  edited.fire(TextEdit{start, removed, inserted});
  notify(Prop::Selection);
  if (Change) Change();
}

void TextBox::keyDown(int keyCode, int shift) {
  if (KeyDown) KeyDown(keyCode, shift);
}

void TextBox::keyPress(int keyAscii) {
  // The handler gets keyAscii by reference: it may change the code, or set it to 0 to cancel the
  // editing below.
  if (KeyPress) KeyPress(keyAscii);
  if (keyAscii == 0) return;
  if (keyAscii == kKeyBack) {
    // Backspace with no selection selects the character before the caret and deletes it. A caret
    // at 4 ends at 3; a caret at 0 does nothing.
    if (selLength_ == 0) {
      if (selStart_ == 0) return;
      selStart_ -= 1;
      selLength_ = 1;
    }
    setSelText({});
  } else if (keyAscii == kKeyReturn) {
    // In a single-line box Enter inserts nothing.
    if (multiLine_) setSelText("\r\n");
  } else if (keyAscii == kCtrlA) {
    selectAll();
  } else if (keyAscii == kCtrlC) {
    copy();
  } else if (keyAscii == kCtrlV) {
    setSelText(window().app().clipboardText());
  } else if (keyAscii == kCtrlX) {
    cut();
  } else if (keyAscii >= 32 && keyAscii <= 255) {
    const char c = static_cast<char>(keyAscii);
    setSelText(std::string_view(&c, 1));
  }
}

void TextBox::copy() {
  // A password box or an empty selection gives nothing to the clipboard. cut below checks the
  // same, so it then leaves the text alone.
  if (passwordChar_ || selLength_ == 0) return;
  window().app().setClipboardText(selText());
}

void TextBox::cut() {
  if (passwordChar_ || selLength_ == 0) return;
  copy();
  setSelText({});
}

void TextBox::userPaste(std::string_view text) {
  if (!KeyPress) {
    setSelText(text);
    return;
  }
  std::string kept;
  for (std::size_t i = 0; i < text.size(); ++i) {
    int code = static_cast<unsigned char>(text[i]);
    if (code == '\n' || code == '\r') {
      // CR LF counts as one Enter, because the LF after a CR is skipped. "a\r\nb" runs KeyPress
      // three times: 'a', Enter, 'b'.
      if (code == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      code = kKeyReturn;
    }
    KeyPress(code);
    // `code` is what the handler left. In a multi-line box an Enter is kept as CR LF; any other
    // code from 1 to 255 is kept as one byte. A discarded 0 and codes above 255 are dropped.
    if (code == kKeyReturn && multiLine_) {
      kept += "\r\n";
    } else if (code > 0 && code <= 255) {
      kept.push_back(static_cast<char>(code));
    }
  }
  // Everything kept goes in with one setSelText, so listeners see one edit and one Change.
  if (!kept.empty()) setSelText(kept);
}

void TextBox::pasteClipboard() {
  userPaste(window().app().clipboardText());
}

void TextBox::deleteForward() {
  if (selLength_ == 0) {
    // Delete with no selection removes the character after the caret, and does nothing at the end
    // of the text.
    if (selStart_ >= length()) return;
    selLength_ = 1;
  }
  setSelText({});
}

void TextBox::userSelect(int start, int length) {
  // The start is clamped first, then the length to what follows it: with length 10, userSelect(8,
  // 5) selects 8 with length 2.
  start = std::clamp(start, 0, this->length());
  length = std::clamp(length, 0, this->length() - start);
  if (start == selStart_ && length == selLength_) return;
  selStart_ = start;
  selLength_ = length;
  notify(Prop::Selection);
}

Button::Button(Window& window, std::string name, Rect geometry, std::string caption)
    : Control(window, Kind::Button, std::move(name), geometry), caption_(std::move(caption)) {}

void Button::setCaption(std::string caption) {
  if (caption_ == caption) return;
  caption_ = std::move(caption);
  notify(Prop::Caption);
}

void Button::click() {
  if (Click) Click();
}

void Button::keyDown(int keyCode, int shift) {
  if (KeyDown) KeyDown(keyCode, shift);
  // KeyDown runs first whatever the state; the click follows only for an enabled, visible button.
  if ((keyCode == kKeyReturn || keyCode == kKeySpace) && enabled() && visible()) click();
}

OptionButton::OptionButton(Window& window, std::string name, Rect geometry, std::string caption)
    : Control(window, Kind::OptionButton, std::move(name), geometry),
      caption_(std::move(caption)) {}

void OptionButton::setValue(bool selected) {
  if (selected) {
    // Selecting an option already selected does nothing here. Clearing one, below, touches only
    // this option and may leave the group with none selected.
    if (!value_) select(true);
    return;
  }
  if (!value_) return;
  value_ = false;
  notify(Prop::Value);
}

void OptionButton::userClick() {
  select(true);
}

void OptionButton::select(bool runClick) {
  // The group is every OptionButton of the window; the kind check is what the static_cast relies
  // on.
  for (Control* other : window().controls()) {
    if (other == this || other->kind() != Kind::OptionButton) continue;
    auto* option = static_cast<OptionButton*>(other);
    if (option->value_) {
      option->value_ = false;
      option->notify(Prop::Value);
    }
  }
  const bool changed = !value_;
  value_ = true;
  // Value is notified only when this option changed, but Click runs whenever runClick asks, so
  // userClick on a selected option still runs it.
  if (changed) notify(Prop::Value);
  if (runClick && Click) Click();
}

HScrollBar::HScrollBar(Window& window, std::string name, Rect geometry, int min, int max, int value)
    : Control(window, Kind::HScrollBar, std::move(name), geometry),
      min_(min),
      max_(max),
      value_(value) {}

void HScrollBar::setValue(int value) {
  // The range is taken in either order: with min 100 and max 0, setValue(150) gives 100 and
  // setValue(-5) gives 0.
  value = std::clamp(value, std::min(min_, max_), std::max(min_, max_));
  if (value == value_) return;
  value_ = value;
  notify(Prop::Value);
  if (Change) Change();
}

PictureBox::PictureBox(Window& window, std::string name, Rect geometry, Color backColor)
    : Control(window, Kind::PictureBox, std::move(name), geometry), backColor_(backColor) {}

Line::Line(Window& window, std::string name, Rect geometry, Color color)
    : Control(window, Kind::Line, std::move(name), geometry), color_(color) {}

}  // namespace kestrava::form
