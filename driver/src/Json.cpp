/*
 * Builds JSON text by appending to strings, with no tree of values in between. Each method of
 * JsonObject that adds a member writes the key through key(), which sets the commas, then the
 * value, and returns the object so that calls can be chained. Members stay in the order of the
 * calls, and a repeated key is not noticed.
 */
#include "drv/Json.h"

#include <cmath>
#include <cstdio>

namespace drv {

void appendJsonString(std::string& out, std::string_view text) {
    out += '"';
    for (const char ch : text) {
        // Made unsigned first: where char is signed, the bytes of a UTF-8 letter would be negative
        // and be taken for control characters below.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += ch;  // UTF-8 passes through as it is
                }
        }
    }
    out += '"';
}

// Gives the shortest form at the given decimals: with 2, 2.5 becomes "2.50" and then "2.5", and 3
// becomes "3". JSON has no infinity or NaN, so these become null.
std::string formatNumber(double value, int decimals) {
    if (!std::isfinite(value)) return "null";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    std::string s = buf;
    // Only zeros after a point may go; without this test 10 at no decimals would become "1".
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    // A tiny negative number such as -0.001 rounds to "-0.00" and is cut to "-0".
    if (s == "-0") s = "0";
    return s;
}

void JsonObject::key(std::string_view k) {
    if (!first_) body_ += ',';
    first_ = false;
    appendJsonString(body_, k);
    body_ += ':';
}

JsonObject& JsonObject::str(std::string_view k, std::string_view value) {
    key(k);
    appendJsonString(body_, value);
    return *this;
}

JsonObject& JsonObject::num(std::string_view k, double value, int decimals) {
    key(k);
    body_ += formatNumber(value, decimals);
    return *this;
}

JsonObject& JsonObject::integer(std::string_view k, long long value) {
    key(k);
    body_ += std::to_string(value);
    return *this;
}

JsonObject& JsonObject::boolean(std::string_view k, bool value) {
    key(k);
    body_ += value ? "true" : "false";
    return *this;
}

JsonObject& JsonObject::null(std::string_view k) {
    key(k);
    body_ += "null";
    return *this;
}

// The text goes in unquoted and unchecked, so it must be one whole JSON value, such as the "[1,2]"
// of a position.
JsonObject& JsonObject::raw(std::string_view k, std::string_view json) {
    key(k);
    body_ += json;
    return *this;
}

}  // namespace drv
