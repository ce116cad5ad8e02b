#include "platform/qt/message_line.h"

#include <QEvent>
#include <QLayout>

namespace olbrax::platform {

MessageLine::MessageLine(QWidget* parent) : QLabel(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  // A long message wraps instead of widening the window (the policy before the wrap, which
  // adds height-for-width to it).
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Minimum);
  setWordWrap(true);
  setTextInteractionFlags(Qt::TextSelectableByMouse);
  KeepOneLine();
}

void MessageLine::KeepOneLine() {
  // One line is always there, so that the window does not jump when the first message comes.
  setMinimumHeight(fontMetrics().height() + 2 * frameWidth());
}

void MessageLine::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::FontChange) KeepOneLine();
}

void MessageLine::showMessage(const QString& text) {
  setText(text);
  QWidget* w = window();
  if (!w || !w->layout()) return;
  // A window placed by a layout grows by itself only to its minimum; wrapped lines need the
  // height for the window's present width.
  w->layout()->activate();
  const int need = w->layout()->totalMinimumHeightForWidth(w->width());
  if (need > w->height()) w->resize(w->width(), need);
}

}  // namespace olbrax::platform
