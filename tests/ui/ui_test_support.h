#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

#include "ui/widgets/label_widget.h"

namespace kestrava::ui::testing {

// A shown top-level window of the program by its name, or null.
inline QWidget* topLevel(const char* name) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == name && w->isVisible()) return w;
  }
  return nullptr;
}

// The colour a label shows behind its caption.
inline QColor backOf(QWidget* label) {
  return dynamic_cast<LabelWidget&>(*label).backColour();
}

inline QAction* action(QWidget* window, const char* name) {
  for (QAction* a : window->findChildren<QAction*>()) {
    if (a->objectName() == name) return a;
  }
  return nullptr;
}

// Answers the modal windows (boxes, dialogs) the program opens from now on, one by one, from
// inside their own event loops: each answer gets the window that is modal at that moment.
class ModalAnswers : public QObject {
 public:
  using Answer = std::function<void(QWidget* modal)>;
  void then(Answer answer) {
    answers_.push_back(std::move(answer));
    arm();
  }
  int answered() const { return answered_; }

 private:
  void arm() {
    QTimer::singleShot(0, this, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (answers_.empty()) return;
      if (!modal) {
        arm();
        return;
      }
      Answer answer = std::move(answers_.front());
      answers_.erase(answers_.begin());
      ++answered_;
      answer(modal);
      if (!answers_.empty()) arm();
    });
  }
  std::vector<Answer> answers_;
  int answered_ = 0;
};

// Clicks a message box's button and hands its text to `text` when given.
inline ModalAnswers::Answer clickBox(QMessageBox::StandardButton button, QString* text = nullptr,
                                     QString* title = nullptr) {
  return [button, text, title](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (!box) return;
    if (text) *text = box->text();
    if (title) *title = box->windowTitle();
    box->button(button)->click();
  };
}

// Types `path` into the file dialog's name field and presses Open, as a user does, until the
// dialog takes it. (selectFile() now and then loses to the dialog's folder listing, which is
// still loading at that moment.)
inline void typeFileName(QFileDialog* dialog, const QString& path) {
  if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit")) {
    name->setText(path);
  } else {
    dialog->selectFile(path);
  }
  QMetaObject::invokeMethod(dialog, "accept");
  if (dialog->isVisible()) {
    QTimer::singleShot(10, dialog, [dialog, path] { typeFileName(dialog, path); });
  }
}

// Chooses `path` in the file dialog, or cancels it when `path` is empty.
inline ModalAnswers::Answer chooseFile(const QString& path) {
  return [path](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (!dialog) return;
    if (path.isEmpty()) {
      dialog->reject();
      return;
    }
    typeFileName(dialog, path);
  };
}

}  // namespace kestrava::ui::testing
