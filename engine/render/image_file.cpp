/*
 * Turns Netpbm bytes into a texture and back. Decoding picks a header parser by the leading magic;
 * both parsers fill the same Header, and size, maxval and the exact byte count are checked before
 * the texture is created or a texel is read. The file functions wrap decoding and encoding, and
 * put the path in front of whatever reason comes back.
 */
#include "engine/render/image_file.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "engine/prefs/file_io.hpp"

namespace engine::image_file {
namespace {

// With both sides capped, the largest raster is 16384 × 16384 × 4 = 2^30 bytes.
constexpr int kMaxSide = 16384;

struct Header {
  int width = 0;
  int height = 0;
  int depth = 0;  // channels per texel, 1 … 4
  int maxval = 0;
  size_t rasterStart = 0;  // offset of the first texel byte
};

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The whole text must be one number that fits an int: "12x", an empty text and an overflowing
// value fail. A minus sign parses, so negative sizes are left for Decode's range check.
bool ParseInt(std::string_view text, int& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && !text.empty();
}

// PGM / PPM: width, height and maxval as whitespace-separated numbers with '#' comments, then one whitespace byte.
bool ParseClassicHeader(std::string_view bytes, int depth, Header& header, std::string& error) {
  header.depth = depth;
  // Starts right behind the two magic characters; the whitespace Decode checked there is skipped
  // by the loop below.
  size_t pos = 2;
  int* fields[] = {&header.width, &header.height, &header.maxval};
  const char* names[] = {"width", "height", "maxval"};
  for (int i = 0; i < 3; ++i) {
    while (pos < bytes.size() && (IsSpace(bytes[pos]) || bytes[pos] == '#')) {
      // Stops at the newline, which the next turn of the loop skips as whitespace.
      if (bytes[pos] == '#')
        while (pos < bytes.size() && bytes[pos] != '\n') ++pos;
      else
        ++pos;
    }
    const size_t start = pos;
    while (pos < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[pos]))) ++pos;
    if (!ParseInt(bytes.substr(start, pos - start), *fields[i])) {
      error = std::string("header: ") + names[i] + " missing or not a number";
      return false;
    }
  }
  if (pos >= bytes.size() || !IsSpace(bytes[pos])) {
    error = "header: no whitespace after maxval";
    return false;
  }
  // Skips exactly one byte, since a texel may itself have the value of a space or newline. For "P6
  // 4 2 255" and a newline the raster starts at 11, and 4 × 2 × 3 = 24 bytes must follow.
  header.rasterStart = pos + 1;
  return true;
}

// PAM: "KEY value" lines up to ENDHDR.
bool ParsePamHeader(std::string_view bytes, Header& header, std::string& error) {
  // Ties a key to the Header member it fills. `seen` tells a missing line from one that gave 0;
  // when a key is repeated, the last value wins.
  struct Field {
    std::string_view key;
    int* value;
    bool seen = false;
  };
  Field fields[] = {
      {"WIDTH", &header.width}, {"HEIGHT", &header.height}, {"DEPTH", &header.depth}, {"MAXVAL", &header.maxval}};
  size_t pos = 3;  // past "P7\n"
  while (true) {
    const size_t end = bytes.find('\n', pos);
    if (end == std::string_view::npos) {
      error = "header: no ENDHDR line";
      return false;
    }
    std::string_view line = bytes.substr(pos, end - pos);
    pos = end + 1;
    while (!line.empty() && IsSpace(line.back())) line.remove_suffix(1);
    while (!line.empty() && IsSpace(line.front())) line.remove_prefix(1);
    if (line.empty() || line.front() == '#') continue;
    if (line == "ENDHDR") break;
    // Without a gap the search gives npos; capping it at the line's length leaves the value empty,
    // so a bare "WIDTH" is reported as not a number.
    const size_t gap = std::min(line.find_first_of(" \t"), line.size());
    const std::string_view key = line.substr(0, gap);
    std::string_view value = line.substr(gap);
    while (!value.empty() && IsSpace(value.front())) value.remove_prefix(1);
    if (key == "TUPLTYPE") continue;  // DEPTH alone decides how texels are read
    Field* field = nullptr;
    for (Field& f : fields)
      if (f.key == key) field = &f;
    if (!field) {
      error = "header: unknown line \"" + std::string(line) + "\"";
      return false;
    }
    if (!ParseInt(value, *field->value)) {
      error = "header: " + std::string(key) + " is not a number";
      return false;
    }
    field->seen = true;
  }
  for (const Field& f : fields) {
    if (!f.seen) {
      error = "header: no " + std::string(f.key) + " line";
      return false;
    }
  }
  // Checked before any texel is read, because ToTexel takes every depth other than 1, 2 and 3 as
  // four channels.
  if (header.depth < 1 || header.depth > 4) {
    error = "header: DEPTH " + std::to_string(header.depth) + " not supported (1 to 4)";
    return false;
  }
  // The raster begins right after the newline that ends the ENDHDR line.
  header.rasterStart = pos;
  return true;
}

