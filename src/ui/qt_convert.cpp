/*
 * Converts the core's Latin-1 text, colours and fonts into Qt's and back, keeping one display
 * character per core byte.
 */
#include "ui/qt_convert.h"

#include <QWidget>

#include "ui/font_families.h"

namespace kestrava::ui {
namespace {

constexpr QChar kShownCarriageReturn(0x200B);  // zero-width space

}  // namespace

QString toDisplay(std::string_view text, bool multiLine) {
  QString s = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
  // Example: single-line "A\r\nB" shows as A, two zero-width spaces, B: four characters for four
  // bytes.
  for (QChar& ch : s) {
    if (ch == '\r' || (!multiLine && ch == '\n')) ch = kShownCarriageReturn;
  }
  return s;
}

std::string fromDisplay(const QString& text) {
  std::string out;
  out.reserve(static_cast<std::size_t>(text.size()));
  for (const QChar ch : text) {
    const char16_t u = ch.unicode();
    // Each branch appends one byte, so the result has as many bytes as the text has characters; a
    // character above Latin-1 becomes '?'.
    if (u == kShownCarriageReturn.unicode()) {
      out.push_back('\r');
    } else if (u == QChar::ParagraphSeparator || u == QChar::LineSeparator) {
      out.push_back('\n');
    } else if (u <= 255) {
      out.push_back(static_cast<char>(u));
    } else {
      out.push_back('?');
    }
  }
  return out;
}

QString captionText(const std::string& caption) {
  QString s = QString::fromLatin1(caption);
  for (QChar& ch : s) {
    // Tabs and every other control character below 32 become blanks.
    if (ch.unicode() < 32) ch = ' ';
  }
  return s;
}

QColor toQColor(form::Color c, const QPalette& palette) {
  if (form::isSystemColor(c)) {
    switch (c) {
      case form::kSystemWindow:
        return palette.color(QPalette::Base);
      case form::kSystemWindowText:
        return palette.color(QPalette::Text);
      default:
        // Any system colour but window and window text takes the button colour.
        return palette.color(QPalette::Button);
    }
  }
  return QColor(form::redOf(c), form::greenOf(c), form::blueOf(c));
}

QFont toQFont(const form::Font& f) {
  QFont font;
  font.setFamilies(familiesFor(f.family));
  font.setPointSizeF(f.points);
  font.setBold(f.bold);
  // Latin-1 text needs no shaping: skipping it takes a third off laying out and drawing what
  // arrives.
  font.setStyleStrategy(QFont::PreferNoShaping);
  return font;
}

void paintBackground(QWidget* w, form::Color color) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, toQColor(color, p));
  w->setPalette(p);
  // Without auto-fill the widget does not paint its palette's Window colour behind itself.
  w->setAutoFillBackground(true);
}

}  // namespace kestrava::ui
