// Device contexts: the screen, display and memory DCs, window DCs of X
// drawables (from JAWT), and the selection and deletion of GDI objects.
//
// Handles are checked against tables of live objects, so a stale or foreign
// handle fails with ERROR_INVALID_HANDLE instead of being dereferenced.  A
// DC that a context is current on lives until the context lets go of it.
#include <jawt_md.h>
#include <strings.h>

#include <map>
#include <unordered_set>

#include "platform/platform_internal.h"

namespace {
// These sets hold addresses only, so a handle can be tested without reading what it points to. The
// address of a DC or GDI object is erased just before the object is deleted. Access needs
// platform_lock().
std::unordered_set<const void *> live_dcs, live_gdis, live_rcs;
// One record for each pair of X connection and drawable, shared by the DCs of that window through
// its reference count.
std::vector<WindowRecord *> windows;
// The pixel format stays with the window, also after its DCs are gone.
std::map<std::pair<void *, unsigned long>, int> window_formats;

// Stands for the 1x1 monochrome bitmap of a memory DC into which nothing has been selected. It has
// static storage, so the stock flag must keep platform_gdi_unref from deleting it. A DC that holds
// it has a null bitmap pointer.
PlatformBitmap stock_bitmap = [] {
    PlatformBitmap b{};
    b.kind = GdiKind::Bitmap;
    b.refs = 1;
    b.stock = true;
    b.width = b.height = 1;
    b.bits = 1;
    return b;
}();

// The first reference belongs to the handle given to the caller, and drop_dc gives it back. The
// caller holds platform_lock().
HDC new_dc(DcKind kind)
{
    auto *dc = new PlatformDC{};
    dc->kind = kind;
    dc->refs = 1;
    live_dcs.insert(dc);
    return dc;
}

WindowRecord *window_record(void *x, unsigned long drawable, unsigned long visual, int depth)
{
    for (WindowRecord *w : windows)
        if (w->x == x && w->drawable == drawable) {
            w->refs++;
            w->visual = visual;
            w->depth = depth;
            return w;
        }
    auto *w = new WindowRecord{};
    w->x = x;
    w->drawable = drawable;
    w->visual = visual;
    w->depth = depth;
    w->refs = 1;
    w->swap_interval = 1;
    auto f = window_formats.find({x, drawable});
    w->format = f == window_formats.end() ? 0 : f->second;
    windows.push_back(w);
    return w;
}

// Both null and the stock bitmap leave dc->bitmap null, so other code needs to test only for null.
// The new bitmap gains a reference and a link back to its DC.
void select_bitmap(HDC dc, PlatformBitmap *b)
{
    if (dc->bitmap == b)
        return;
    if (dc->pbuffer) {  // EGL keeps it while a context still draws into it
        if (EglDisplay *d = platform_egl_surfaceless())
            platform_egl()->DestroySurface(d->dpy, dc->pbuffer);
        dc->pbuffer = nullptr;
    }
    if (PlatformBitmap *old = dc->bitmap) {
        // Both links are cut before the reference goes, because that may free the bitmap. A bitmap
        // starts with 1 reference and has 2 while selected; if DeleteObject took one after the DC
        // was deleted, this unref reaches 0.
        old->selected_in = nullptr;
        dc->bitmap = nullptr;
        platform_gdi_unref(old);
    }
    if (b && b != &stock_bitmap) {
        b->refs++;
        b->selected_in = dc;
        dc->bitmap = b;
    }
}

bool dc_alive(HDC dc)
{
    return live_dcs.count(dc) != 0;
}

// Marking the DC deleted makes its handle invalid at once, even if another reference keeps the
// object in memory. A second call therefore fails here and cannot take a reference that belongs to
// someone else.
BOOL drop_dc(HDC dc)
{
    if (!platform_dc_valid(dc)) {
        platform_set_error(PLATFORM_ERROR_DC_NOT_FOUND, "Invalid device context (DC) handle.");
        return FALSE;
    }
    dc->deleted = true;
    platform_dc_unref(dc);
    return TRUE;
}
}  // namespace

// The mutex is recursive because functions that hold it call others that lock it again, as
// DeleteDC does through drop_dc and platform_dc_valid. The local static is built on first use, so
// it does not depend on the order in which source files are initialized.
std::recursive_mutex &platform_lock()
{
    static std::recursive_mutex m;
    return m;
}

bool platform_dc_valid(HDC dc)
{
    std::lock_guard<std::recursive_mutex> hold(platform_lock());
    // The table lookup must come before dc->deleted is read, since a stale pointer may lead to
    // freed memory.
    return dc && dc_alive(dc) && !dc->deleted;
}

bool platform_gdi_valid(HGDIOBJ object)
{
    std::lock_guard<std::recursive_mutex> hold(platform_lock());
    // The stock bitmap is never put into live_gdis, so it is recognized by its address.
    return object && (object == &stock_bitmap ||
                      (live_gdis.count(object) && !static_cast<GdiObject *>(object)->deleted));
}

