/*
 * Encodes a picture as PNG in memory and then writes the finished bytes to disk. Encode hands
 * SDL_image a custom stream whose callbacks grow a MemoryStream, and WritePngFile opens the file
 * only once that has worked, so a failed encoding leaves an existing file as it was.
 */
#include "engine/PngFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

namespace sky {
namespace {

// An SDL stream that grows a byte vector, so the encoder never touches the file.
struct MemoryStream {
    std::vector<unsigned char> bytes;
    std::size_t at = 0;
};

// The stream only borrows the MemoryStream, which lives on Encode's stack, so it must be closed
// before Encode returns.
MemoryStream& StreamOf(SDL_RWops* rw) { return *static_cast<MemoryStream*>(rw->hidden.unknown.data1); }

Sint64 StreamSize(SDL_RWops* rw) { return Sint64(StreamOf(rw).bytes.size()); }

Sint64 StreamSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    MemoryStream& s = StreamOf(rw);
    Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? Sint64(s.at) : Sint64(s.bytes.size());
    if (base + offset < 0) return SDL_SetError("seek before the start");
    // Moving past the end is allowed; the vector grows at the next write, with zeros in the gap.
    s.at = std::size_t(base + offset);
    return Sint64(s.at);
}

// Reports nothing read, as the stream is for writing only.
size_t StreamRead(SDL_RWops*, void*, size_t, size_t) { return 0; }

size_t StreamWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    MemoryStream& s = StreamOf(rw);
    std::size_t n = size * count;
    // Grows only when the write passes the end, so writing after a seek back overwrites bytes in
    // place.
    if (s.at + n > s.bytes.size()) s.bytes.resize(s.at + n);
    std::memcpy(s.bytes.data() + s.at, data, n);
    s.at += n;
    return count;
}

int StreamClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

bool Encode(const std::uint32_t* argb, int width, int height, std::vector<unsigned char>& out, std::string& error) {
    // The surface uses the caller's pixels without copying them, with rows of exactly width * 4
    // bytes; argb must stay valid until the surface is freed.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(argb), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        error = SDL_GetError();
        return false;
    }
    MemoryStream stream;
    SDL_RWops* rw = SDL_AllocRW();
    bool ok = rw != nullptr;
    if (ok) {
        rw->type = SDL_RWOPS_UNKNOWN;
        rw->hidden.unknown.data1 = &stream;
        rw->size = StreamSize;
        rw->seek = StreamSeek;
        rw->read = StreamRead;
        rw->write = StreamWrite;
        rw->close = StreamClose;
        // The final 1 tells SDL_image to close the stream, which runs StreamClose and frees rw.
        ok = IMG_SavePNG_RW(surface, rw, 1) == 0 && !stream.bytes.empty();
        if (!ok) error = std::string("cannot encode: ") + IMG_GetError();
    } else {
        error = SDL_GetError();
    }
    SDL_FreeSurface(surface);
    out = std::move(stream.bytes);
    return ok;
}

}  // namespace

bool WritePngFile(const std::string& path, const std::uint32_t* argb, int width, int height, std::string& error) {
    std::vector<unsigned char> png;
    if (!argb || width <= 0 || height <= 0) {
        error = "no picture";
        return false;
    }
    if (!Encode(argb, width, height, png, error)) return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = std::strerror(errno);
        return false;
    }
    // Each step reports its own errno; the close flushes what is buffered, so it can fail too.
    int failure = 0;
    // errno is cleared before each step because a failing call may leave it unset, and an old
    // value would then be reported; EIO stands in when it is still 0.
    errno = 0;
    if (std::fwrite(png.data(), 1, png.size(), file) != png.size()) failure = errno ? errno : EIO;
    errno = 0;
    if (!failure && std::fflush(file) != 0) failure = errno ? errno : EIO;
    errno = 0;
    // The file is closed even after an earlier failure, but the first error is the one kept.
    if (std::fclose(file) != 0 && !failure) failure = errno ? errno : EIO;
    bool written = failure == 0;
    if (!written) error = std::strerror(failure);
    return written;
}

}  // namespace sky
