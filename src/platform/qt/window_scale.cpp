#include "platform/qt/window_scale.h"

#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace olbrax::platform {

int WindowScale = 100;

int Scaled(int v) { return static_cast<int>(std::lround(v * WindowScale / 100.0)); }

namespace {

int Times(int v, double s) { return static_cast<int>(std::lround(v * s)); }

// Children placed by hand move and grow with the scale; a group box without a layout holds
// such children too. Other widgets place their own parts.
void ScaleChildren(QWidget* parent, double s) {
  for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->isWindow()) continue;
    const QRect g = child->geometry();
    child->setGeometry(Times(g.x(), s), Times(g.y(), s), Times(g.width(), s), Times(g.height(), s));
    if (qobject_cast<QGroupBox*>(child) && !child->layout()) ScaleChildren(child, s);
  }
}

// Sends every window it watches to KeepOnScreen when it is about to be shown (before a
// dialog centres itself over its owner, so that it centres with the size it will have).
class ScreenKeeper : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
      auto* w = static_cast<QWidget*>(watched);
      if (w->isWindow()) KeepOnScreen(w);
    }
    return false;
  }
};

}  // namespace

QRect ScreenArea(const QWidget* window) {
  const QScreen* screen = window ? window->screen() : nullptr;
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(0, 0, 1280, 1024);
}

QMargins FrameMargins(const QWidget* window) {
  if (window && window->isVisible() && window->windowHandle()) {
    const QMargins m = window->windowHandle()->frameMargins();
    if (!m.isNull()) return m;
  }
  // Not framed yet: borders of a few pixels and a title bar a little higher than a line of the
  // desktop's text (window managers do not scale their frames with the program).
  const int title = std::max(24, QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight) + 4);
  return {4, title, 4, 4};
}

QSize ScreenRoom(const QWidget* window) {
  const QRect area = ScreenArea(window);
  const QMargins frame = FrameMargins(window);
  return {std::max(1, area.width() - frame.left() - frame.right()),
          std::max(1, area.height() - frame.top() - frame.bottom())};
}

void KeepOnScreen(QWidget* window) {
  if (!window || !window->isWindow()) return;
  const QSize room = ScreenRoom(window);
  if (window->width() > room.width() || window->height() > room.height())
    window->resize(std::min(window->width(), room.width()), std::min(window->height(), room.height()));
  // A window that has no place of its own yet is placed by its owner or the window manager,
  // which keep it on the screen when it fits.
  if (!window->testAttribute(Qt::WA_Moved) && !window->isVisible()) return;
  const QRect area = ScreenArea(window);
  const QMargins frame = FrameMargins(window);
  const int w = window->width() + frame.left() + frame.right();
  const int h = window->height() + frame.top() + frame.bottom();
  // The frame's top left corner: pos() of a top-level window.
  QPoint at = window->pos();
  at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.left() + area.width() - w)));
  at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.top() + area.height() - h)));
  if (at != window->pos()) window->move(at);
}

void KeepOnScreenWhenShown(QWidget* window) {
  static ScreenKeeper* keeper = new ScreenKeeper(qApp);
  if (window) window->installEventFilter(keeper);
}

void ScaleDialog(QWidget* dialog) {
  if (!dialog) return;
  KeepOnScreenWhenShown(dialog);
  if (WindowScale == 100) return;
  double s = WindowScale / 100.0;
  // A window placed by a layout gives way to a small screen (its lists and grids scroll); one
  // whose children are placed by hand can only be drawn smaller as a whole.
  if (!dialog->layout()) {
    const QSize design = dialog->size();
    const QSize room = ScreenRoom(dialog);
    if (!design.isEmpty())
      s = std::max(1.0, std::min({s, room.width() / static_cast<double>(design.width()),
                                  room.height() / static_cast<double>(design.height())}));
  }
  QFont f = dialog->font();
  if (f.pointSizeF() > 0) f.setPointSizeF(f.pointSizeF() * s);
  else if (f.pixelSize() > 0) f.setPixelSize(Times(f.pixelSize(), s));
  dialog->setFont(f);
  // A layout sets the minimum of its window from the scaled font itself; made fixed here, the
  // minimum of a window that grew to fit its lines would be doubled and kept.
  if (!dialog->layout()) {
    ScaleChildren(dialog, s);
    QSize min = dialog->minimumSize();
    if (!min.isEmpty()) dialog->setMinimumSize(Times(min.width(), s), Times(min.height(), s));
  }
  dialog->resize(Times(dialog->width(), s), Times(dialog->height(), s));
}

}  // namespace olbrax::platform
