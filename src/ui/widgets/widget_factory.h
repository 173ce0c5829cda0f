#pragma once

#include "runtime/control.h"
#include "ui/core_link.h"

class QWidget;

namespace kestrava::ui {

// The widget that shows a control of the given kind, in its designed state. Clicks on buttons,
// option buttons and the scroll bar go to the core from here; text and colours are followed by
// the view.
QWidget* makeControlWidget(form::Control& control, CoreLink& link, QWidget* parent);

}  // namespace kestrava::ui
