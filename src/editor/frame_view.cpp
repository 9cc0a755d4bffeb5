/*
 * A widget that draws an RGB32 canvas image at its origin and reports mouse presses, moves and
 * releases as pixel coordinates through signals.
 */
#include "editor/frame_view.h"

#include <QMouseEvent>
#include <QPainter>

FrameView::FrameView(QWidget* parent) : QWidget(parent) {
  // The size used until ResizeCanvas sets the canvas size.
  setFixedSize(281, 601);
  // Without tracking, moves are delivered only while a button is held.
  setMouseTracking(false);
}

bool FrameView::ResizeCanvas(int width, int height) {
  // Returns false and changes nothing for sizes of zero or less, or when the image cannot be
  // allocated. The same size keeps the old canvas and its pixels.
  if (width <= 0 || height <= 0) return false;
  if (m_canvas.width() != width || m_canvas.height() != height) {
    QImage canvas(width, height, QImage::Format_RGB32);
    if (canvas.isNull()) return false;
    m_canvas = std::move(canvas);
    setFixedSize(width, height);
  }
  return true;
}

void FrameView::paintEvent(QPaintEvent*) {
  // Nothing is drawn before a canvas exists.
  if (m_canvas.isNull()) return;
  QPainter painter(this);
  painter.drawImage(0, 0, m_canvas);
}

void FrameView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint p = event->position().toPoint();
  emit mousePressed(p.x(), p.y());
}

void FrameView::mouseMoveEvent(QMouseEvent* event) {
  // Moves are reported whatever button is held, while presses and releases take only the left
  // button.
  const QPoint p = event->position().toPoint();
  emit mouseMoved(p.x(), p.y());
}

void FrameView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint p = event->position().toPoint();
  emit mouseReleased(p.x(), p.y());
}
