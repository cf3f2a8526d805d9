#pragma once

// The few zlib file calls the engine and the report library make, for the
// browser build, which has no zlib: the page decompresses a gzip file itself
// (the browser's DecompressionStream) and hands the engine plain text, which
// these calls read as it stands, as zlib reads a file that is not gzip.

#include <sys/types.h>

#define Z_OK 0
#define Z_STREAM_END 1
#define Z_ERRNO (-1)
#define Z_DATA_ERROR (-3)

struct gzFile_s;
typedef struct gzFile_s* gzFile;

extern "C" {
gzFile gzopen(const char* path, const char* mode);
gzFile gzdopen(int fd, const char* mode);
int gzbuffer(gzFile file, unsigned size);
int gzread(gzFile file, void* buf, unsigned len);
const char* gzerror(gzFile file, int* errnum);
int gzclose(gzFile file);
}
