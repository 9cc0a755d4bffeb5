#pragma once
#include <QImage>
#include <QWidget>

// The frame view: one cell of the sprite sheet with the frame's collision rectangles drawn
// over it. Its pixels are the cell's pixels; the mouse reports positions in them.
class FrameView : public QWidget {
  Q_OBJECT
 public:
  explicit FrameView(QWidget* parent = nullptr);

  // The picture the view shows, drawn into by the form and then shown.
  QImage& Canvas() { return m_canvas; }
  const QImage& Canvas() const { return m_canvas; }
  // Makes the canvas width x height (keeping it when the size is unchanged); false when
  // no picture of that size can be made.
  bool ResizeCanvas(int width, int height);

 signals:
  void mousePressed(int x, int y);
  void mouseMoved(int x, int y);
  void mouseReleased(int x, int y);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QImage m_canvas;
};
