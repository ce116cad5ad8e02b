// The status line of an edit window: a sunken line under the buttons that shows a message whole,
// wrapped over as many lines as it needs, where a status bar would cut off its end (the part
// that says what to do). Its calls are a status bar's, so the windows use it the same way.
#pragma once

#include <QLabel>

namespace olbrax::platform {

class MessageLine : public QLabel {
 public:
  explicit MessageLine(QWidget* parent);

  // Shows `text` and makes the window tall enough for all of its lines.
  void showMessage(const QString& text);
  void clearMessage() { showMessage(QString()); }
  QString currentMessage() const { return text(); }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void KeepOneLine();
};

}  // namespace olbrax::platform
