#pragma once

#include <map>

#include "runtime/application.h"
#include "ui/caret_rest.h"
#include "ui/window_view.h"

namespace kestrava::ui {

// Builds and drops the views as the core loads and unloads its windows.
class Views : public form::WindowObserver {
 public:
  explicit Views(form::Application& app);
  ~Views() override;

  void windowLoaded(form::Window& window) override;
  void windowUnloaded(form::Window& window) override;
  void windowRefresh(form::Window& window) override;

  WindowView* viewOf(const form::Window& window) const;

 private:
  form::Application& app_;
  CaretRest caretRest_;
  std::map<const form::Window*, WindowView*> views_;
};

}  // namespace kestrava::ui
