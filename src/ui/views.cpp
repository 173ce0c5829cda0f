/*
 * Makes a WindowView when the core loads a window and drops it when the core unloads it; refresh
 * and viewOf pass over a window that has no view.
 */
#include "ui/views.h"

namespace kestrava::ui {

Views::Views(form::Application& app) : app_(app), caretRest_(app.platform()) {}

Views::~Views() {
  for (auto& [window, view] : views_) {
    view->detach();
    delete view;
  }
}

void Views::windowLoaded(form::Window& window) {
  views_[&window] = new WindowView(app_, window);
}

void Views::windowUnloaded(form::Window& window) {
  auto it = views_.find(&window);
  if (it == views_.end()) return;
  WindowView* view = it->second;
  views_.erase(it);
  view->detach();
  view->hide();
  // Unlike in the destructor, deletion waits for the event loop; the view leaves the map and the
  // screen at once.
  view->deleteLater();
}

void Views::windowRefresh(form::Window& window) {
  if (WindowView* view = viewOf(window)) view->repaint();
}

WindowView* Views::viewOf(const form::Window& window) const {
  auto it = views_.find(&window);
  return it == views_.end() ? nullptr : it->second;
}

}  // namespace kestrava::ui
