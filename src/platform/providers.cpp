/*
 * Finds the providers text of a GL function by binary search, which works only while the table
 * stays in strcmp order.
 */
#include "platform/providers.h"

#include <stdlib.h>
#include <string.h>

const char *catalogue_providers_of(const char *name)
{
    if (!name)
        return nullptr;
    // bsearch compares whole entries, so the name is wrapped in one whose providers field is not
    // read.
    CatalogueProvider key{name, nullptr};
    auto found = static_cast<const CatalogueProvider *>(
        bsearch(&key, catalogue_providers, static_cast<size_t>(catalogue_provider_count), sizeof key,
                [](const void *a, const void *b) {
                    return strcmp(static_cast<const CatalogueProvider *>(a)->name,
                                  static_cast<const CatalogueProvider *>(b)->name);
                }));
    return found ? found->providers : nullptr;
}
