// zlib's file calls over plain files (see zlib/zlib.h): the bytes as they
// stand. A gzip stream reaching them was not decompressed by the page and is
// refused as unreadable.
#include "zlib.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

struct gzFile_s
{
    int fd = -1;
    bool bFirstRead = true;
    int nError = Z_OK;
    const char* pMessage = "";
};

extern "C" {

gzFile gzdopen(int fd, const char*)
{
    if (fd < 0)
        return nullptr;
    auto* pFile = new gzFile_s;
    pFile->fd = fd;
    return pFile;
}

gzFile gzopen(const char* path, const char* mode)
{
    const int fd = open(path, O_RDONLY);
    gzFile pFile = gzdopen(fd, mode);
    if (!pFile && fd >= 0)
        close(fd);
    return pFile;
}

int gzbuffer(gzFile, unsigned)
{
    return 0;
}

int gzread(gzFile file, void* buf, unsigned len)
{
    ssize_t nRead;
    do
        nRead = read(file->fd, buf, len);
    while (nRead < 0 && errno == EINTR);
    if (nRead < 0) {
        file->nError = Z_ERRNO;
        return -1;
    }
    const auto* p = static_cast<const unsigned char*>(buf);
    if (file->bFirstRead && nRead >= 2 && p[0] == 0x1f && p[1] == 0x8b) {
        file->nError = Z_DATA_ERROR;
        file->pMessage = "a gzip stream this build cannot decompress";
        return -1;
    }
    file->bFirstRead = false;
    return static_cast<int>(nRead);
}

const char* gzerror(gzFile file, int* errnum)
{
    if (errnum)
        *errnum = file->nError;
    return file->nError == Z_ERRNO ? std::strerror(errno) : file->pMessage;
}

int gzclose(gzFile file)
{
    const int nResult = close(file->fd);
    delete file;
    return nResult == 0 ? Z_OK : Z_ERRNO;
}

}  // extern "C"
