// saverlist.cpp -- the show's entry in XScreenSaver's programs setting.
#include "platform/saverlist.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The entry as a line of its own, in the layout xscreensaver-settings
// writes, and as the first entry on the setting's own line.
constexpr char kLine[] = "\t\t\t\tplovdemo --root\t\t\t\t    \\n\\\n";
constexpr char kAfterColon[] = " plovdemo --root \\n\\\n";

constexpr const char *kUserKeys[] = {"programs"};
constexpr const char *kSystemKeys[] = {"*programs", "XScreenSaver.programs", "XScreenSaver*programs",
                                       "xscreensaver.programs", "xscreensaver*programs"};

bool blank(char c) { return c == ' ' || c == '\t'; }

// A setting: its first line's start, its colon, and the newline that ends
// its last line (or the text's end).
struct Setting {
    bool   found;
    size_t begin, colon, end;
};

size_t lineEnd(const std::string &text, size_t from) {
    const size_t at = text.find('\n', from);
    return at == std::string::npos ? text.size() : at;
}

// The last setting named by one of the keys: a later one wins, as in
// XScreenSaver's reading of the file.
template <size_t N>
Setting findSetting(const std::string &text, const char *const (&keys)[N]) {
    Setting last{false, 0, 0, 0};
    for (size_t pos = 0; pos < text.size();) {
        size_t end = lineEnd(text, pos);
        while (end < text.size() && end > pos && text[end - 1] == '\\') end = lineEnd(text, end + 1);
        size_t k = pos;
        while (k < end && blank(text[k])) ++k;
        const size_t colon = text.find(':', k);
        if (k < end && text[k] != '#' && text[k] != '!' && text[k] != ';' && colon < end) {
            size_t keyEnd = colon;
            while (keyEnd > k && blank(text[keyEnd - 1])) --keyEnd;
            const std::string key = text.substr(k, keyEnd - k);
            for (const char *name : keys)
                if (key == name) last = {true, pos, colon, end};
        }
        pos = end + 1;
    }
    return last;
}

// One entry of the value: its bytes up to its "\n" separator, the
// separator's end, and what it says with the line joins taken out.
struct Entry {
    size_t      begin, end, sepEnd;
    bool        separated;
    std::string content;
};

std::vector<Entry> entriesOf(const std::string &text, const Setting &setting) {
    std::vector<Entry> list;
    size_t start = setting.colon + 1;
    std::string content;
    for (size_t i = start; i < setting.end;) {
        const bool escape = text[i] == '\\' && i + 1 < setting.end;
        if (escape && text[i + 1] == '\n') {
            i += 2;
        } else if (escape && text[i + 1] == 'n') {
            list.push_back({start, i, i + 2, true, content});
            content.clear();
            i += 2;
            start = i;
        } else {
            content += text[i++];
        }
    }
    list.push_back({start, setting.end, setting.end, false, content});
    return list;
}

// [-] [VISUAL:] ["NAME"] COMMAND ...: whether COMMAND is plovdemo, by any path.
bool isShow(const std::string &entry) {
    const size_t n = entry.size();
    size_t i = 0;
    auto skipBlanks = [&] { while (i < n && (blank(entry[i]) || entry[i] == '\n')) ++i; };
    auto wordEnd = [&](size_t from) { while (from < n && !blank(entry[from]) && entry[from] != '\n') ++from; return from; };
    skipBlanks();
    if (i < n && entry[i] == '-') {
        ++i;
        skipBlanks();
    }
    const size_t first = wordEnd(i);
    if (first > i && entry[first - 1] == ':') {
        i = first;
        skipBlanks();
    }
    if (i < n && entry[i] == '"') {
        const size_t close = entry.find('"', i + 1);
        if (close == std::string::npos) return false;
        i = close + 1;
        skipBlanks();
    }
    const std::string command = entry.substr(i, wordEnd(i) - i);
    const size_t slash = command.rfind('/');
    return (slash == std::string::npos ? command : command.substr(slash + 1)) == "plovdemo";
}

