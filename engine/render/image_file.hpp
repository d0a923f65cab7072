#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/render/texture_2d.hpp"

// Image files: Netpbm, which needs no library and which common tools write ("convert in.png out.pam").
//
//   what          | how                                                        | example header
//   --------------|------------------------------------------------------------|------------------------------------
//   written       | PAM, 4 channels (RGBA), 8 bits                             | P7 WIDTH 4 HEIGHT 2 DEPTH 4
//                 |                                                            | MAXVAL 255 TUPLTYPE RGB_ALPHA ENDHDR
//   read          | PAM with DEPTH 1 (grey), 2 (grey, alpha), 3 (RGB) or 4     |
//                 | (RGBA); binary PGM (P5, grey) and PPM (P6, RGB)            | P6 4 2 255
//   channel depth | MAXVAL 255 only: one byte per channel                      |
//   size          | width and height 1 … 16384                                 |
//   texel order   | the file's rows run top to bottom, each left to right;     |
//                 | they are flipped so that y = 0 is the image's bottom row   |
//   missing alpha | opaque (255); grey g becomes (g, g, g)                     |
//
// The header of a PAM is one "KEY value" per line ending with "ENDHDR"; PGM and PPM headers are whitespace-separated
// numbers with '#' comments, followed by one whitespace byte. The texel bytes must follow exactly: a file with fewer
// or more bytes than the header promises is malformed.
namespace engine::image_file {

// Decodes an image from the bytes of a file. On failure returns nothing and sets `error` to what is wrong
// ("truncated: 24 bytes of texels expected, 10 found").
std::optional<Texture2D> Decode(std::string_view bytes, std::string& error);
// The bytes of a PAM (RGBA, 8 bits) holding `image`.
std::string EncodePam(const Texture2D& image);

// Reads and decodes the file at `path`; `error` names the file and the problem. Neither function logs.
std::optional<Texture2D> Read(const std::filesystem::path& path, std::string& error);
// Writes `image` as a PAM, replacing the file atomically. Returns false with `error` set on failure.
bool Write(const std::filesystem::path& path, const Texture2D& image, std::string& error);

}  // namespace engine::image_file
