#include "loader/fill_offers.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "loader/loader.h"
#include "platform/gl_constants.h"
#include "platform/gltypes.h"
#include "platform/platform.h"
#include "platform/providers.h"

namespace {
bool noted;
int major, minor;
std::vector<std::string> extensions;  // sorted

// Found as the later commands are, so that the fill's own lookups and lines
// stay as they were.
template <typename F>
F lookup(const char *name)
{
    return platform_symbol_cast<F>(loader_later_entry(name));
}

bool advertised(const std::string &extension)
{
    return std::binary_search(extensions.begin(), extensions.end(), extension);
}

bool offered_by(const char *providers)
{
    for (const char *p = providers; *p;) {
        while (*p == ' ')
            p++;
        const char *end = p;
        while (*end && *end != ' ')
            end++;
        const std::string token(p, size_t(end - p));
        p = end;
        int need_major = 0, need_minor = 0;
        if (sscanf(token.c_str(), "GL_VERSION_%d_%d", &need_major, &need_minor) == 2) {
            if (major > need_major || (major == need_major && minor >= need_minor))
                return true;
        } else if (!token.empty() && advertised(token)) {
            return true;
        }
    }
    return false;
}
}  // namespace

void fill_offers_begin()
{
    fill_offers_end();
    using GetString = const GLubyte *(GLAPIENTRY *)(GLenum);
    using GetStringi = const GLubyte *(GLAPIENTRY *)(GLenum, GLuint);
    using GetIntegerv = void(GLAPIENTRY *)(GLenum, GLint *);
    auto get_string = lookup<GetString>("glGetString");
    const char *version = get_string ? reinterpret_cast<const char *>(get_string(GL_VERSION)) : nullptr;
    if (!version || sscanf(version, "%d.%d", &major, &minor) != 2)
        return;
    auto get_stringi = major >= 3 ? lookup<GetStringi>("glGetStringi") : nullptr;
    auto get_integerv = lookup<GetIntegerv>("glGetIntegerv");
    if (get_stringi && get_integerv) {
        // A core profile has no GL_EXTENSIONS string.
        GLint count = 0;
        get_integerv(GL_NUM_EXTENSIONS, &count);
        for (GLint i = 0; i < count; i++)
            if (const GLubyte *e = get_stringi(GL_EXTENSIONS, GLuint(i)))
                extensions.emplace_back(reinterpret_cast<const char *>(e));
    } else if (const char *all = reinterpret_cast<const char *>(get_string(GL_EXTENSIONS))) {
        for (const char *p = all; *p;) {
            const char *end = strchr(p, ' ');
            if (!end)
                end = p + strlen(p);
            if (end > p)
                extensions.emplace_back(p, size_t(end - p));
            p = *end ? end + 1 : end;
        }
    }
    std::sort(extensions.begin(), extensions.end());
    noted = true;
}

bool fill_offers(const char *name)
{
    if (!noted)
        return true;
    const char *providers = catalogue_providers_of(name);
    return !providers || !strcmp(providers, "-") || offered_by(providers);
}

void fill_offers_end()
{
    noted = false;
    extensions.clear();
    extensions.shrink_to_fit();
}
