#pragma once
#include <cmath>
#include <cstdint>

// Float to integer conversions as the x86 truncating instruction gives them: toward zero, and
// for NaN or a value outside the target range the "integer indefinite" 0x80000000 instead of
// undefined behaviour. Every conversion of a computed float to a whole number goes through here.
constexpr int32_t kIntegerIndefinite = INT32_MIN;

inline int32_t TruncToInt32(double v) {
  // Written so that NaN fails the test too.
  if (!(v > -2147483649.0 && v < 2147483648.0)) return kIntegerIndefinite;
  return static_cast<int32_t>(v);
}

// To an unsigned 32-bit value: through a 64-bit truncation whose low word is kept, as the
// 32-bit runtime converts; outside the 64-bit range the low word of 0x8000000000000000 is 0.
inline uint32_t TruncToUint32(double v) {
  if (!(v >= -9223372036854775808.0 && v < 9223372036854775808.0)) return 0;
  return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(v)));
}
