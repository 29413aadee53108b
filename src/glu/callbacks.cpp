#include "glu/callbacks.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "jni/current_context.h"
#include "jni/jni_handle.h"
#include "jni/jnitools.h"
#include "log/log.h"

namespace {

CallbackNode *head;

// Native callers may register no method name or signature.
char *copy(const char *s) { return s ? strdup(s) : nullptr; }

void clear_entry(CallbackEntry *e)
{
    if (e->jobj && e->env)
        e->env->DeleteGlobalRef(e->jobj);
    free(e->method);
    free(e->signature);
    memset(e, 0, sizeof *e);
}

}  // namespace

extern "C" {

TAVORO_EXPORT int64_t GetCurrentGLContext(void)
{
    return jni_handle(current_gl_context());
}

TAVORO_EXPORT CallbackNode *FirstCallbackNode(void)
{
    return head;
}

TAVORO_EXPORT CallbackNode *FindCallbackNode(int which, int64_t glContext)
{
    for (CallbackNode *n = head; n; n = n->next)
        if (n->entry && n->entry->which == which && n->entry->glContext == glContext)
            return n;
    return nullptr;
}

TAVORO_EXPORT CallbackEntry *FindCallbackEntry(int which, int64_t glContext)
{
    CallbackNode *n = FindCallbackNode(which, glContext);
    return n ? n->entry : nullptr;
}

TAVORO_EXPORT CallbackNode *FindNextCallbackNodeOfCbObj(intptr_t gluObj)
{
    for (CallbackNode *n = head; n; n = n->next)
        if (n->entry && n->entry->gluObj == gluObj)
            return n;
    return nullptr;
}

TAVORO_EXPORT CallbackNode *LastCallbackNode(void)
{
    CallbackNode *n = head;
    while (n && n->next)
        n = n->next;
    return n;
}

TAVORO_EXPORT CallbackNode *AddCallbackNode(JNIEnv *env, jobject obj, const char *method, const char *signature,
                                            int count1, int count2, int count3, int count4, int count5,
                                            intptr_t gluObj, int which, int64_t glContext)
{
    CallbackNode *node = FindCallbackNode(which, glContext);
    CallbackNode *result = node;
    CallbackEntry *e;
    if (node) {
        e = node->entry;
        clear_entry(e);
    } else {
        e = static_cast<CallbackEntry *>(calloc(1, sizeof *e));
        node = static_cast<CallbackNode *>(calloc(1, sizeof *node));
        if (!e || !node) {
            // Nothing to report to: the registration is dropped.
            free(e);
            free(node);
            return nullptr;
        }
        node->entry = e;
        result = LastCallbackNode();
        if (result) {
            result->next = node;
            node->prev = result;
        } else {
            head = node;
        }
    }
    e->env = env;
    e->jobj = obj ? env->NewGlobalRef(obj) : nullptr;
    e->method = copy(method);
    e->signature = copy(signature);
    e->argNumber = jnitoolsGetArgNumber(env, e->signature, e->method);
    e->arrayElements[0] = count1;
    e->arrayElements[1] = count2;
    e->arrayElements[2] = count3;
    e->arrayElements[3] = count4;
    e->arrayElements[4] = count5;
    e->gluObj = gluObj;
    e->which = which;
    e->glContext = glContext;
    return result;
}

TAVORO_EXPORT int RemoveCallbackNodes(intptr_t gluObj)
{
    CallbackNode *n;
    while ((n = FindNextCallbackNodeOfCbObj(gluObj)) != nullptr) {
        if (n->prev)
            n->prev->next = n->next;
        else
            head = n->next;
        if (n->next)
            n->next->prev = n->prev;
        clear_entry(n->entry);
        free(n->entry);
        free(n);
    }
    return 0;
}

TAVORO_EXPORT void PrintCallbackEntry(const char *label, const CallbackEntry *e)
{
    if (!e) {
        log_print(LOG_OUT, LOG_NO_FLUSH, "%s> NULL cbe/cbn entry\n", label);
    } else {
        log_print(LOG_OUT, LOG_NO_FLUSH, "%s> cbe entry 4 glu-obj=%ld, glx:=%ld (env=%ld, jobj=%ld)\n", label,
                  static_cast<long>(e->gluObj), static_cast<long>(static_cast<int32_t>(e->glContext)),
                  static_cast<long>(reinterpret_cast<intptr_t>(e->env)),
                  static_cast<long>(reinterpret_cast<intptr_t>(e->jobj)));
        log_print(LOG_OUT, LOG_NO_FLUSH, " which, method, argNumber, signature\n");
        log_print(LOG_OUT, LOG_NO_FLUSH, " %d %s %d: %s\n", e->which, e->method ? e->method : "(null)", e->argNumber,
                  e->signature ? e->signature : "(null)");
        log_print(LOG_OUT, LOG_NO_FLUSH, " array element number\n");
        log_print(LOG_OUT, LOG_NO_FLUSH, " %d %d %d %d %d\n", e->arrayElements[0], e->arrayElements[1],
                  e->arrayElements[2], e->arrayElements[3], e->arrayElements[4]);
    }
    log_flush(LOG_OUT, LOG_FLUSH_ALL);
}

TAVORO_EXPORT void PrintCallbackNode(const char *label, const CallbackNode *node)
{
    PrintCallbackEntry(label, node ? node->entry : nullptr);
}

}  // extern "C"
