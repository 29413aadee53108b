// The checks of the argument forms as plain arithmetic: numbers, addresses
// and lengths in, a status out.  Nothing here needs a JNIEnv, so any front
// end can make the same checks; the JNI one turns a failed status into its
// Java exception (arg_refuse.h).
#pragma once

#include <stdint.h>

// Which rule an argument broke.
enum class ArgFault : uint8_t {
    None,
    Null,         // null where GL reads or writes through it
    Short,        // fewer elements (or bytes) than GL reads or writes
    NotDirect,    // a buffer without an address: a heap buffer
    UnknownSize,  // the library cannot tell what GL reads or writes
    NoMemory,     // no native room for a copy
    NotLive,      // a handle that names no live object of its kind
    ReadOnly,     // a read-only buffer where GL writes
    Domain,       // a value outside the command's domain (arg_domains.h)
};

// The domain rule a value broke (ArgFault::Domain).
enum class DomainRule : uint8_t {
    None,
    Negative,      // a count or size below 0
    BelowLength,   // a string length below -1 (-1: up to the terminator)
    NoObject,      // object name 0 where the command needs an object
    Index,         // an index at or past the context's limit
    Range,         // first + count past the context's limit
    Unit,          // a texture unit enum past the context's units
    Overflow,      // offset + size past the largest offset
    Pname,         // a pname of a feature the context does not offer
    Target,        // an enum that names no texture target
};

// An argument's verdict.  For a failed one: the argument (element `index`
// of it, -1 for the argument itself), and for Short what is needed and
// what was given, in bytes when `bytes`.  For Domain the rule, the value
// (`need`) and the limit it broke (`have`).  For NoMemory `argument` names
// what had no room and `need` its bytes (-1: not said); for NotLive
// `argument` names the kind and `need` is the handle.
struct ArgStatus {
    ArgFault fault;
    bool bytes;
    int32_t index;
    const char *argument;
    int64_t need;
    int64_t have;
    DomainRule rule = DomainRule::None;

    bool ok() const { return fault == ArgFault::None; }
};

inline ArgStatus arg_ok()
{
    return {ArgFault::None, false, -1, nullptr, 0, 0};
}

inline ArgStatus arg_fault(ArgFault fault, const char *argument, int32_t index = -1)
{
    return {fault, false, index, argument, 0, 0};
}

inline ArgStatus arg_short(const char *argument, int64_t need, int64_t have, bool bytes, int32_t index = -1)
{
    return {ArgFault::Short, bytes, index, argument, need, have};
}

inline ArgStatus arg_no_memory(const char *what, int64_t bytes = -1)
{
    return {ArgFault::NoMemory, true, -1, what, bytes, 0};
}

// An array (or string, or table) that must be there whatever its length.
inline ArgStatus check_present(bool present, const char *argument)
{
    return present ? arg_ok() : arg_fault(ArgFault::Null, argument);
}

// An array of `length` elements of which GL reads or writes `need`
// (nothing when `need` <= 0).  A null one passes where GL reads nothing or
// gives null a meaning (`nullable`).
inline ArgStatus check_elements(bool present, int64_t length, int64_t need, bool nullable, const char *argument,
                                int32_t index = -1)
{
    if (!present)
        return need <= 0 || nullable ? arg_ok() : arg_fault(ArgFault::Null, argument, index);
    return need <= 0 || length >= need ? arg_ok() : arg_short(argument, need, length, false, index);
}

// Untyped data: `need` bytes of `length` elements of `width` bytes.
inline ArgStatus check_bytes(bool present, int64_t length, int64_t width, int64_t need, bool nullable,
                             const char *argument, int32_t index = -1)
{
    if (!present)
        return need <= 0 || nullable ? arg_ok() : arg_fault(ArgFault::Null, argument, index);
    return need <= 0 || length * width >= need ? arg_ok() : arg_short(argument, need, length * width, true, index);
}

// The remaining counts a front end passes for a buffer that is null and for
// one that has no address (a heap buffer).
#define ARG_NULL_BUFFER (-1)
#define ARG_NOT_DIRECT (-2)
// ... and for a read-only buffer GL would write into.
#define ARG_READ_ONLY (-3)
// The count of a buffer GL keeps the address of and reads later: not checked.
#define ARG_KEPT (-2)

// Whether a direct buffer (address at its position, `remaining` elements)
// holds the `count` elements GL reads or writes, so that GL can work on its
// memory with nothing to check afterwards.  The common case of every
// buffer native: no status, no call.
inline bool buffer_fits(int64_t address, int32_t remaining, int64_t count)
{
    return count >= 0 && address && remaining >= count;
}

inline bool buffer_fits_bytes(int64_t address, int32_t remaining, int32_t width, int64_t count)
{
    return count >= 0 && address && int64_t(remaining) * (width > 0 ? width : 1) >= count;
}

// A direct buffer of `remaining` elements of `width` bytes at `address`
// (ARG_NULL_BUFFER, ARG_NOT_DIRECT, ARG_READ_ONLY as above) of which GL reads or writes
// `count` elements, or bytes for untyped data (`bytes`); a negative count
// (unknown, or ARG_KEPT) checks only null and address.
inline ArgStatus check_buffer(int64_t address, int64_t remaining, int64_t width, bool bytes, int64_t count,
                              bool nullable, const char *argument)
{
    if (remaining == ARG_NULL_BUFFER)
        return count == 0 || nullable ? arg_ok() : arg_fault(ArgFault::Null, argument);
    if (remaining == ARG_READ_ONLY)
        return arg_fault(ArgFault::ReadOnly, argument);
    if (remaining < 0 || !address)
        return arg_fault(ArgFault::NotDirect, argument);
    if (count < 0)
        return arg_ok();
    const int64_t have = bytes ? remaining * width : remaining;
    return have >= count ? arg_ok() : arg_short(argument, count, have, bytes);
}

// A string GL reads `count` bytes of (-1: up to its terminator) whose
// modified UTF-8 form has `utf_length` bytes.
inline ArgStatus check_string(bool present, int64_t utf_length, int64_t count, bool nullable, const char *argument,
                              int32_t index = -1)
{
    if (!present)
        return count == 0 || nullable ? arg_ok() : arg_fault(ArgFault::Null, argument, index);
    return count <= utf_length ? arg_ok() : arg_short(argument, count, utf_length, true, index);
}

// A handle Java passed, by whether the registry found a live object of
// its kind (named in messages: "quadric") under it.
inline ArgStatus check_handle(bool live, int64_t handle, const char *kind)
{
    return live ? arg_ok() : ArgStatus{ArgFault::NotLive, false, -1, kind, handle, 0};
}

// What GL wrote into room of `room` elements for an answer of unknown
// count, against the `have` elements the Java side holds.
inline ArgStatus check_written(int64_t written, int64_t have, bool bytes, const char *argument)
{
    return written <= have ? arg_ok() : arg_short(argument, written, have, bytes);
}
