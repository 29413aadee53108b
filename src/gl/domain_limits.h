// The current context's limits the domain checks read: GL is asked once
// per context, at the first check that needs them.
#pragma once

#include "jni/args/arg_domains.h"

const DomainLimits &domain_limits();
