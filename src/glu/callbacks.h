// The registry of Java callback methods for GLU objects, keyed by callback
// kind and the rendering context current on the registering thread.
#pragma once

#include <jni.h>
#include <stdint.h>

#include "loader/exports.h"

typedef struct CallbackEntry {
    JNIEnv *env;        // of the registering thread; every JNI call for the entry uses it
    jobject jobj;       // global reference
    char *method;       // owned, may be NULL
    char *signature;    // owned, may be NULL
    int32_t argNumber;
    int32_t arrayElements[5];
    intptr_t gluObj;
    int32_t which;
    int64_t glContext;
} CallbackEntry;

typedef struct CallbackNode {
    struct CallbackNode *prev;
    CallbackEntry *entry;
    struct CallbackNode *next;
} CallbackNode;

extern "C" {

TAVORO_EXPORT int64_t GetCurrentGLContext(void);

TAVORO_EXPORT CallbackNode *AddCallbackNode(JNIEnv *env, jobject obj, const char *method, const char *signature,
                                            int count1, int count2, int count3, int count4, int count5,
                                            intptr_t gluObj, int which, int64_t glContext);
TAVORO_EXPORT CallbackNode *FindCallbackNode(int which, int64_t glContext);
TAVORO_EXPORT CallbackEntry *FindCallbackEntry(int which, int64_t glContext);
TAVORO_EXPORT CallbackNode *FindNextCallbackNodeOfCbObj(intptr_t gluObj);
TAVORO_EXPORT CallbackNode *LastCallbackNode(void);
TAVORO_EXPORT int RemoveCallbackNodes(intptr_t gluObj);
TAVORO_EXPORT void PrintCallbackEntry(const char *label, const CallbackEntry *entry);
TAVORO_EXPORT void PrintCallbackNode(const char *label, const CallbackNode *node);

// The first node of the list, for inspection.
TAVORO_EXPORT CallbackNode *FirstCallbackNode(void);

}  // extern "C"
