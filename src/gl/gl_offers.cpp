#include "gl/gl_offers.h"

#include <stdio.h>
#include <string.h>

#include "loader/generated/dispatch.h"
#include "loader/generated/gl46_dispatch.h"
#include "platform/gl_constants.h"

bool gl_offers(int major, int minor, const char *extension)
{
    auto get_string = disp__glGetString;
    if (!get_string)
        return false;
    const char *version = reinterpret_cast<const char *>(get_string(GL_VERSION));
    int have_major = 0, have_minor = 0;
    if (!version || sscanf(version, "%d.%d", &have_major, &have_minor) != 2)
        return false;
    if (have_major > major || (have_major == major && have_minor >= minor))
        return true;
    size_t n = strlen(extension);
    if (have_major < 3) {
        const char *all = reinterpret_cast<const char *>(get_string(GL_EXTENSIONS));
        for (const char *p = all; p && (p = strstr(p, extension)); p += n)
            if ((p == all || p[-1] == ' ') && (p[n] == ' ' || p[n] == 0))
                return true;
        return false;
    }
    // GL 3 and later list their extensions one by one (a core profile has
    // no GL_EXTENSIONS string).
    auto get_stringi = gl46__glGetStringi;
    if (!get_stringi || !disp__glGetIntegerv)
        return false;
    GLint count = 0;
    disp__glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; i++) {
        const char *e = reinterpret_cast<const char *>(get_stringi(GL_EXTENSIONS, GLuint(i)));
        if (e && !strcmp(e, extension))
            return true;
    }
    return false;
}
