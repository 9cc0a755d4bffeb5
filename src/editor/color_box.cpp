/*
 * A combo box of twenty named colours, each shown with a swatch and keeping its QColor as item
 * data, so Selected and SetSelected work with colours rather than item texts.
 */
#include "editor/color_box.h"

#include <QPixmap>

namespace {

struct NamedColor {
  const char* name;
  QColor color;
};

// The list order gives the item indexes, and Black at index 0 is the one chosen at construction.
const NamedColor kStandardColors[] = {
    {"Black", QColor(0, 0, 0)},
    {"Maroon", QColor(128, 0, 0)},
    {"Green", QColor(0, 128, 0)},
    {"Olive", QColor(128, 128, 0)},
    {"Navy", QColor(0, 0, 128)},
    {"Purple", QColor(128, 0, 128)},
    {"Teal", QColor(0, 128, 128)},
    {"Gray", QColor(128, 128, 128)},
    {"Silver", QColor(192, 192, 192)},
    {"Red", QColor(255, 0, 0)},
    {"Lime", QColor(0, 255, 0)},
    {"Yellow", QColor(255, 255, 0)},
    {"Blue", QColor(0, 0, 255)},
    {"Fuchsia", QColor(255, 0, 255)},
    {"Aqua", QColor(0, 255, 255)},
    {"White", QColor(255, 255, 255)},
    {"Money Green", QColor(192, 220, 192)},
    {"Sky Blue", QColor(166, 202, 240)},
    {"Cream", QColor(255, 251, 240)},
    {"Med Gray", QColor(160, 160, 164)},
};

// A 16 by 12 pixel block of the colour, used as the item icon.
QPixmap Swatch(const QColor& color) {
  QPixmap swatch(16, 12);
  swatch.fill(color);
  return swatch;
}

}  // namespace

ColorBox::ColorBox(QWidget* parent) : QComboBox(parent) {
  for (const NamedColor& entry : kStandardColors)
    addItem(Swatch(entry.color), entry.name, entry.color);
  setCurrentIndex(0);
}

// Reads back the QColor stored as the current item's data.
QColor ColorBox::Selected() const { return currentData().value<QColor>(); }

void ColorBox::SetSelected(const QColor& color) {
  // A colour not found in the item data is appended with its "#rrggbb" name as its text; a later
  // call with the same colour finds that item.
  int index = findData(color);
  if (index < 0) {
    addItem(Swatch(color), color.name(), color);
    index = count() - 1;
  }
  setCurrentIndex(index);
}
