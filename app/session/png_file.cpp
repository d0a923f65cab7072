/*
 * Encodes a surface to PNG in memory and passes the bytes to WriteUserFile only once encoding has
 * succeeded. The encoder sees an SDL stream whose callbacks reach their MemorySink through a
 * pointer stored in it. That sink is a local of SavePngFile, so it outlives the stream and still
 * holds the bytes after the stream is closed.
 */
#include "app/session/png_file.hpp"

#include <SDL2/SDL_image.h>
#include <SDL2/SDL_rwops.h>

#include <algorithm>
#include <cstring>

#include "app/session/user_file.hpp"

namespace app {
namespace {

// The bytes an encoder writes, with the position it may seek to.
struct MemorySink {
  std::string bytes;
  size_t position = 0;
};

MemorySink& SinkOf(SDL_RWops* stream) {
  return *static_cast<MemorySink*>(stream->hidden.unknown.data1);
}

// An SDL stream that only collects what is written into a MemorySink.
SDL_RWops* OpenMemorySink(MemorySink& sink) {
  SDL_RWops* stream = SDL_AllocRW();
  if (!stream) return nullptr;
  stream->type = SDL_RWOPS_UNKNOWN;
  stream->hidden.unknown.data1 = &sink;
  stream->size = [](SDL_RWops* s) -> Sint64 { return static_cast<Sint64>(SinkOf(s).bytes.size()); };
  stream->seek = [](SDL_RWops* s, Sint64 offset, int whence) -> Sint64 {
    MemorySink& m = SinkOf(s);
    const Sint64 base = whence == RW_SEEK_SET   ? 0
                        : whence == RW_SEEK_CUR ? static_cast<Sint64>(m.position)
                                                : static_cast<Sint64>(m.bytes.size());
    // A seek past the end is accepted and adds no bytes; the next write fills the gap with zeros.
    if (base + offset < 0) return SDL_SetError("seek before the start");
    m.position = static_cast<size_t>(base + offset);
    return static_cast<Sint64>(m.position);
  };
  stream->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  stream->write = [](SDL_RWops* s, const void* data, size_t size, size_t count) -> size_t {
    MemorySink& m = SinkOf(s);
    const size_t length = size * count;
    // Grows only when needed: with 20 bytes held, writing 4 at position 8 overwrites in place,
    // while writing 4 at position 20 makes 24.
    if (m.bytes.size() < m.position + length) m.bytes.resize(m.position + length);
    std::memcpy(m.bytes.data() + m.position, data, length);
    m.position += length;
    return count;
  };
  // Frees the stream alone; the sink belongs to the caller.
  stream->close = [](SDL_RWops* s) -> int {
    SDL_FreeRW(s);
    return 0;
  };
  return stream;
}

}  // namespace

bool SavePngFile(SDL_Surface* surface, const std::string& file, std::string& error) {
  MemorySink sink;
  SDL_RWops* stream = OpenMemorySink(sink);
  // With freedst set, the save call closes the stream, so closing it here as well would free it
  // twice.
  if (!stream || IMG_SavePNG_RW(surface, stream, /*freedst=*/1) != 0) {
    error = file + ": cannot encode the screenshot: " + SDL_GetError();
    return false;
  }
  return WriteUserFile(file, "screenshot", sink.bytes, error);
}

}  // namespace app
