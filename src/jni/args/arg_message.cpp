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
    case ArgFault::Domain:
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

namespace {
// A value outside its command's domain: the value and the rule it broke.
int domain_message(char *out, size_t size, const char *function, const char *argument, const ArgStatus &s)
{
    const long long v = s.need, limit = s.have;
    switch (s.rule) {
    case DomainRule::Negative:
        return snprintf(out, size, "%s: %s is %lld: it may not be negative", function, argument, v);
    case DomainRule::BelowLength:
        return snprintf(out, size, "%s: %s is %lld: a length, or -1 for up to the terminator", function, argument, v);
    case DomainRule::NoObject:
        return snprintf(out, size, "%s: %s is 0: the command needs an object", function, argument);
    case DomainRule::Index:
        return snprintf(out, size, "%s: %s is %lld: the context's limit is %lld", function, argument, v, limit);
    case DomainRule::Range:
        return snprintf(out, size, "%s: %s is %lld: with the count after it, past the limit %lld", function, argument,
                        v, limit);
    case DomainRule::Unit:
        return snprintf(out, size, "%s: %s is 0x%llX: not GL_TEXTURE0 to GL_TEXTURE%lld of this context", function,
                        argument, v, limit - 1);
    case DomainRule::Overflow:
        return snprintf(out, size, "%s: %s is %lld: with the size %lld after it, past the largest offset", function,
                        argument, v, limit);
    case DomainRule::Pname:
        return snprintf(out, size, "%s: %s is 0x%04llX: a pname of a feature this context does not offer", function,
                        argument, v);
    case DomainRule::Target:
        return snprintf(out, size, "%s: %s is 0x%04llX: not a texture target", function, argument, v);
    case DomainRule::None:
        break;
    }
    return snprintf(out, size, "%s: %s is %lld: outside its domain", function, argument, v);
}
}  // namespace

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
    case ArgFault::Domain:
        return domain_message(out, size, function, argument, s);
    case ArgFault::NoMemory:
        if (s.need >= 0)
            return snprintf(out, size, "no memory for %s of %" PRId64 " bytes", argument, s.need);
        return snprintf(out, size, "no memory for %s", argument);
    }
    return snprintf(out, size, "%s", "");
}
