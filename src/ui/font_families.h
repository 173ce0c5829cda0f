#pragma once

#include <QStringList>
#include <string>

namespace kestrava::ui {

// The families that draw a designed font, best first. "MS Sans Serif" is a bitmap font where
// it exists at all (Windows), which does not scale with the display: its scalable twin
// "Microsoft Sans Serif" draws it on Windows, Liberation Sans (Arial's widths, close to the
// designed font's) on Linux, DejaVu Sans where that is missing too.
QStringList familiesFor(const std::string& designed);

// Before the application starts: where a desktop's own fonts for menus, message boxes and
// dialogs are missing (Wine without Windows' fonts), a sans-serif family stands in for them
// instead of the serif the font matching would otherwise fall back to. Nothing on Linux.
void useDesktopFontStandIns();

}  // namespace kestrava::ui