bool platform_rc_valid(HGLRC rc)
{
    std::lock_guard<std::recursive_mutex> hold(platform_lock());
    return rc && live_rcs.count(rc);
}

void platform_rc_register(HGLRC rc, bool live)
{
    std::lock_guard<std::recursive_mutex> hold(platform_lock());
    if (live)
        live_rcs.insert(rc);
    else
        live_rcs.erase(rc);
}

void platform_gdi_register(GdiObject *object)
{
    std::lock_guard<std::recursive_mutex> hold(platform_lock());
    live_gdis.insert(object);
}

void platform_dc_ref(HDC dc)
{
    std::lock_guard<std::recursive_mutex> hold(platform_lock());
    dc->refs++;
}

// Drops one reference; the last one releases what the DC holds and then the DC itself. The caller
// must own the reference and must not use the pointer afterwards.
void platform_dc_unref(HDC dc)
{
    std::lock_guard<std::recursive_mutex> hold(platform_lock());
    if (--dc->refs > 0)
        return;
    select_bitmap(dc, nullptr);
    if (PlatformPalette *p = dc->palette) {
        dc->palette = nullptr;
        platform_gdi_unref(p);
    }
    if (dc->window)
        platform_window_unref(dc->window);
    live_dcs.erase(dc);
    delete dc;
}

void platform_gdi_unref(GdiObject *object)
{
    std::lock_guard<std::recursive_mutex> hold(platform_lock());
    if (object->stock || --object->refs > 0)
        return;
    live_gdis.erase(object);
    // The kind decides which type is deleted. Pixels come from calloc in CreateDIBSection, so they
    // go back through free.
    if (object->kind == GdiKind::Bitmap) {
        auto *b = static_cast<PlatformBitmap *>(object);
        free(b->pixels);
        delete b;
    } else {
        delete static_cast<PlatformPalette *>(object);
    }
}

void platform_window_unref(WindowRecord *w)
{
    std::lock_guard<std::recursive_mutex> hold(platform_lock());
    if (--w->refs > 0)
        return;
    if (w->surface) {
        // The X window may be gone before its last DC, and Xlib's default handler ends the process
        // on an error, so the EGL call runs inside the error trap.
        platform_x_trap_begin(w->x);
        platform_egl()->DestroySurface(w->egl->dpy, w->surface);
        platform_x_trap_end();
    }
    for (size_t i = 0; i < windows.size(); i++)
        if (windows[i] == w)
            windows.erase(windows.begin() + long(i));
    delete w;
}

// The DCs of one window share the format in its record; other DCs carry their own.
int platform_dc_format(HDC dc)
{
    return dc->window ? dc->window->format : dc->format;
}

void platform_dc_set_format(HDC dc, int format)
{
    if (WindowRecord *w = dc->window) {
        // The record serves the DCs that exist now, and the map serves a record made later for the
        // same drawable.
        w->format = format;
        window_formats[{w->x, w->drawable}] = format;
    } else {
        dc->format = format;
    }
}

int platform_dc_bpp(HDC dc)
{
    switch (dc->kind) {
    case DcKind::Window: return platform_x_bpp_of_depth(dc->window->x, dc->window->depth);
    // Without a bitmap of its own a memory DC reports the screen's depth, not the 1 bit of the
    // stock bitmap.
    case DcKind::Memory: return dc->bitmap ? dc->bitmap->bits : platform_screen_bpp();
    default: return platform_screen_bpp();
    }
}

HDC GetWindowDC(HWND window)
{
    std::lock_guard<std::recursive_mutex> hold(platform_lock());
    if (window) {  // this platform's windows come through JAWT only
        platform_set_error(PLATFORM_ERROR_INVALID_WINDOW_HANDLE, "Invalid window handle.");
        return nullptr;
    }
    return new_dc(DcKind::Screen);
}

// Accepts screen and window DCs only. Display and memory DCs give 0 and stay alive; they end
// through DeleteDC.
int ReleaseDC(HWND, HDC dc)
{
    std::lock_guard<std::recursive_mutex> hold(platform_lock());
    if (!platform_dc_valid(dc) || (dc->kind != DcKind::Screen && dc->kind != DcKind::Window))
        return 0;
    return drop_dc(dc);
}

HDC CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR, const void *)
{
    std::lock_guard<std::recursive_mutex> hold(platform_lock());
    // The device name counts only when the driver is null. Its prefix is 11 characters long once
    // the escapes are resolved, so a name with a display number after it matches too.
    bool display = (driver && !strcasecmp(driver, "DISPLAY")) ||
                   (!driver && device && !strncasecmp(device, "\\\\.\\DISPLAY", 11));
    if (!display) {
        platform_set_error(PLATFORM_ERROR_INVALID_PARAMETER, "CreateDCA: only the DISPLAY driver exists here.");
        return nullptr;
    }
    return new_dc(DcKind::Display);
}

