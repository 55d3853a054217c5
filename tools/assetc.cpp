// assetc.cpp -- turns the editable asset sources under assets/ into one C++
// source of byte arrays, so the program carries its pictures and drawings and
// reads no files at run time.
//
//   assetc OUT.cpp {pnm|text} SYMBOL SOURCE ...   writes the arrays SYMBOL[]
//                                                 (+ SYMBOLSize for pnm)
//   assetc --pnm SOURCE OUT.pnm                   writes one picture as a file
//
// A picture source is line-based ASCII art:
//   // ...                  a remark of the source, dropped
//   pnm P4|P6 WIDTH HEIGHT  the picture's format and size (first directive)
//   note TEXT               a "# TEXT" comment line in the PNM header
//   color C RRGGBB          P6 only: art character C stands for that colour
//   art                     the next HEIGHT lines are the rows, WIDTH characters each
//   cells CW CH             the art comes in CW x CH cells, laid out in reading order
//   cell CODE ...           the next CH lines are the rows of cell CODE
// In P4 art '.' and ' ' are clear bits and every other character is a set bit.
// Cells that never appear stay clear.
//
// A text source is copied as it stands; it must be plain ASCII ending with a newline.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

[[noreturn]] void fail(const std::string &where, const std::string &what) {
    std::fprintf(stderr, "assetc: %s: %s\n", where.c_str(), what.c_str());
    std::exit(1);
}

bool readFile(const std::string &path, std::string &out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

std::vector<std::string> splitLines(const std::string &text) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\n') { lines.push_back(line); line.clear(); }
        else if (c != '\r') line += c;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

struct Picture {
    char magic = 0;                   // '4' or '6'
    int width = 0, height = 0;
    int cellWidth = 0, cellHeight = 0;
    std::vector<std::string> notes;
    std::map<char, uint32_t> colors;  // P6 art characters
    std::vector<uint32_t> pixels;     // 0x00RRGGBB; P4: 0 or 1
};

void putRow(Picture &pic, const std::string &where, const std::string &row, int x0, int y, int w) {
    if (static_cast<int>(row.size()) != w)
        fail(where, "row of " + std::to_string(row.size()) + " characters, want " + std::to_string(w));
    for (int i = 0; i < w; ++i) {
        char c = row[i];
        uint32_t v;
        if (pic.magic == '4') {
            v = (c == '.' || c == ' ') ? 0 : 1;
        } else {
            auto it = pic.colors.find(c);
            if (it == pic.colors.end()) fail(where, std::string("no colour for '") + c + "'");
            v = it->second;
        }
        pic.pixels[static_cast<size_t>(y) * pic.width + x0 + i] = v;
    }
}

Picture readPicture(const std::string &path) {
    std::string text;
    if (!readFile(path, text)) fail(path, "cannot read");
    std::vector<std::string> lines = splitLines(text);
    Picture pic;
    std::map<long, bool> seenCells;
    bool seenArt = false;
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string where = path + ":" + std::to_string(n + 1);
        const std::string &line = lines[n];
        if (line.empty() || line.rfind("//", 0) == 0) continue;
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "pnm") {
            std::string magic;
            words >> magic >> pic.width >> pic.height;
            if ((magic != "P4" && magic != "P6") || pic.width <= 0 || pic.height <= 0 ||
                pic.width > 4096 || pic.height > 4096)
                fail(where, "want: pnm P4|P6 WIDTH HEIGHT");
            if (pic.magic) fail(where, "second pnm line");
            pic.magic = magic[1];
            pic.pixels.assign(static_cast<size_t>(pic.width) * pic.height, 0);
            continue;
        }
        if (!pic.magic) fail(where, "the first directive must be pnm");
        if (word == "note") {
            std::string rest = line.substr(4);
            size_t start = rest.find_first_not_of(' ');
            pic.notes.push_back(start == std::string::npos ? "" : rest.substr(start));
        } else if (word == "color") {
            std::string key, hex;
            words >> key >> hex;
            if (key.size() != 1 || hex.size() != 6 || pic.magic != '6') fail(where, "want: color C RRGGBB (P6 only)");
            pic.colors[key[0]] = static_cast<uint32_t>(std::strtoul(hex.c_str(), nullptr, 16));
        } else if (word == "cells") {
            words >> pic.cellWidth >> pic.cellHeight;
            if (pic.cellWidth <= 0 || pic.cellHeight <= 0 || pic.width % pic.cellWidth ||
                pic.height % pic.cellHeight)
                fail(where, "cells must divide the picture");
        } else if (word == "art") {
            if (seenArt || pic.cellWidth) fail(where, "art given twice or with cells");
            if (n + pic.height >= lines.size()) fail(where, "art ends early");
            for (int y = 0; y < pic.height; ++y)
                putRow(pic, path + ":" + std::to_string(n + 2 + y), lines[n + 1 + y], 0, y, pic.width);
            n += pic.height;
            seenArt = true;
        } else if (word == "cell") {
            long code = -1;
            words >> code;
            const long perRow = pic.cellWidth ? pic.width / pic.cellWidth : 0;
            if (!perRow || code < 0 || code >= perRow * (pic.height / pic.cellHeight))
                fail(where, "cell without cells, or code out of the sheet");
            if (seenCells[code]) fail(where, "cell " + std::to_string(code) + " given twice");
            seenCells[code] = true;
            if (n + pic.cellHeight >= lines.size()) fail(where, "cell ends early");
            const int x0 = static_cast<int>(code % perRow) * pic.cellWidth;
            const int y0 = static_cast<int>(code / perRow) * pic.cellHeight;
            for (int y = 0; y < pic.cellHeight; ++y)
                putRow(pic, path + ":" + std::to_string(n + 2 + y), lines[n + 1 + y], x0, y0 + y, pic.cellWidth);
            n += pic.cellHeight;
        } else {
            fail(where, "unknown directive '" + word + "'");
        }
    }
    if (!pic.magic) fail(path, "no pnm line");
    if (pic.notes.empty()) fail(path, "a PNM header carries at least one note line");
    return pic;
}

