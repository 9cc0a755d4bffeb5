/*
 * Converts between Qt strings and Latin-1 byte strings, one byte per character, and checks typed
 * text for characters above 0xFF or a length past the validator's limit.
 */
#include "editor/latin1_text.h"

#include <QFile>
#include <algorithm>

std::string ToLatin1Bytes(const QString& text) {
  const QByteArray bytes = text.toLatin1();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QString FromLatin1Bytes(const std::string& bytes) {
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QString FromMessageBytes(const char* text) { return QFile::decodeName(text); }

bool IsLatin1(const QString& text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xFF; });
}

QValidator::State Latin1LengthValidator::validate(QString& input, int&) const {
  if (!IsLatin1(input)) return Invalid;
  // A limit of 0 skips the length check; counting characters here counts bytes, as the Latin-1
  // check has already passed.
  if (m_maxBytes > 0 && input.size() > m_maxBytes) return Invalid;
  return Acceptable;
}