Rgba8 ToTexel(const unsigned char* c, int depth) {
  switch (depth) {
    case 1:
      return {c[0], c[0], c[0], 255};
    case 2:
      return {c[0], c[0], c[0], c[1]};
    case 3:
      return {c[0], c[1], c[2], 255};
    default:
      return {c[0], c[1], c[2], c[3]};
  }
}

}  // namespace

std::optional<Texture2D> Decode(std::string_view bytes, std::string& error) {
  Header header;
  const std::string_view magic = bytes.substr(0, 2);
  bool parsed = false;
  // All three bytes must match, because the PAM parser starts reading at offset 3.
  if (bytes.starts_with("P7\n"))
    parsed = ParsePamHeader(bytes, header, error);
  else if ((magic == "P6" || magic == "P5") && bytes.size() > 2 && IsSpace(bytes[2]))
    parsed = ParseClassicHeader(bytes, magic == "P6" ? 3 : 1, header, error);
  else
    error = "not a PAM, PPM or PGM image (it must start with P7, P6 or P5)";
  if (!parsed) return std::nullopt;

  if (header.width < 1 || header.height < 1 || header.width > kMaxSide || header.height > kMaxSide) {
    error = "size " + std::to_string(header.width) + "x" + std::to_string(header.height) + " out of range (1 to " +
            std::to_string(kMaxSide) + ")";
    return std::nullopt;
  }
  if (header.maxval != 255) {
    error = "maxval " + std::to_string(header.maxval) + " not supported (only 255: 8 bits per channel)";
    return std::nullopt;
  }
  // The cast comes first so that the whole product is computed in size_t.
  const size_t expected = static_cast<size_t>(header.width) * header.height * header.depth;
  // Cannot wrap below zero: both parsers set rasterStart one past a byte they found, so it is at
  // most the size.
  const size_t found = bytes.size() - header.rasterStart;
  if (found != expected) {
    error = std::string(found < expected ? "truncated" : "trailing bytes") + ": " + std::to_string(expected) +
            " bytes of texels expected, " + std::to_string(found) + " found";
    return std::nullopt;
  }

  Texture2D image(header.width, header.height);
  const auto* raster = reinterpret_cast<const unsigned char*>(bytes.data() + header.rasterStart);
  for (int row = 0; row < header.height; ++row) {
    // With height 2, row 0 goes to y = 1 and row 1 to y = 0.
    const int y = header.height - 1 - row;  // the file starts with the top row
    for (int x = 0; x < header.width; ++x)
      image.SetPixel(x, y,
                     ToTexel(raster + (static_cast<size_t>(row) * header.width + x) * header.depth, header.depth));
  }
  return image;
}

// Walks y downwards to write the top row first, mirroring the flip in Decode. Opaque images get
// four channels too.
std::string EncodePam(const Texture2D& image) {
  std::string bytes = "P7\nWIDTH " + std::to_string(image.Width()) + "\nHEIGHT " + std::to_string(image.Height()) +
                      "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
  bytes.reserve(bytes.size() + image.Pixels().size() * 4);
  for (int y = image.Height() - 1; y >= 0; --y) {
    for (int x = 0; x < image.Width(); ++x) {
      const Rgba8 t = image.GetPixel(x, y);
      bytes.push_back(static_cast<char>(t.r));
      bytes.push_back(static_cast<char>(t.g));
      bytes.push_back(static_cast<char>(t.b));
      bytes.push_back(static_cast<char>(t.a));
    }
  }
  return bytes;
}

std::optional<Texture2D> Read(const std::filesystem::path& path, std::string& error) {
  std::string bytes, reason;
  switch (file_io::ReadWholeFile(path, bytes, reason)) {
    case file_io::ReadOutcome::kMissing:
      error = path.string() + ": no such file";
      return std::nullopt;
    case file_io::ReadOutcome::kFailed:
      error = path.string() + ": " + reason;
      return std::nullopt;
    case file_io::ReadOutcome::kRead:
      break;
  }
  // `reason` is reused here for the decoder's message, without the path.
  std::optional<Texture2D> image = Decode(bytes, reason);
  if (!image) error = path.string() + ": " + reason;
  return image;
}

bool Write(const std::filesystem::path& path, const Texture2D& image, std::string& error) {
  std::string reason;
  if (file_io::WriteFileAtomically(path, EncodePam(image), reason)) return true;
  error = path.string() + ": " + reason;
  return false;
}

}  // namespace engine::image_file
