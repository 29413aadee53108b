// What the context current at a fill offers.  A driver's library may export
// commands of every extension it knows (Mesa's libGL does), also of those
// the context does not advertise, and some of these crash when called: a
// fill made with a context current leaves such entries empty.
#pragma once

// Notes the current context's version and extensions; with no context
// current (or none GL tells of) every entry is taken as found.
void fill_offers_begin();
// Whether an entry found for the GL, GLU or WGL function may stay filled:
// GLU, WGL and functions of no known provider always; a GL function when
// the context noted has a version or advertised extension providing it.
bool fill_offers(const char *name);
void fill_offers_end();
