#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>
#include <string>
#include <string_view>

#include "runtime/control.h"

class QWidget;

namespace kestrava::ui {

// How the core's values look in Qt: places, text, colours and fonts.

inline constexpr int kTwipsPerPixel = 15;
inline int px(int twips) {
  return twips / kTwipsPerPixel;
}

// Text of the core (one byte per character) as shown in a widget, one character for one, so
// that positions agree: a carriage return becomes a zero-width space (Qt would take it for a
// line break), a line feed the widget's line break.
QString toDisplay(std::string_view text, bool multiLine);
std::string fromDisplay(const QString& text);

// Window captions, message boxes and file names are UTF-8; serial text never reaches them.
inline QString fromSystemText(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A label's caption as shown: control characters (a state cell's trailing CR) show as blanks.
QString captionText(const std::string& caption);

QColor toQColor(form::Color c, const QPalette& palette);
// The designed font in the families that draw it on this system (ui/font_families.h).
QFont toQFont(const form::Font& f);
void paintBackground(QWidget* w, form::Color color);

}  // namespace kestrava::ui
