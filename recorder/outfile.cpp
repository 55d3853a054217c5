// outfile.cpp -- renaming over an existing file on every system.
#include "recorder/outfile.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

bool OUTFILE_rename(const char *temp, const char *path) {
    if (!temp || !path) {
        errno = EINVAL;
        return false;
    }
#ifdef _WIN32
    // The C++ library's rename replaces the target there too.
    std::error_code error;
    std::filesystem::rename(temp, path, error);
    if (!error) return true;
    const std::error_condition condition = error.default_error_condition();
    errno = condition.category() == std::generic_category() ? condition.value() : EIO;
    return false;
#else
    return std::rename(temp, path) == 0;
#endif
}
