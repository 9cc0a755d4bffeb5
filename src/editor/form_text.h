#pragma once
// Reading and writing the texts of the form's controls, which hold Latin-1 bytes.
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

#include "editor/box_checks.h"
#include "editor/latin1_text.h"
#include "world/fileio/binary_io.h"

inline std::string BoxBytes(const QLineEdit* box) { return ToLatin1Bytes(box->text()); }
// A box's number as a 32-bit field.
inline int32_t BoxWhole(const QLineEdit* box) { return ToInt32(ReadWhole(BoxBytes(box))); }
inline QString Number(int64_t value) { return QString::number(value); }

// A text field's every byte, also those behind its text's end.
template <std::size_t N>
std::string TextBytes(const fileio::FixedText<N>& field) {
  return std::string(field.bytes.data(), N);
}

// Where two texts differ: all but their longest common start and their longest common end.
struct ChangedRun {
  qsizetype start = 0;  // characters before the run
  qsizetype end = 0;    // characters after it
};
ChangedRun FindChangedRun(const QString& before, const QString& after);

// A long text box's text with every character it holds: its paragraphs apart by U+2029, and a
// no-break space kept as one (a plain text reading makes it a space).
QString LongBoxText(const QPlainTextEdit* box);

// The bytes of a long text after an edit in its box. `shown` is `fileText` as the box held it
// when shown, `current` what it holds now. The characters the user changed are replaced, and the
// rest keeps the file's bytes, its line ends (LF, CR LF or CR) among them; a line the user breaks
// ends as the file's first line does, with a line feed in a text of one line.
std::string EditedLongText(std::string_view fileText, const QString& shown, const QString& current);

// How a kind a list has no item for is shown: by its number.
inline QString UnknownKindText(int64_t kind) { return QString("%1 (unknown)").arg(kind); }

// Selects the item of a kind; a kind with no item selects none and shows its number instead.
inline void ShowKind(QComboBox* combo, int32_t kind) {
  const bool known = kind >= 0 && kind < combo->count();
  combo->setPlaceholderText(known ? QString() : UnknownKindText(kind));
  combo->setCurrentIndex(known ? kind : -1);
}
