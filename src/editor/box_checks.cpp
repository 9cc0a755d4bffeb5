/*
 * Checks and converts the texts of editor boxes: digit tests, C-library-style reads of whole and
 * decimal numbers, and the rule check built on them, plus float, coefficient and file-name
 * formatting. CheckBoxText tests the text's form first and reads its value for the range test only
 * after the form has passed.
 */
#include "editor/box_checks.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

bool IsAllDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsDecimalText(std::string_view text) {
  // Only one leading full stop is dropped: ".5" becomes "5", and "." becomes "", which IsAllDigits
  // accepts.
  if (!text.empty() && text.front() == '.') text.remove_prefix(1);
  return IsAllDigits(text);
}

int64_t ReadWhole(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  // Only one sign is read, so "+-5" stops at '-' and reads 0.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Accumulate negatively so the most negative value fits too.
  constexpr int64_t lowest = std::numeric_limits<int64_t>::min();
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    const int digit = text[i] - '0';
    // The check comes before multiplying; once the next digit would pass the lowest value, the
    // value stays pinned there for the remaining digits.
    if (value < (lowest + digit) / 10) {
      value = lowest;
      continue;
    }
    value = value * 10 - digit;
  }
  if (negative) return value;
  // The value is zero or negative here. Only the lowest value cannot be negated, so a positive
  // "9223372036854775808" or longer saturates to the maximum.
  return value == lowest ? std::numeric_limits<int64_t>::max() : -value;
}

double ReadDecimal(std::string_view text) {
  const std::string copy(text);  // strtod needs a terminated text
  return std::strtod(copy.c_str(), nullptr);
}

int32_t ToInt32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

std::optional<std::string> CheckBoxText(const BoxRule& rule, std::string_view text) {
  // One failure value serves every exit below.
  const std::optional<std::string> fail = std::string(rule.message);
  if (rule.emptyFails && text.empty()) return fail;
  switch (rule.form) {
    case BoxForm::LifeTime: {
      // "-" passes with no range test. Texts read as -1 pass, such as "-1" and " -1x"; smaller
      // values fail. Everything else must be all digits and then faces the range: "-2" fails, "7"
      // goes on.
      if (text == "-") return std::nullopt;
      const int64_t value = ReadWhole(text);
      if (value < -1) return fail;
      if (value == -1) return std::nullopt;
      if (!IsAllDigits(text)) return fail;
      break;
    }
    case BoxForm::Digits:
      if (!IsAllDigits(text)) return fail;
      break;
    case BoxForm::Decimal:
      if (!IsDecimalText(text)) return fail;
      break;
  }
  // Decimal texts go through strtod and the others through ReadWhole; both compare against min and
  // max as doubles.
  const double value =
      rule.form == BoxForm::Decimal ? ReadDecimal(text) : static_cast<double>(ReadWhole(text));
  if (value < rule.min || value > rule.max) return fail;
  return std::nullopt;
}

std::string FloatText(float value) {
  char buffer[64];
  // Tries 1 to 9 significant digits and keeps the first text that strtof reads back as the same
  // float: 0.1f stops at "0.1", while 1/3f needs more digits. Nine digits are enough for any
  // finite float.
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
    if (std::strtof(buffer, nullptr) == value) break;
  }
  return buffer;
}

std::string CoefficientText(float value) {
  if (value == 0.0f) return "0";
  if (value == 1.0f) return "1";
  std::string text = FloatText(value);
  // "0.5" becomes ".5"; "-0.5" keeps its 0 because it starts with '-'.
  if (text.rfind("0.", 0) == 0) text.erase(0, 1);
  return text;
}

std::string StripDirectory(std::string_view path, std::size_t maxBytes) {
  // Either separator counts; a path with neither stays whole before the cut to maxBytes.
  const std::size_t slash = path.find_last_of("/\\");
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  return std::string(path.substr(0, maxBytes));
}
