#include "gl/pname_offers.h"

#include "gl/debug_output.h"
#include "gl/gl_offers.h"

bool pname_offered(int64_t pname)
{
    const char *const *extensions = pname_extensions(pname);
    if (!extensions)
        return true;
    OwnGLQueries own;
    for (; *extensions; extensions++)
        if (gl_offers(99, 0, *extensions))
            return true;
    return false;
}
