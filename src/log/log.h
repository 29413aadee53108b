// Every line of diagnostic text the library prints goes through here: to
// standard output or standard error, with what each message flushes after it.
#pragma once

// The Windows build formats with the C99 printf of the mingw runtime.
#if defined(__MINGW32__)
#define TAVORO_PRINTF(fmt, args) __attribute__((format(gnu_printf, fmt, args)))
#else
#define TAVORO_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#endif

enum LogStream { LOG_OUT, LOG_ERR };

// What is flushed once the text is written.
enum LogFlush {
    LOG_NO_FLUSH,
    LOG_FLUSH, // the stream written to
    LOG_FLUSH_STD, // standard output and standard error
    LOG_FLUSH_ALL, // every open output stream, files included
};

void log_print(LogStream to, LogFlush flush, const char *format, ...) TAVORO_PRINTF(3, 4);
// Text written as it is (dumps, texts made elsewhere).
void log_write(LogStream to, LogFlush flush, const char *text);
// Flushes without writing.
void log_flush(LogStream to, LogFlush flush);
