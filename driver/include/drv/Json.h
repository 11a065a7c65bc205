#pragma once
// A small writer for the trace's JSON lines: keys come out in the order they are added, numbers
// in one fixed format, strings escaped, so that the same run gives the same bytes.

#include <string>
#include <string_view>

namespace drv {

// Appends `text` as a JSON string literal, quotes included.
void appendJsonString(std::string& out, std::string_view text);
// Shortest fixed form with at most `decimals` places: 0.30000001 -> "0.3", -0 -> "0", 12 -> "12".
// Non-finite values, which JSON cannot hold, come out as null.
std::string formatNumber(double value, int decimals = 3);

// Builds one JSON object, field after field.
class JsonObject {
public:
    JsonObject& str(std::string_view key, std::string_view value);
    JsonObject& num(std::string_view key, double value, int decimals = 3);
    JsonObject& integer(std::string_view key, long long value);
    JsonObject& boolean(std::string_view key, bool value);
    JsonObject& null(std::string_view key);
    // A value that is already JSON (an array, a nested object).
    JsonObject& raw(std::string_view key, std::string_view json);
    std::string done() const { return body_ + "}"; }

private:
    void key(std::string_view k);
    std::string body_ = "{";
    bool first_ = true;
};

}  // namespace drv
