/*
 * Maps an edited long-text box back onto the file bytes it was shown from. CharacterOffsets ties
 * each shown character to its byte offset, FindChangedRun finds the edited span, and
 * EditedLongText splices the re-encoded span between the file's untouched bytes, so unchanged line
 * ends survive. When the shown text does not match the file, the whole current text is re-encoded
 * instead.
 */
#include "editor/form_text.h"

#include <QTextDocument>
#include <algorithm>
#include <optional>
#include <vector>

namespace {

// The paragraph separator that toRawText puts between paragraphs.
constexpr char16_t kParagraph = u'\u2029';

// Where each character of `shown` starts in `fileText`, and the text's end last; nothing when
// `shown` is not `fileText` as a box holds it.
std::optional<std::vector<std::size_t>> CharacterOffsets(std::string_view fileText,
                                                         const QString& shown) {
  std::vector<std::size_t> offsets;
  offsets.reserve(static_cast<std::size_t>(shown.size()) + 1);
  std::size_t at = 0;
  for (const QChar c : shown) {
    offsets.push_back(at);
    // A shown text longer than the file cannot match.
    if (at >= fileText.size()) return std::nullopt;
    const auto byte = static_cast<unsigned char>(fileText[at]);
    if (c == kParagraph) {
      if (byte != '\r' && byte != '\n') return std::nullopt;
      // "\r\n" is one paragraph break of two bytes; a lone '\r' or '\n' is one byte.
      at += byte == '\r' && fileText.substr(at, 2) == "\r\n" ? 2 : 1;
    } else if (c.unicode() == byte) {
      ++at;
    } else {
      return std::nullopt;
    }
  }
  // File bytes left over after the last character also mean no match.
  if (at != fileText.size()) return std::nullopt;
  offsets.push_back(at);
  return offsets;
}

// The line end of the file's first line.
std::string_view LineEnd(std::string_view fileText) {
  const std::size_t end = fileText.find_first_of("\r\n");
  // With no line end, or a '\n' first, the result is "\n"; "a\r\nb" gives "\r\n" and "a\rb" gives
  // "\r".
  if (end == std::string_view::npos || fileText[end] == '\n') return "\n";
  return fileText.substr(end, 2) == "\r\n" ? "\r\n" : "\r";
}

// A text's Latin-1 bytes with its paragraphs apart by `lineEnd`.
std::string Bytes(const QString& text, std::string_view lineEnd) {
  std::string bytes;
  for (const QChar c : text) {
    if (c == kParagraph)
      bytes += lineEnd;
    else
      bytes += ToLatin1Bytes(QString(c));
  }
  return bytes;
}

}  // namespace

ChangedRun FindChangedRun(const QString& before, const QString& after) {
  const qsizetype limit = std::min(before.size(), after.size());
  ChangedRun run;
  while (run.start < limit && before[run.start] == after[run.start]) ++run.start;
  // The common end is bounded by what the common start leaves, so the two never overlap: "aa" to
  // "aaa" gives start 2 and end 0, and the run is the third 'a'.
  while (run.end < limit - run.start &&
         before[before.size() - 1 - run.end] == after[after.size() - 1 - run.end])
    ++run.end;
  return run;
}

QString LongBoxText(const QPlainTextEdit* box) { return box->document()->toRawText(); }

std::string EditedLongText(std::string_view fileText, const QString& shown,
                           const QString& current) {
  const std::string_view lineEnd = LineEnd(fileText);
  const auto offsets = CharacterOffsets(fileText, shown);
  // Without a byte mapping, the whole current text is re-encoded, using the first line's line end.
  if (!offsets) return Bytes(current, lineEnd);
  const auto [start, end] = FindChangedRun(shown, current);
  // The file's bytes before the run, then the run re-encoded, then the file's bytes from the
  // offset of the first unchanged trailing character.
  std::string text(fileText.substr(0, (*offsets)[static_cast<std::size_t>(start)]));
  text += Bytes(current.mid(start, current.size() - start - end), lineEnd);
  text += fileText.substr((*offsets)[static_cast<std::size_t>(shown.size() - end)]);
  return text;
}
