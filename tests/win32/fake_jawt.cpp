// Stands in for the JDK's jawt.dll in the JAWT loading test: only the entry
// point, under the name the JDK exports it by.
#define _JNI_IMPLEMENTATION_
#include <jawt.h>

extern "C" JNIEXPORT jboolean JNICALL JAWT_GetAWT(JNIEnv *, JAWT *awt)
{
    return awt ? JNI_TRUE : JNI_FALSE;
}
