/*
 * Loads the fake GL library once, looks up its control functions and offers its call log as
 * vectors. fetch_from_fake points the loader at the same library and fills the dispatch tables,
 * after which GL calls made through them land in the log. The catalogue reader stands apart and
 * only parses a text file.
 */
#include "support/fake.h"

#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>

#include "loader/loader.h"

const char *fake_path()
{
    return TAVORO_FAKEGL_PATH;
}

Fake &fake()
{
    static Fake f;
    static void *handle;
    if (!handle) {
        // RTLD_LOCAL keeps the fake's symbols from resolving references in libraries loaded later.
        handle = dlopen(fake_path(), RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            abort();
        f.reset = reinterpret_cast<void (*)(void)>(dlsym(handle, "fakegl_reset"));
        f.call_count = reinterpret_cast<int (*)(void)>(dlsym(handle, "fakegl_call_count"));
        f.call = reinterpret_cast<const FakeCall *(*)(int)>(dlsym(handle, "fakegl_call"));
        f.set_result = reinterpret_cast<int (*)(const char *, uint64_t)>(dlsym(handle, "fakegl_set_result"));
        f.answer_wgl = reinterpret_cast<void (*)(int)>(dlsym(handle, "fakegl_answer_wgl"));
        f.reset();
    }
    return f;
}

std::vector<FakeCall> Fake::calls() const
{
    std::vector<FakeCall> v;
    for (int i = 0; i < call_count(); i++)
        v.push_back(*call(i));
    return v;
}

std::vector<FakeCall> Fake::calls_of(const std::string &name) const
{
    std::vector<FakeCall> v;
    for (int i = 0; i < call_count(); i++)
        if (name == call(i)->name)
            v.push_back(*call(i));
    return v;
}

void fetch_from_fake()
{
    // Set before the fetch below, and overwriting any value already there.
    setenv("GLTOOL_USE_GLLIB", fake_path(), 1);
    setenv("GLTOOL_USE_GLULIB", fake_path(), 1);
    fake();
    fetch_GL_FUNCS("OPENGL32.DLL", "GLU32.DLL", 1, 0, 0);
    // Drops whatever the loading itself recorded.
    fake().reset();
}

std::vector<std::string> catalogue_names(const std::string &table)
{
    std::string path = std::string(TAVORO_SOURCE_DIR) +
                       "/catalogue/functions.cat";
    FILE *f = fopen(path.c_str(), "r");
    if (!f)
        abort();
    std::vector<std::string> names;
    char line[4096];
    while (fgets(line, sizeof line, f)) {
        std::string s = line;
        if (s.empty() || s[0] == '#')
            continue;
        // Fields are split at bars: in a line beginning "gl|glClear|" the bars are at 2 and 10, so
        // the name is the 7 characters from position 3.
        size_t a = s.find('|'), b = s.find('|', a + 1);
        if (s.substr(0, a) == table)
            names.push_back(s.substr(a + 1, b - a - 1));
    }
    fclose(f);
    return names;
}
