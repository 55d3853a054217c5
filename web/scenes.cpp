// scenes.cpp -- plovdemo-webscenes: the page's scene chooser, written at
// build time from the show's scene table, so that the page offers every
// scene the show has, by the names ?scene= and the recorder's --scene take.
// Copies the page with its marker comment replaced by one link per row, in
// the table's order: "A, B or C".
//   plovdemo-webscenes TEMPLATE.html PAGE.html
#include <cstdio>
#include <cstring>
#include <string>

#include "demo/plovdemo.h"

namespace {

constexpr char kMarker[] = "<!-- plovdemo-webscenes: a link for each row of the scene table -->";
constexpr char kIndent[] = "\n      ";  // the nav's continuation lines

int fail(const char *why, const char *path) {
    std::fprintf(stderr, "plovdemo-webscenes: %s%s\n", why, path);
    return 1;
}

// The name goes into an address and an attribute as it is.
bool plainName(const char *name) {
    if (!*name) return false;
    for (const char *c = name; *c; ++c)
        if (*c < 'a' || *c > 'z') return false;
    return true;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 3) return fail("usage: plovdemo-webscenes TEMPLATE.html PAGE.html", "");
    std::string page;
    if (FILE *in = std::fopen(argv[1], "rb")) {
        char block[4096];
        for (size_t n; (n = std::fread(block, 1, sizeof block, in)) > 0;) page.append(block, n);
        const bool read = !std::ferror(in);
        std::fclose(in);
        if (!read) return fail("cannot read ", argv[1]);
    } else {
        return fail("cannot read ", argv[1]);
    }
    const size_t at = page.find(kMarker);
    if (at == std::string::npos || page.find(kMarker, at + 1) != std::string::npos)
        return fail("the page wants the scene marker once: ", argv[1]);
    std::string links;
    for (int32_t i = 0; i < PLOVDEMO_sceneCount; ++i) {
        const SCENE &scene = PLOVDEMO_scenes[i];
        if (!plainName(scene.name) || !scene.label || std::strpbrk(scene.label, "<>&\""))
            return fail("a scene's name or label does not go into the page as it is: ", scene.name);
        if (i > 0) links += i + 1 == PLOVDEMO_sceneCount ? " or" : ",";
        if (i > 0) links += kIndent;
        links += std::string("<a href=\"?scene=") + scene.name + "\" data-scene=\"" + scene.name + "\">" + scene.label + "</a>";
    }
    page.replace(at, sizeof kMarker - 1, links);
    FILE *out = std::fopen(argv[2], "wb");
    if (!out) return fail("cannot write ", argv[2]);
    const bool written = std::fwrite(page.data(), 1, page.size(), out) == page.size();
    if (std::fclose(out) != 0 || !written) {
        std::remove(argv[2]);
        return fail("cannot write ", argv[2]);
    }
    return 0;
}
