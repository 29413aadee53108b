/*
 * Writes formatted or ready-made text to standard output or standard error. Both writers put the
 * text into the stream first and then call log_flush, so the flush chosen by the caller covers
 * that text too.
 */
#include "log/log.h"

#include <stdarg.h>
#include <stdio.h>

namespace {

FILE *stream_of(LogStream to)
{
    return to == LOG_ERR ? stderr : stdout;
}

} // namespace

void log_flush(LogStream to, LogFlush flush)
{
    switch (flush) {
    case LOG_NO_FLUSH: break;
    case LOG_FLUSH: fflush(stream_of(to)); break;
    case LOG_FLUSH_STD:
        fflush(stdout);
        fflush(stderr);
        break;
    case LOG_FLUSH_ALL: fflush(nullptr); break;
    }
}

void log_print(LogStream to, LogFlush flush, const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    vfprintf(stream_of(to), format, ap);
    va_end(ap);
    log_flush(to, flush);
}

void log_write(LogStream to, LogFlush flush, const char *text)
{
    fputs(text, stream_of(to));
    log_flush(to, flush);
}
