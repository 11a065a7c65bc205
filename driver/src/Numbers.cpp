#include "drv/Numbers.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace drv {

namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

// Digits, a point and an exponent in the decimal way, and nothing else: from_chars alone would
// also take "inf" and "nan".
bool decimalShape(std::string_view t) {
    size_t i = t.size() > 0 && t[0] == '-' ? 1 : 0, digits = 0;
    for (; i < t.size() && digit(t[i]); ++i) ++digits;
    if (i < t.size() && t[i] == '.')
        for (++i; i < t.size() && digit(t[i]); ++i) ++digits;
    if (digits == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        const size_t start = i;
        while (i < t.size() && digit(t[i])) ++i;
        if (i == start) return false;
    }
    return i == t.size();
}

template <typename T>
WholeNumber whole(std::string_view t, T& n) {
    if (t.empty() || !(digit(t[0]) || (t[0] == '-' && t.size() > 1 && std::is_signed_v<T>))) return WholeNumber::NotANumber;
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), n, 10);
    if (end != t.data() + t.size()) return WholeNumber::NotANumber;
    return error == std::errc::result_out_of_range ? WholeNumber::OutOfRange
           : error == std::errc()                  ? WholeNumber::Ok
                                                   : WholeNumber::NotANumber;
}

}  // namespace

std::optional<double> decimalNumber(std::string_view text) {
    if (!decimalShape(text)) return std::nullopt;
    // A value a double cannot hold, too large or too small to tell from zero, is refused. strtod,
    // not from_chars: the browser build's C++ library has no floating-point from_chars. The shape
    // is checked above, so the C locale's decimal point is the only one that can occur.
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || errno == ERANGE || !std::isfinite(v)) return std::nullopt;
    return v;
}

WholeNumber wholeNumber(std::string_view text, long long lo, long long hi, long long& n) {
    const WholeNumber r = whole(text, n);
    if (r == WholeNumber::Ok && (n < lo || n > hi)) return WholeNumber::OutOfRange;
    return r;
}

WholeNumber wholeNumber(std::string_view text, uint64_t& n) { return whole(text, n); }

}  // namespace drv
