// The version and vendor texts that the natives hand to Java, each defined once.
#pragma once

// GL and GLU natives (getNativeVersion of both classes).
#define TAVORO_BINDING_VERSION "2.8.1.0"
#define TAVORO_GL_VENDOR "Tavoro native GL binding, built from the tavoro sources"
#define TAVORO_GLU_VENDOR "Tavoro GLU binding (native part)"

// The library itself (GLContext.tvoGetNativeLibVersionNative, ...VendorNative).
#define TAVORO_LIBRARY_VERSION "2.8.2.0"
#define TAVORO_LIBRARY_VENDOR "Tavoro native GL binding"

// The font library (GLFFuncJNI.getNativeVersion, getNativeVendor).
#define TAVORO_GLF_VERSION "1.4.0.0"
#define TAVORO_GLF_VENDOR "Tavoro GLF font library"
