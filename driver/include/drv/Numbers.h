#pragma once
// The numbers a person types for the game (options, script lines, a settings file): decimal
// only, the whole of the text, in range. No hexadecimal ("0x10" is not sixteen), no spaces or
// plus sign around it, no infinity, and a value past what its type holds is refused, never taken
// as the largest it could be.

#include <cstdint>
#include <optional>
#include <string_view>

namespace drv {

// A finite decimal number: digits with an optional fraction and exponent, a minus at most.
std::optional<double> decimalNumber(std::string_view text);

enum class WholeNumber { Ok, NotANumber, OutOfRange };
// A whole decimal number from lo to hi into n.
WholeNumber wholeNumber(std::string_view text, long long lo, long long hi, long long& n);
// A whole decimal number of 64 bits without a sign (a seed).
WholeNumber wholeNumber(std::string_view text, uint64_t& n);

}  // namespace drv
