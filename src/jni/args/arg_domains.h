// The values a command's scalar arguments may take (catalogue/domains.cat),
// as plain arithmetic: the value, and the context's limit where the rule
// has one, in; a status out.  A value outside its domain is one GL
// rejects and the driver may not survive; every front end refuses it
// before GL is called.
#pragma once

#include <stdint.h>

#include "jni/args/arg_status.h"

// The limits of the current context the rules read, queried once per
// context (gl/domain_limits.h); until GL answers, the least the GL
// specification allows.
struct DomainLimits {
    int64_t vertex_attribs = 16;   // GL_MAX_VERTEX_ATTRIBS
    int64_t texture_units = 8;     // GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, else GL_MAX_TEXTURE_UNITS
    int64_t image_units = 8;       // GL_MAX_IMAGE_UNITS
    int64_t viewports = 16;        // GL_MAX_VIEWPORTS
    int64_t texture_levels = 7;    // levels of GL_MAX_TEXTURE_SIZE (64 at least)
    int64_t texture_coords = 2;    // GL_MAX_TEXTURE_COORDS, else GL_MAX_TEXTURE_UNITS
};

// NV_vertex_program's attributes: a fixed count.
#define DOMAIN_NV_ATTRIBS 16
// The first texture unit enum (GL_TEXTURE0).
#define DOMAIN_TEXTURE0 0x84C0
// The largest GLint: first + count of a range GL adds as unsigned must
// stay below it, so that the sum does not wrap.
#define DOMAIN_INT_MAX INT64_C(2147483647)

inline ArgStatus domain_fault(DomainRule rule, const char *argument, int64_t value, int64_t limit = 0)
{
    ArgStatus s = {ArgFault::Domain, false, -1, argument, value, limit};
    s.rule = rule;
    return s;
}

// A count or size: 0 or more.
inline ArgStatus domain_nonneg(int64_t value, const char *argument)
{
    return value >= 0 ? arg_ok() : domain_fault(DomainRule::Negative, argument, value);
}

// A string's length where -1 means up to its terminator.
inline ArgStatus domain_length(int64_t value, const char *argument)
{
    return value >= -1 ? arg_ok() : domain_fault(DomainRule::BelowLength, argument, value);
}

// An object name where the command needs an object.
inline ArgStatus domain_object(int64_t value, const char *argument)
{
    return value != 0 ? arg_ok() : domain_fault(DomainRule::NoObject, argument, value);
}

// An index (unsigned in GL) below `limit`.
inline ArgStatus domain_index(int64_t value, int64_t limit, const char *argument)
{
    return value >= 0 && value < limit ? arg_ok() : domain_fault(DomainRule::Index, argument, value, limit);
}

// The range `first`, `count` elements long, within `limit`; a negative
// count is its own rule's.
inline ArgStatus domain_range(int64_t first, int64_t count, int64_t limit, const char *argument)
{
    return first >= 0 && (count < 0 || first + count <= limit) ? arg_ok()
                                                                 : domain_fault(DomainRule::Range, argument, first, limit);
}

// A texture unit enum, GL_TEXTURE0 + i with i below `units`.
inline ArgStatus domain_unit(int64_t value, int64_t units, const char *argument)
{
    return value >= DOMAIN_TEXTURE0 && value - DOMAIN_TEXTURE0 < units
               ? arg_ok()
               : domain_fault(DomainRule::Unit, argument, value, units);
}

// An offset with the size after it: both 0 or more (a negative size is its
// own rule's), their sum not past the largest offset.
inline ArgStatus domain_offset(int64_t offset, int64_t size, const char *argument)
{
    return offset >= 0 && (size < 0 || offset <= INT64_MAX - size) ? arg_ok()
                                                                     : domain_fault(DomainRule::Overflow, argument, offset, size);
}

// An enum of a texture target (or its proxy), whichever the command takes.
inline ArgStatus domain_texture_target(int64_t value, const char *argument)
{
    switch (value) {
    case 0x0DE0: case 0x0DE1: case 0x806F: case 0x8063: case 0x8064: case 0x8070:  // 1D, 2D, 3D and proxies
    case 0x84F5: case 0x84F7: case 0x8513: case 0x851B:                            // rectangle, cube map
    case 0x8515: case 0x8516: case 0x8517: case 0x8518: case 0x8519: case 0x851A:  // cube map faces
    case 0x8C18: case 0x8C19: case 0x8C1A: case 0x8C1B: case 0x9009: case 0x900B:  // arrays
    case 0x8C2A: case 0x9100: case 0x9101: case 0x9102: case 0x9103:               // buffer, multisample
        return arg_ok();
    default:
        return domain_fault(DomainRule::Target, argument, value);
    }
}

// A pname GL answers only where the context offers its feature (`offered`).
inline ArgStatus domain_pname(bool offered, int64_t value, const char *argument)
{
    return offered ? arg_ok() : domain_fault(DomainRule::Pname, argument, value);
}

// The first failed status of a command's rules, else a passed one.
inline ArgStatus domain_first(const ArgStatus &a)
{
    return a;
}

template <typename... Rest>
ArgStatus domain_first(const ArgStatus &a, const Rest &...rest)
{
    return a.ok() ? domain_first(rest...) : a;
}