std::string encodePicture(const Picture &pic) {
    std::string out = std::string("P") + pic.magic + "\n";
    for (const std::string &note : pic.notes) out += "# " + note + "\n";
    out += std::to_string(pic.width) + " " + std::to_string(pic.height) + "\n";
    if (pic.magic == '6') out += "255\n";
    for (int y = 0; y < pic.height; ++y) {
        const uint32_t *row = &pic.pixels[static_cast<size_t>(y) * pic.width];
        if (pic.magic == '4') {
            for (int x = 0; x < pic.width; x += 8) {
                unsigned byte = 0;
                for (int b = 0; b < 8; ++b)
                    if (x + b < pic.width && row[x + b]) byte |= 0x80u >> b;
                out += static_cast<char>(byte);
            }
        } else {
            for (int x = 0; x < pic.width; ++x) {
                out += static_cast<char>(row[x] >> 16 & 0xFF);
                out += static_cast<char>(row[x] >> 8 & 0xFF);
                out += static_cast<char>(row[x] & 0xFF);
            }
        }
    }
    return out;
}

std::string readText(const std::string &path) {
    std::string text;
    if (!readFile(path, text)) fail(path, "cannot read");
    if (text.empty() || text.back() != '\n') fail(path, "a text asset ends with a newline");
    // As bytes: whether char is signed differs between machines.
    for (unsigned char c : text)
        if (c == 0 || c > 127) fail(path, "a text asset is plain ASCII without NUL");
    return text;
}

void emitBytes(std::string &out, const std::string &bytes, bool terminate) {
    static const char *hex = "0123456789abcdef";
    for (size_t i = 0; i < bytes.size(); ++i) {
        const unsigned b = static_cast<unsigned char>(bytes[i]);
        out += i % 16 ? " " : "\n   ";
        out += "0x";
        out += hex[b >> 4];
        out += hex[b & 15];
        out += ',';
    }
    if (terminate) out += "\n    0x00,";
    out += "\n";
}

}  // namespace

int main(int argc, char **argv) {
    if (argc == 4 && std::string(argv[1]) == "--pnm") {
        const std::string bytes = encodePicture(readPicture(argv[2]));
        std::ofstream out(argv[3], std::ios::binary);
        out << bytes;
        return out ? 0 : 1;
    }
    if (argc < 2 || (argc - 2) % 3) {
        std::fprintf(stderr, "usage: assetc OUT.cpp {pnm|text} SYMBOL SOURCE ...\n"
                             "       assetc --pnm SOURCE OUT.pnm\n");
        return 2;
    }
    std::string out = "// Generated by tools/assetc from the sources under assets/; edit those instead.\n"
                      "#include \"assets/assets.h\"\n";
    for (int i = 2; i < argc; i += 3) {
        const std::string kind = argv[i], symbol = argv[i + 1], source = argv[i + 2];
        if (kind == "pnm") {
            const std::string bytes = encodePicture(readPicture(source));
            out += "\nconst uint8_t " + symbol + "[] = {";
            emitBytes(out, bytes, false);
            out += "};\nconst int32_t " + symbol + "Size = " + std::to_string(bytes.size()) + ";\n";
        } else if (kind == "text") {
            out += "\nconst char " + symbol + "[] = {";
            emitBytes(out, readText(source), true);
            out += "};\n";
        } else {
            fail(kind, "unknown kind, want pnm or text");
        }
    }
    // Written through a temporary so that a failed run never leaves half a source behind.
    const std::string temp = std::string(argv[1]) + ".tmp";
    {
        std::ofstream file(temp, std::ios::binary);
        file << out;
        if (!file) fail(temp, "cannot write");
    }
    if (std::rename(temp.c_str(), argv[1]) != 0) fail(argv[1], "cannot write");
    return 0;
}
