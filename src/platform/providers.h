// Which GL version or extension provides each GL function of the catalogue.
#pragma once

struct CatalogueProvider {
    const char *name;
    const char *providers;  // space-separated: GL_VERSION_1_2, GL_ARB_imaging, ...; "-" for none known
};

// Sorted by name (strcmp order).
extern const CatalogueProvider catalogue_providers[];
extern const int catalogue_provider_count;

// The providers of a GL function, or null when the catalogue does not know it.
const char *catalogue_providers_of(const char *name);
