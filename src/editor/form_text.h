#pragma once
// Reading and writing the texts of the form's controls, which hold Latin-1 bytes.
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <cstdint>
#include <string>

#include "editor/box_checks.h"
#include "editor/latin1_text.h"

inline std::string BoxBytes(const QLineEdit* box) { return ToLatin1Bytes(box->text()); }
// A box's number as a 32-bit field.
inline int32_t BoxWhole(const QLineEdit* box) { return ToInt32(ReadWhole(BoxBytes(box))); }
inline QString Number(int64_t value) { return QString::number(value); }

// A long text with its line breaks as a line feed alone, at most maxBytes bytes.
inline std::string LongText(const QPlainTextEdit* box, std::size_t maxBytes) {
  QString text = box->toPlainText();
  text.replace("\r\n", "\n").replace('\r', '\n');
  return ToLatin1Bytes(text).substr(0, maxBytes);
}

// How a kind a list has no item for is shown: by its number.
inline QString UnknownKindText(int64_t kind) { return QString("%1 (unknown)").arg(kind); }

// Selects the item of a kind; a kind with no item selects none and shows its number instead.
inline void ShowKind(QComboBox* combo, int32_t kind) {
  const bool known = kind >= 0 && kind < combo->count();
  combo->setPlaceholderText(known ? QString() : UnknownKindText(kind));
  combo->setCurrentIndex(known ? kind : -1);
}
