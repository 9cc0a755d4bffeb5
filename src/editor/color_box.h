#pragma once
#include <QColor>
#include <QComboBox>

// A drop-down of the standard colours, each shown with a swatch; black is chosen at first.
class ColorBox : public QComboBox {
  Q_OBJECT
 public:
  explicit ColorBox(QWidget* parent = nullptr);
  QColor Selected() const;
  void SetSelected(const QColor& color);  // adds the colour when it is not listed
};

// The colours of the list that the form preselects.
namespace editor_colors {
inline const QColor kBlue(0, 0, 255);
inline const QColor kRed(255, 0, 0);
inline const QColor kSkyBlue(166, 202, 240);
inline const QColor kBlack(0, 0, 0);
}  // namespace editor_colors
