// The current context's limits the domain checks read: GL is asked once
// per context, and only for a value past the least limits the GL
// specification allows (a value within them passes in every context).
#pragma once

#include <jni.h>

#include "jni/args/arg_domains.h"
#include "jni/args/arg_refuse.h"

const DomainLimits &domain_limits();

// A command's check, made with the least limits and, where a value passes
// them, with the context's; true where it passes, else its exception.
template <typename Check>
inline bool domain_pass(JNIEnv *env, const char *function, Check check)
{
    const ArgStatus least = check(DomainLimits());
    if (least.ok())
        return true;
    const bool limited = least.rule == DomainRule::Index || least.rule == DomainRule::Range ||
                         least.rule == DomainRule::Unit;
    const ArgStatus s = limited ? check(domain_limits()) : least;
    return s.ok() || arg_refuse(env, function, s);
}
