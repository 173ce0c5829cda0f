#pragma once

#include <QLabel>

#include "runtime/controls.h"

namespace kestrava::ui {

// A label: its caption, border and colours as designed. A label that elides its middle shows
// as much of both ends of a long caption as fits, and the whole caption as its tooltip.
class LabelWidget : public QLabel {
 public:
  LabelWidget(const form::Label& label, QWidget* parent);

  void showCaption(const std::string& caption);
  // Shows `colour` behind the caption from the next paint on. The lamps change colour several
  // times a second: the widget paints it itself, because a new palette would also make the
  // window work out again which parts of it its controls cover, a cost that grows with the
  // number of controls (the terminal window has over a hundred).
  void showBackColour(const QColor& colour);
  // The colour shown behind the caption.
  QColor backColour() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void elide();

  bool elideMiddle_;
  QString caption_;
  QColor back_;  // invalid while the palette's colour is the one shown
};

}  // namespace kestrava::ui