bool listsShow(const std::string &text, const Setting &setting) {
    for (const Entry &entry : entriesOf(text, setting))
        if (isShow(entry.content)) return true;
    return false;
}

// The bytes that go with entry k: its whole line where it had one to
// itself, or the setting's first line's part after the colon; else only the
// entry and its separator. The last entry, which has no separator, takes
// the one before it.
std::pair<size_t, size_t> cutOf(const std::string &text, const Setting &setting, const std::vector<Entry> &list,
                                size_t k) {
    const Entry &entry = list[k];
    if (!entry.separated) return {k > 0 ? list[k - 1].end : entry.begin, entry.end};
    size_t c = entry.begin;  // the entry's first character
    while (c < entry.end && (blank(text[c]) || (c + 1 < entry.end && text[c] == '\\' && text[c + 1] == '\n')))
        c += blank(text[c]) ? 1 : 2;
    size_t p = c;
    while (p > setting.colon + 1 && blank(text[p - 1])) --p;
    size_t q = entry.sepEnd;
    while (q < setting.end && blank(text[q])) ++q;
    const bool restEmpty = q + 1 < setting.end && text[q] == '\\' && text[q + 1] == '\n';
    if (restEmpty && text[p - 1] == '\n') return {p, q + 2};
    if (restEmpty && p == setting.colon + 1) return {p, q + 2};
    return {c, entry.sepEnd};
}

}  // namespace

int32_t SAVERLIST_add(const std::string &file, const std::string &systemPrograms, std::string *out) {
    std::string text = file;
    Setting setting = findSetting(text, kUserKeys);
    if (!setting.found) {
        if (systemPrograms.empty()) return SAVERLIST_NOLIST;
        if (!text.empty() && text.back() != '\n') text += '\n';
        const size_t begin = text.size();
        text += "programs:" + systemPrograms + "\n";
        setting = {true, begin, begin + 8, text.size() - 1};
    }
    if (listsShow(text, setting)) return SAVERLIST_ALREADY;
    size_t i = setting.colon + 1;
    while (i < setting.end && blank(text[i])) ++i;
    if (i + 1 < setting.end && text[i] == '\\' && text[i + 1] == '\n') text.insert(i + 2, kLine);
    else text.insert(setting.colon + 1, kAfterColon);
    *out = std::move(text);
    return SAVERLIST_CHANGED;
}

int32_t SAVERLIST_remove(const std::string &file, std::string *out) {
    const Setting setting = findSetting(file, kUserKeys);
    if (!setting.found) return SAVERLIST_ABSENT;
    const std::vector<Entry> list = entriesOf(file, setting);
    std::vector<std::pair<size_t, size_t>> cuts;
    for (size_t k = 0; k < list.size(); ++k)
        if (isShow(list[k].content)) cuts.push_back(cutOf(file, setting, list, k));
    if (cuts.empty()) return SAVERLIST_ABSENT;
    // Two neighbours' cuts may meet (the last entry takes the separator
    // before it): taken out as one.
    std::sort(cuts.begin(), cuts.end());
    std::string text;
    size_t kept = 0;
    for (const auto &cut : cuts) {
        if (cut.first > kept) text.append(file, kept, cut.first - kept);
        kept = std::max(kept, cut.second);
    }
    text.append(file, kept, std::string::npos);
    *out = std::move(text);
    return SAVERLIST_CHANGED;
}

bool SAVERLIST_systemPrograms(const std::string &appDefaults, std::string *value) {
    const Setting setting = findSetting(appDefaults, kSystemKeys);
    if (!setting.found) return false;
    bool any = false;
    for (const Entry &entry : entriesOf(appDefaults, setting))
        any = any || entry.content.find_first_not_of(" \t\n") != std::string::npos;
    if (!any) return false;
    *value = appDefaults.substr(setting.colon + 1, setting.end - setting.colon - 1);
    return true;
}
