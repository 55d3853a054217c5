// recarg.cpp -- the strict readings of option values.
#include "recorder/recarg.h"

#include <cerrno>
#include <cstdlib>

bool RECARG_int(const std::string &text, int64_t low, int64_t high, int64_t *out) {
    // The search starts after a permitted minus sign, so "-5" passes for a low of -10, while "--5"
    // and "+5" meet a character that is no digit.
    const size_t digits = text.find_first_not_of("0123456789", low < 0 && !text.empty() && text[0] == '-' ? 1 : 0);
    if (text.empty() || digits != std::string::npos || text == "-") return false;
    errno = 0;
    char *end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // strtoll reports a number too long for 64 bits through errno, which is why it is cleared
    // first; *out is untouched on refusal.
    if (errno != 0 || *end != '\0' || value < low || value > high) return false;
    *out = value;
    return true;
}

std::string RECARG_int32(const char *option, const std::string &text, int64_t low, int64_t high, int32_t *out) {
    int64_t value = 0;
    if (!RECARG_int(text, low, high, &value)) return RECARG_bad(option, text);
    *out = static_cast<int32_t>(value);
    return "";
}

bool RECARG_decimal(const std::string &text, double low, double high, double *out) {
    const std::string body = text.substr(low < 0.0 && !text.empty() && text[0] == '-' ? 1 : 0);
    const size_t point = body.find('.');
    // At least one digit and at most one point: "5.", ".5" and "5" pass, while ".", "1.2.3" and
    // "1e3" do not, though strtod would read the last.
    const bool plain = body.find_first_not_of("0123456789.") == std::string::npos &&
                       body.find_first_of("0123456789") != std::string::npos &&
                       (point == std::string::npos || body.find('.', point + 1) == std::string::npos);
    errno = 0;
    char *end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The range test is written so that a value that is not a number would fail it as well.
    if (!plain || errno != 0 || *end != '\0' || !(value >= low && value <= high)) return false;
    *out = value;
    return true;
}

bool RECARG_seconds(const std::string &text, int64_t *millis) {
    double seconds = 0.0;
    // The bound of 4.0e6 seconds gives 4.0e9 milliseconds, more than 32 bits hold, hence the
    // 64-bit result.
    if (!RECARG_decimal(text, 0.0, 4.0e6, &seconds)) return false;
    *millis = static_cast<int64_t>(seconds * 1000.0 + 0.5);
    return true;
}

std::vector<std::string> RECARG_split(const std::string &text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        // Each round ends one part, and a separator at the end leaves a last empty one: "1,2,"
        // gives "1", "2" and "".
        const size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

std::string RECARG_bad(const char *option, const std::string &text) {
    return "bad number '" + text + "' for " + option;
}
