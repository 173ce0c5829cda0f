#pragma once

#include <QRect>
#include <QScrollBar>

namespace kestrava::ui {

// A scroll bar drawn again only when what it shows changes: the handle's place and length, and
// whether it stands at either end. A terminal that follows its end changes its bar's range and
// value with every frame, yet once it is full the handle stays where it is, at the bottom.
class QuietScrollBar : public QScrollBar {
 public:
  QuietScrollBar(Qt::Orientation orientation, QWidget* parent);

 protected:
  void sliderChange(SliderChange change) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Look {
    QRect handle;
    bool atMinimum = false;
    bool atMaximum = false;
    bool operator==(const Look& o) const {
      return handle == o.handle && atMinimum == o.atMinimum && atMaximum == o.atMaximum;
    }
  };
  Look look() const;

  Look shown_;
  bool painted_ = false;
  bool checkPending_ = false;
};

}  // namespace kestrava::ui
