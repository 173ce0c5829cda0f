/*
 * Translates Qt key events into the core's key codes, character codes and shift masks, and decides
 * which keys the core takes and which stay with Qt. routeKey is the entry point. It returns true
 * when the event was taken, either sent to the core through userAction or swallowed, and false
 * when Qt should handle it. typeCommitted sends input-method text to the core one character at a
 * time.
 */
#include "ui/key_input.h"

#include <QKeyEvent>

#include "runtime/controls.h"

namespace kestrava::ui {
namespace {

bool isNavigationKey(int key) {
  switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Digits and letters keep their Qt value, which is the ASCII code of the digit or upper-case
// letter ('A' is 65). F1 to F16 become 112 to 127, and anything else is 0.
int keyCodeOf(const QKeyEvent* e) {
  const int key = e->key();
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return form::kKeyReturn;
    case Qt::Key_Backspace:
      return form::kKeyBack;
    case Qt::Key_Tab:
      return form::kKeyTab;
    case Qt::Key_Escape:
      return form::kKeyEscape;
    case Qt::Key_Delete:
      return form::kKeyDelete;
    case Qt::Key_Space:
      return 32;
    default:
      break;
  }
  if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) {
    return key;
  }
  // For example, F5 gives 112 + (Key_F5 - Key_F1) = 116.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F16) return 112 + (key - Qt::Key_F1);
  return 0;
}

int keyAsciiOf(const QKeyEvent* e) {
  const int key = e->key();
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return 13;
    case Qt::Key_Backspace:
      return 8;
    case Qt::Key_Escape:
      return 27;
    default:
      break;
  }
  // Ctrl with a letter gives its control character (Ctrl+C 3, Ctrl+V 22), whatever text the
  // platform put into the event; Ctrl+[ to Ctrl+_ give 27 to 31.
  if (e->modifiers() & Qt::ControlModifier) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return key - Qt::Key_A + 1;
    switch (key) {
      case Qt::Key_BracketLeft:
        return 27;
      case Qt::Key_Backslash:
        return 28;
      case Qt::Key_BracketRight:
        return 29;
      case Qt::Key_AsciiCircum:
        return 30;
      case Qt::Key_Underscore:
        return 31;
      default:
        // Any other Ctrl combination has no character and gives 0, which routeKey swallows in a
        // text box.
        return 0;
    }
  }
  const QString text = e->text();
  // Only a single UTF-16 unit up to 255 becomes a character. Empty text, several units, and
  // characters beyond Latin-1 give 0.
  if (text.size() != 1) return 0;
  const char16_t u = text[0].unicode();
  return u <= 255 ? u : 0;
}

int shiftOf(const QKeyEvent* e) {
  const auto m = e->modifiers();
  return (m & Qt::ShiftModifier ? form::kShiftMask : 0) |
         (m & Qt::ControlModifier ? form::kCtrlMask : 0) |
         (m & Qt::AltModifier ? form::kAltMask : 0);
}

bool routeKey(CoreLink& link, form::Control* control, QKeyEvent* e) {
  form::Window& window = link.window();
  const int key = e->key();
  const auto mods = e->modifiers();
  if (mods & Qt::AltModifier) return false;  // access keys are the toolkit's
  const int code = keyCodeOf(e);
  const int ascii = keyAsciiOf(e);
  const int shift = shiftOf(e);
  const bool enterOrEscape = code == form::kKeyReturn || code == form::kKeyEscape;
  // press captures window by reference and the codes by value. control is a bare pointer, so it
  // must still point at a live control when the dispatched action runs.
  auto press = [&] {
    link.userAction(
        [&window, control, code, shift, ascii] { window.pressKey(control, code, shift, ascii); });
  };

  if (control && control->kind() == form::Kind::TextBox) {
    auto& box = *static_cast<form::TextBox*>(control);
    // Arrows, Home, End, paging and Tab go back to Qt, which moves the caret or the focus itself.
    if (isNavigationKey(key)) return false;
    // The clipboard keys beside Ctrl+C, Ctrl+V and Ctrl+X, which are characters like any other
    // (the box's KeyPress sees them and may send them instead).
    if (key == Qt::Key_Insert && mods == Qt::ShiftModifier) {
      link.userAction([&box] { box.pasteClipboard(); });
      return true;
    }
    if (key == Qt::Key_Insert && mods == Qt::ControlModifier) {
      link.userAction([&box] { box.copy(); });
      return true;
    }
    if (key == Qt::Key_Delete && mods == Qt::ShiftModifier) {
      link.userAction([&box] { box.cut(); });
      return true;
    }
    // No other editing shortcut may change the text behind the core's back.
    if ((mods & Qt::ControlModifier) && ascii == 0) return true;
    // Delete goes to the core as a key-down, and the box then deletes forward within the same core
    // event; no pressKey is sent for it.
    if (code == form::kKeyDelete) {
      link.userAction([&box] {
        box.keyDown(form::kKeyDelete, 0);
        box.deleteForward();
      });
      return true;
    }
    press();
    return true;
  }
  if (control && control->kind() == form::Kind::Button) {
    // Tab moves the focus through Qt, even from a button.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) return false;
    // Every key goes to the button's key-down handling, which clicks on Enter and Space.
    press();
    return true;
  }
  // Outside text boxes and buttons, only Enter and Escape reach the core, plus any key with a
  // character when no control has the focus. Everything else stays with Qt.
  if (enterOrEscape || (!control && ascii > 0)) {
    press();
    return true;
  }
  return false;
}

void typeCommitted(CoreLink& link, form::Control* control, const QString& text) {
  form::Window& window = link.window();
  for (const QChar ch : text) {
    // Committed text carries no key code or shift. Characters above 255 are dropped, so 'é' (233)
    // is sent and '€' is not.
    const int ascii = ch.unicode() <= 255 ? ch.unicode() : 0;
    if (ascii == 0) continue;
    link.userAction([&window, control, ascii] { window.pressKey(control, 0, 0, ascii); });
  }
}

}  // namespace kestrava::ui
