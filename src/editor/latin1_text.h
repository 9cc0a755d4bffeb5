#pragma once
#include <QString>
#include <QValidator>
#include <string>

// Text fields of the data files are Latin-1 bytes: one character, one byte.
std::string ToLatin1Bytes(const QString& text);
QString FromLatin1Bytes(const std::string& bytes);
bool IsLatin1(const QString& text);
// An error message's text: its words are ASCII, and the files it names are in the bytes the file
// system gave them (UTF-8), not Latin-1.
QString FromMessageBytes(const char* text);

// Limits what the user types into a box to `maxBytes` Latin-1 characters. Text that the
// program sets is not cut: a validator runs on typing only.
class Latin1LengthValidator : public QValidator {
 public:
  Latin1LengthValidator(int maxBytes, QObject* parent) : QValidator(parent), m_maxBytes(maxBytes) {}
  State validate(QString& input, int& pos) const override;

 private:
  int m_maxBytes;  // 0 = no limit
};