// The given DC is only checked and nothing is copied from it; null is accepted.
HDC CreateCompatibleDC(HDC dc)
{
    std::lock_guard<std::recursive_mutex> hold(platform_lock());
    if (dc && !platform_dc_valid(dc)) {
        platform_set_error(PLATFORM_ERROR_DC_NOT_FOUND, "Invalid device context (DC) handle.");
        return nullptr;
    }
    return new_dc(DcKind::Memory);
}

BOOL DeleteDC(HDC dc)
{
    std::lock_guard<std::recursive_mutex> hold(platform_lock());
    return drop_dc(dc);
}

int GetDeviceCaps(HDC dc, int index)
{
    std::lock_guard<std::recursive_mutex> hold(platform_lock());
    if (!platform_dc_valid(dc))
        return 0;
    switch (index) {
    case BITSPIXEL: return platform_dc_bpp(dc);
    case PLANES: return 1;
    default: return 0;
    }
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    std::lock_guard<std::recursive_mutex> hold(platform_lock());
    if (!platform_dc_valid(dc) || !platform_gdi_valid(object)) {
        platform_set_error(PLATFORM_ERROR_INVALID_HANDLE, "SelectObject: invalid DC or object handle.");
        return nullptr;
    }
    auto *g = static_cast<GdiObject *>(object);
    if (g->kind != GdiKind::Bitmap || dc->kind != DcKind::Memory) {
        platform_set_error(PLATFORM_ERROR_INVALID_PARAMETER,
                           "SelectObject: only bitmaps into memory DCs (palettes go through SelectPalette).");
        return nullptr;
    }
    auto *b = static_cast<PlatformBitmap *>(g);
    // Selecting a bitmap again into the DC that already holds it is allowed and returns that same
    // bitmap.
    if (b->selected_in && b->selected_in != dc) {
        platform_set_error(PLATFORM_ERROR_INVALID_PARAMETER, "SelectObject: the bitmap is selected into another DC.");
        return nullptr;
    }
    // Must be read before select_bitmap changes the DC. Callers can pass the returned handle back
    // to restore the old state, and passing the stock bitmap deselects their own.
    HGDIOBJ previous = dc->bitmap ? static_cast<HGDIOBJ>(dc->bitmap) : &stock_bitmap;
    select_bitmap(dc, b);
    return previous;
}

BOOL DeleteObject(HGDIOBJ object)
{
    std::lock_guard<std::recursive_mutex> hold(platform_lock());
    if (!platform_gdi_valid(object)) {
        platform_set_error(PLATFORM_ERROR_INVALID_HANDLE, "The handle is invalid.");
        return FALSE;
    }
    auto *g = static_cast<GdiObject *>(object);
    if (g->stock)
        return TRUE;
    // A bitmap knows the DC it is selected into. A palette has no such link, so the live DCs are
    // searched, leaving out deleted ones.
    HDC in = nullptr;
    if (g->kind == GdiKind::Bitmap)
        in = static_cast<PlatformBitmap *>(g)->selected_in;
    else
        for (const void *d : live_dcs)
            if (static_cast<HDC>(const_cast<void *>(d))->palette == g && !static_cast<const PlatformDC *>(d)->deleted)
                in = static_cast<HDC>(const_cast<void *>(d));
    if (in && !in->deleted) {  // as on Windows: deselect it first
        platform_set_error(PLATFORM_ERROR_BUSY, "DeleteObject: the object is selected into a DC.");
        return FALSE;
    }
    // From here on the handle is refused, but the memory stays until the last reference goes, for
    // example that of a deleted DC which is still current.
    g->deleted = true;
    platform_gdi_unref(g);
    return TRUE;
}

HDC platform_jawt_dc(const void *info)
{
    std::lock_guard<std::recursive_mutex> hold(platform_lock());
    auto *x = static_cast<const JAWT_X11DrawingSurfaceInfo *>(info);
    if (!x || !x->display || !x->drawable) {
        platform_set_error(PLATFORM_ERROR_INVALID_WINDOW_HANDLE, "The drawing surface has no X drawable.");
        return nullptr;
    }
    // Each call makes a new DC, even for a drawable that already has one; only the window record
    // is shared.
    HDC dc = new_dc(DcKind::Window);
    dc->window = window_record(x->display, x->drawable, x->visualID, x->depth);
    return dc;
}

// Other kinds of DC and invalid handles are ignored without an error. The window's surface stays
// while another DC refers to the record.
void platform_jawt_dc_release(HDC dc)
{
    std::lock_guard<std::recursive_mutex> hold(platform_lock());
    if (platform_dc_valid(dc) && dc->kind == DcKind::Window)
        drop_dc(dc);
}
