/*
 * Turns a NavMeshLayout into a flat run of bytes and back, the same on every host byte order.
 * EncodeNavMesh and DecodeNavMesh go through the fields in the same sequence, with no tags between
 * them, so a change to one needs the same change in the other, in the size constants and in
 * kVersion. Decoding compares the total size with the counts before it allocates or reads any
 * record, which is what lets Reader go without bounds checks.
 */
#include "engine/nav/nav_mesh_format.hpp"

#include <array>
#include <cmath>
#include <cstring>

namespace engine {
namespace {

constexpr std::array<unsigned char, 4> kMagic = {'S', 'N', 'A', 'V'};
constexpr uint32_t kVersion = 1;
// 40 bytes of header, 28 per polygon and 20 per link: two polygons joined by two links take 40 +
// 56 + 40 = 136 bytes.
constexpr size_t kHeaderSize = 4 + 4 + 4 + 4 + 6 * 4;
constexpr size_t kPolygonSize = 5 * 4 + 2 * 4;
constexpr size_t kLinkSize = 4 + 4 * 4;

// Float bits as an unsigned number and back (the web build's standard library has no std::bit_cast).
uint32_t Bits(float value) {
  // Copies the bytes, since reading a float through a uint32_t pointer would break the aliasing
  // rules.
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}
float FromBits(uint32_t bits) {
  float value = 0.0f;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

class Writer {
 public:
  explicit Writer(size_t size) { bytes_.reserve(size); }
  void U32(uint32_t value) {
    // Lowest byte first: 0x01020304 is written as 04 03 02 01. The cast keeps just the low 8 bits
    // of the shifted value.
    for (int shift = 0; shift < 32; shift += 8) bytes_.push_back(static_cast<unsigned char>(value >> shift));
  }
  void F32(float value) { U32(Bits(value)); }
  std::vector<unsigned char>& Bytes() { return bytes_; }

 private:
  std::vector<unsigned char> bytes_;
};

// Reads from a span whose size was checked beforehand.
class Reader {
 public:
  explicit Reader(std::span<const unsigned char> bytes) : bytes_(bytes) {}
  // Moves `at_` on by four bytes, so fields must be read in the order they were written.
  uint32_t U32() {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(bytes_[at_++]) << (8 * i);
    return value;
  }
  float F32() { return FromBits(U32()); }

 private:
  std::span<const unsigned char> bytes_;
  size_t at_ = 0;
};

bool InRange(float value) {
  return std::isfinite(value) && std::abs(value) <= kMaxNavCoordinate;
}

}  // namespace

std::vector<unsigned char> EncodeNavMesh(const NavMeshLayout& layout) {
  // The exact final size, so none of the writes below has to grow the buffer.
  Writer out(kHeaderSize + layout.polygons.size() * kPolygonSize + layout.links.size() * kLinkSize);
  for (unsigned char c : kMagic) out.Bytes().push_back(c);
  out.U32(kVersion);
  out.U32(static_cast<uint32_t>(layout.polygons.size()));
  out.U32(static_cast<uint32_t>(layout.links.size()));
  for (int i = 0; i < 3; ++i) out.F32(layout.bounds_min[i]);
  for (int i = 0; i < 3; ++i) out.F32(layout.bounds_max[i]);
  for (const NavPolygon& p : layout.polygons) {
    for (float value : {p.min_x, p.min_z, p.max_x, p.max_z, p.y}) out.F32(value);
    out.U32(p.first_link);
    out.U32(p.link_count);
  }
  for (const NavLink& link : layout.links) {
    out.U32(link.neighbour);
    for (float value : {link.a.x, link.a.y, link.b.x, link.b.y}) out.F32(value);
  }
  // Bytes() returns a reference to the member, so without the move the whole buffer would be
  // copied.
  return std::move(out.Bytes());
}

std::string DecodeNavMesh(std::span<const unsigned char> bytes, NavMeshLayout& layout) {
  // The size test comes first, so that memcmp and the header reads below have their bytes.
  if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kMagic.data(), kMagic.size()) != 0) {
    return "not navigation data";
  }
  Reader in(bytes.subspan(kMagic.size()));
  if (in.U32() != kVersion) return "made by another version of the bake";
  // Held in 64 bits so that the size sum below can't wrap, even with both counts at their 32-bit
  // maximum.
  const uint64_t polygon_count = in.U32();
  const uint64_t link_count = in.U32();
  // Must come before the resizes: a header claiming four billion polygons is refused here instead
  // of allocating room for them.
  if (bytes.size() != kHeaderSize + polygon_count * kPolygonSize + link_count * kLinkSize) {
    return "its size does not match its polygon and link counts";
  }
  if (polygon_count == 0) return "it has no polygons";
  for (int i = 0; i < 3; ++i) layout.bounds_min[i] = in.F32();
  for (int i = 0; i < 3; ++i) layout.bounds_max[i] = in.F32();
  for (int i = 0; i < 3; ++i) {
    if (!InRange(layout.bounds_min[i]) || !InRange(layout.bounds_max[i]) ||
        layout.bounds_min[i] > layout.bounds_max[i]) {
      return "its bounds are not a box within range";
    }
  }
  // `layout` is filled while the checks go on, so after an error it may hold part of the data and
  // should not be used.
  layout.polygons.resize(polygon_count);
  for (size_t i = 0; i < polygon_count; ++i) {
    NavPolygon& p = layout.polygons[i];
    p.min_x = in.F32();
    p.min_z = in.F32();
    p.max_x = in.F32();
    p.max_z = in.F32();
    p.y = in.F32();
    p.first_link = in.U32();
    p.link_count = in.U32();
    // Tested before the comparisons, because NaN makes each of them false and would slip through.
    const bool numbers = InRange(p.min_x) && InRange(p.min_z) && InRange(p.max_x) && InRange(p.max_z) && InRange(p.y);
    if (!numbers || p.min_x > p.max_x || p.min_z > p.max_z) {
      return "polygon " + std::to_string(i) + " is not a rectangle within range";
    }
    if (p.min_x < layout.bounds_min.x || p.max_x > layout.bounds_max.x || p.min_z < layout.bounds_min.z ||
        p.max_z > layout.bounds_max.z || p.y < layout.bounds_min.y || p.y > layout.bounds_max.y) {
      return "polygon " + std::to_string(i) + " lies outside the bounds";
    }
    // Added in 64 bits: first_link 4294967295 with link_count 2 would wrap to 1 in 32 bits and
    // seem to fit.
    if (static_cast<uint64_t>(p.first_link) + p.link_count > link_count) {
      return "polygon " + std::to_string(i) + " names links past the last one";
    }
  }
  layout.links.resize(link_count);
  for (size_t i = 0; i < link_count; ++i) {
    NavLink& link = layout.links[i];
    link.neighbour = in.U32();
    link.a.x = in.F32();
    link.a.y = in.F32();
    link.b.x = in.F32();
    link.b.y = in.F32();
    // Queries index `polygons` by this number without a further check.
    if (link.neighbour >= polygon_count) return "link " + std::to_string(i) + " leads to no polygon";
    if (!InRange(link.a.x) || !InRange(link.a.y) || !InRange(link.b.x) || !InRange(link.b.y)) {
      return "link " + std::to_string(i) + " has a portal out of range";
    }
  }
  return {};
}

}  // namespace engine
