// The SGI image reader on its own: every pixel it returns must be readable.
#include <stdlib.h>

#include "glf/glf.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, size_t size)
{
    unsigned char *pixels;
    unsigned w, h;
    if (glf_read_sgi_image(data, size, 0, &pixels, &w, &h)) {
        unsigned sum = 0;
        for (size_t i = 0; i < size_t(w) * h * 4; i++)
            sum += pixels[i];
        if (sum == 0xFFFFFFFFu)
            abort();
        free(pixels);
    }
    return 0;
}
