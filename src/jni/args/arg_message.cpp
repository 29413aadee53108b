#include "jni/args/arg_message.h"

#include <inttypes.h>
#include <stdio.h>

const char *arg_exception_class(const ArgStatus &s)
{
    switch (s.fault) {
    case ArgFault::Null:
        return "java/lang/NullPointerException";
    case ArgFault::Short:
        return "java/lang/ArrayIndexOutOfBoundsException";
    case ArgFault::NotDirect:
    case ArgFault::NotLive:
        return "java/lang/IllegalArgumentException";
    case ArgFault::UnknownSize:
        return "java/lang/UnsupportedOperationException";
    case ArgFault::ReadOnly:
        return "java/nio/ReadOnlyBufferException";
    case ArgFault::NoMemory:
        return "java/lang/OutOfMemoryError";
    case ArgFault::None:
        break;
    }
    return "java/lang/IllegalStateException";
}

int arg_message(char *out, size_t size, const char *function, const ArgStatus &s)
{
    char indexed[96];
    const char *argument = s.argument ? s.argument : "";
    if (s.index >= 0) {
        snprintf(indexed, sizeof indexed, "%s[%d]", argument, static_cast<int>(s.index));
        argument = indexed;
    }
    switch (s.fault) {
    case ArgFault::None:
        break;
    case ArgFault::Null:
        return snprintf(out, size, "%s: %s is null", function, argument);
    case ArgFault::Short:
        return snprintf(out, size, "%s: %s needs %" PRId64 " %s, has %" PRId64, function, argument, s.need,
                        s.bytes ? "bytes" : "elements", s.have);
    case ArgFault::NotDirect:
        return snprintf(out, size, "%s: %s is not a direct buffer", function, argument);
    case ArgFault::UnknownSize:
        return snprintf(out, size, "%s: the library does not know how much GL reads or writes through %s", function,
                        argument);
    case ArgFault::NotLive:
        return snprintf(out, size, "%s: %" PRId64 " is not a live %s", function, s.need, argument);
    case ArgFault::ReadOnly:
        return snprintf(out, size, "%s: %s is a read-only buffer", function, argument);
    case ArgFault::NoMemory:
        if (s.need >= 0)
            return snprintf(out, size, "no memory for %s of %" PRId64 " bytes", argument, s.need);
        return snprintf(out, size, "no memory for %s", argument);
    }
    return snprintf(out, size, "%s", "");
}
