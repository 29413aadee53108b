// Bitmap font loader with an empty GL table: parsing, the image reader and
// the mask, then unloading.
#include "glf/glf.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, size_t size)
{
    int id = glf_load_bfont_from_memory(data, size);
    if (id >= 0) {
        glfDrawBString("Hello");
        glfDrawBMaskString("Hi");
        if (glfUnloadBFontD(id) != 0)
            __builtin_trap();
    }
    return 0;
}
