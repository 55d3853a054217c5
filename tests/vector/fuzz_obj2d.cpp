// Feeds arbitrary bytes to the vector text reader: it must stop at the first
// NUL, never overrun its token buffer, and leave nothing behind once the list
// is deleted.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "core/list.h"
#include "vector/obj2d.h"
#include "vector/seg2d.h"
#include "vector/vec2d.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // Exactly size + 1 bytes, so a read past the terminating NUL is caught.
    std::unique_ptr<char[]> text(new char[size + 1]);
    std::memcpy(text.get(), data, size);
    text[size] = '\0';
    LIST *objects = OBJ2D_parse(text.get());
    if (!objects) return 0;
    // Every object read must keep its points and segments in step.
    for (int32_t i = 0; i < objects->count; ++i) {
        const OBJ2D *object = static_cast<const OBJ2D *>(objects->items[i]);
        if (!object) continue;
        if (object->points->count != 2 * object->segments->count) __builtin_trap();
        for (int32_t k = 0; k < object->segments->count; ++k) {
            const SEG2D *segment = static_cast<const SEG2D *>(object->segments->items[k]);
            if (segment->start != object->points->items[2 * k] ||
                segment->end != object->points->items[2 * k + 1])
                __builtin_trap();
        }
        for (const char *line : {object->name, object->version, object->author, object->type})
            if (line && std::strchr(line, '\n')) __builtin_trap();
    }
    OBJ2D_deleteList(&objects);
    return 0;
}
