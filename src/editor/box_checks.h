#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The checks an editor box runs when it loses the focus (or at every edit): an empty text,
// then the accepted form, then the range. Numbers are read as the C library reads them
// (leading digits, the rest ignored), on 64 bits, so a text beyond the 32-bit range fails
// its range instead of wrapping.

enum class BoxForm {
  Digits,    // every character 0 to 9 (an empty text included)
  Decimal,   // all digits, or a full stop followed by digits
  LifeTime,  // "-" alone, any text read as -1, or all digits
};

struct BoxRule {
  bool emptyFails;
  BoxForm form;
  double min;  // inclusive range of the value read from the text
  double max;
  const char* message;
  const char* reset;
};

// Every character is one of 0 to 9; an empty text counts as all digits.
bool IsAllDigits(std::string_view text);
// All digits, or a full stop followed by digits (a lone full stop included).
bool IsDecimalText(std::string_view text);

// atol on 64 bits: optional blanks, a sign, the leading digits; saturates instead of overflowing.
int64_t ReadWhole(std::string_view text);
// atof: the leading number of the text, 0 when there is none (a lone full stop is 0).
double ReadDecimal(std::string_view text);
// A whole number as a 32-bit field: values outside the range are clamped, never wrapped.
int32_t ToInt32(int64_t value);

// Runs the rule on the text; returns the failure message, or nothing when the text passes.
std::optional<std::string> CheckBoxText(const BoxRule& rule, std::string_view text);

// The text a coefficient is shown as: "0", "1", or its decimal text without the leading 0.
std::string CoefficientText(float value);
// The shortest decimal text that reads back as the same float ("0.5", "12", "-1.25").
std::string FloatText(float value);
// The part of a path after its last '/' or '\', at most `maxBytes` bytes.
std::string StripDirectory(std::string_view path, std::size_t maxBytes = 255);
