// Logical palettes.  This machine's X screens are TrueColor: palettes are
// kept and selected as on Windows, and realizing one changes no colours.
#include "platform/platform_internal.h"

namespace {
// Creates palettes as reference-counted GDI objects, selects them into DCs and answers realize and
// system palette queries without touching colours. A DC with no palette of its own counts as
// holding the shared default palette, which is built on first use. SelectPalette moves the
// references between the new palette and the one it replaces.
const DWORD GDI_ERROR_ = 0xFFFFFFFF;
}

PlatformPalette *platform_default_palette()
{
    // The static colours of Windows' default palette.
    static PlatformPalette *p = [] {
        static const BYTE colours[20][3] = {
            {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
            {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
            {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
            {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
        auto *d = new PlatformPalette{};
        d->kind = GdiKind::Palette;
        d->refs = 1;
        d->stock = true;
        for (const auto &c : colours)
            d->entries.push_back({c[0], c[1], c[2], 0});
        platform_gdi_register(d);
        return d;
    }();
    return p;
}

HPALETTE CreatePalette(const LOGPALETTE *palette)
{
    // An empty palette is refused along with a wrong version, so a created palette has at least
    // one entry.
    if (!palette || palette->palVersion != 0x300 || palette->palNumEntries == 0) {
        platform_set_error(PLATFORM_ERROR_INVALID_PARAMETER, "CreatePalette: version 0x300 and entries needed.");
        return nullptr;
    }
    auto *p = new PlatformPalette{};
    p->kind = GdiKind::Palette;
    p->refs = 1;
    // palPalEntry starts a variable-length array: the caller's block must really hold
    // palNumEntries entries. They are copied, so the block need not outlive the call.
    p->entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
    platform_gdi_register(p);
    return p;
}

HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL)
{
    std::lock_guard<std::recursive_mutex> hold(platform_lock());
    // The handle is validated before the cast, because kind is read through it.
    if (!platform_dc_valid(dc) || !platform_gdi_valid(palette) ||
        static_cast<GdiObject *>(palette)->kind != GdiKind::Palette) {
        platform_set_error(PLATFORM_ERROR_INVALID_HANDLE, "SelectPalette: invalid DC or palette handle.");
        return nullptr;
    }
    PlatformPalette *previous = dc->palette ? dc->palette : platform_default_palette();
    auto *p = static_cast<PlatformPalette *>(palette);
    // Reselecting the same palette changes no count. It also leaves dc->palette null when the
    // default is selected into a DC that had none.
    if (p == previous)
        return previous;
    p->refs++;
    dc->palette = p;
    // The default palette is not released here, so deselecting it cannot bring its count to zero.
    if (previous != platform_default_palette())
        platform_gdi_unref(previous);
    return previous;
}

UINT RealizePalette(HDC dc)
{
    if (!platform_dc_valid(dc)) {
        platform_set_error(PLATFORM_ERROR_DC_NOT_FOUND, "Invalid device context (DC) handle.");
        // 0 already means that no entries changed, so failure needs another value.
        return GDI_ERROR_;
    }
    return 0;  // no entry of the system palette changed
}

UINT GetSystemPaletteEntries(HDC dc, UINT, UINT, PALETTEENTRY *)
{
    // Only palette devices have a system palette; TrueColor screens give 0.
    if (!platform_dc_valid(dc))
        platform_set_error(PLATFORM_ERROR_DC_NOT_FOUND, "Invalid device context (DC) handle.");
    return 0;
}
