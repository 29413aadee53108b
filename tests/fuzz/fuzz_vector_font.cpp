// Vector font loader: from memory and through a stream, then measured and
// unloaded.
#include <stdio.h>

#include "glf/glf.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, size_t size)
{
    int id = glf_load_font_from_memory(data, size);
    if (id >= 0) {
        float b[4];
        glfGetStringBoundsF(id, "Hello, world \xe9", &b[0], &b[1], &b[2], &b[3]);
        glfDrawSolidStringF(id, "AV a");
        if (glfUnloadFontD(id) != 0)
            __builtin_trap();
    }
    // An empty input opens with length 1, as fmemopen may refuse 0, and is then not read but
    // counted as a failed load.
    FILE *f = fmemopen(const_cast<unsigned char *>(data), size ? size : 1, "rb");
    if (f) {
        int sid = size ? glfLoadFont(f) : -1;
        // The first font is unloaded by now, so the stream load must fail likewise or get the same
        // id again.
        if (sid != id)
            __builtin_trap();
        if (sid >= 0)
            glfUnloadFontD(sid);
        fclose(f);
    }
    return 0;
}
