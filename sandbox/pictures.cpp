#include "sandbox/pictures.h"

#include <array>
#include <string>

namespace pelmora {
namespace {

constexpr int kSide = 32;

struct Rgb {
  unsigned char r, g, b;
};

Rgb ColourOf(std::uint32_t colour) {
  return {static_cast<unsigned char>(colour >> 16), static_cast<unsigned char>(colour >> 8),
          static_cast<unsigned char>(colour)};
}

void PutLe16(Bytes& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void PutLe32(Bytes& out, std::uint32_t v) {
  PutLe16(out, v & 0xFFFF);
  PutLe16(out, v >> 16);
}
void PutBe16(Bytes& out, std::uint32_t v) {
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
  out.push_back(static_cast<char>(v & 0xFF));
}
void PutBe32(Bytes& out, std::uint32_t v) {
  PutBe16(out, v >> 16);
  PutBe16(out, v & 0xFFFF);
}

std::uint32_t Crc32(std::string_view data) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : data) {
    crc ^= byte;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return crc ^ 0xFFFFFFFFu;
}

// Baseline grey JPEG: one Huffman code of one bit for "DC difference 0" and one for "end of
// block", so every 8 x 8 block is the two bits 00.
Bytes Jpeg() {
  Bytes out("\xFF\xD8", 2);
  out += std::string("\xFF\xDB\x00\x43\x00", 5) + std::string(64, '\x01');
  out += std::string("\xFF\xC0\x00\x0B\x08", 5);
  PutBe16(out, kSide);
  PutBe16(out, kSide);
  out += std::string("\x01\x01\x11\x00", 4);
  const std::string one_code_table = std::string("\x01", 1) + std::string(15, '\0') + '\0';
  out += std::string("\xFF\xC4\x00\x14\x00", 5) + one_code_table;
  out += std::string("\xFF\xC4\x00\x14\x10", 5) + one_code_table;
  out += std::string("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00", 10);
  constexpr int kBlocks = (kSide / 8) * (kSide / 8);
  out += std::string(kBlocks * 2 / 8, '\0');  // 2 bits per block, whole bytes at this size
  out += std::string("\xFF\xD9", 2);
  return out;
}

void PngChunk(Bytes& out, std::string_view type, std::string_view data) {
  PutBe32(out, static_cast<std::uint32_t>(data.size()));
  const std::string body = std::string(type) + std::string(data);
  out += body;
  PutBe32(out, Crc32(body));
}

// RGB PNG whose image data is one stored (uncompressed) deflate block.
Bytes Png(Rgb rgb) {
  Bytes raw;
  for (int y = 0; y < kSide; ++y) {
    raw.push_back('\0');
    for (int x = 0; x < kSide; ++x) {
      raw.push_back(static_cast<char>(rgb.r));
      raw.push_back(static_cast<char>(rgb.g));
      raw.push_back(static_cast<char>(rgb.b));
    }
  }
  Bytes zlib("\x78\x01\x01", 3);
  PutLe16(zlib, static_cast<std::uint32_t>(raw.size()));
  PutLe16(zlib, static_cast<std::uint32_t>(~raw.size() & 0xFFFF));
  zlib += raw;
  std::uint32_t a = 1, b = 0;
  for (unsigned char byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  PutBe32(zlib, (b << 16) | a);
  Bytes header;
  PutBe32(header, kSide);
  PutBe32(header, kSide);
  header += std::string("\x08\x02\x00\x00\x00", 5);
  Bytes out("\x89PNG\r\n\x1A\n", 8);
  PngChunk(out, "IHDR", header);
  PngChunk(out, "IDAT", zlib);
  PngChunk(out, "IEND", "");
  return out;
}

// GIF with a four-colour table; the LZW stream sends a clear code after every two pixels so the
// code width never grows past three bits.
Bytes Gif(Rgb rgb, bool version_89a) {
  Bytes out = version_89a ? Bytes("GIF89a") : Bytes("GIF87a");
  PutLe16(out, kSide);
  PutLe16(out, kSide);
  out += std::string("\x81\x00\x00", 3);
  out.push_back(static_cast<char>(rgb.r));
  out.push_back(static_cast<char>(rgb.g));
  out.push_back(static_cast<char>(rgb.b));
  out += std::string(9, '\xFF');
  out += ",";
  PutLe16(out, 0);
  PutLe16(out, 0);
  PutLe16(out, kSide);
  PutLe16(out, kSide);
  out += std::string("\x00\x02", 2);
  Bytes stream;
  std::uint32_t bits = 0;
  int bit_count = 0;
  auto emit = [&](std::uint32_t code) {
    bits |= code << bit_count;
    bit_count += 3;
    while (bit_count >= 8) {
      stream.push_back(static_cast<char>(bits & 0xFF));
      bits >>= 8;
      bit_count -= 8;
    }
  };
  constexpr std::uint32_t kClear = 4, kEnd = 5;
  for (int pixel = 0; pixel < kSide * kSide; ++pixel) {
    if (pixel % 2 == 0) emit(kClear);
    emit(0);
  }
  emit(kEnd);
  if (bit_count > 0) stream.push_back(static_cast<char>(bits & 0xFF));
  for (std::size_t at = 0; at < stream.size(); at += 255) {
    const std::string block = stream.substr(at, 255);
    out.push_back(static_cast<char>(block.size()));
    out += block;
  }
  out.push_back('\0');
  out += ";";
  return out;
}

Bytes Bmp(Rgb rgb) {
  constexpr std::uint32_t kRow = kSide * 3;  // already a multiple of four
  constexpr std::uint32_t kPixels = kRow * kSide;
  Bytes out("BM");
  PutLe32(out, 54 + kPixels);
  PutLe32(out, 0);
  PutLe32(out, 54);
  PutLe32(out, 40);
  PutLe32(out, kSide);
  PutLe32(out, kSide);
  PutLe16(out, 1);
  PutLe16(out, 24);
  PutLe32(out, 0);
  PutLe32(out, kPixels);
  PutLe32(out, 2835);
  PutLe32(out, 2835);
  PutLe32(out, 0);
  PutLe32(out, 0);
  for (std::uint32_t i = 0; i < kSide * kSide; ++i) {
    out.push_back(static_cast<char>(rgb.b));
    out.push_back(static_cast<char>(rgb.g));
    out.push_back(static_cast<char>(rgb.r));
  }
  return out;
}

// Little-endian baseline TIFF: one uncompressed RGB strip.
Bytes Tiff(Rgb rgb) {
  constexpr std::uint32_t kEntries = 9;
  constexpr std::uint32_t kIfdSize = 2 + kEntries * 12 + 4;
  constexpr std::uint32_t kBitsOffset = 8 + kIfdSize;
  constexpr std::uint32_t kPixelsOffset = kBitsOffset + 6;
  constexpr std::uint32_t kPixels = kSide * kSide * 3;
  Bytes out("II*\0", 4);
  PutLe32(out, 8);
  PutLe16(out, kEntries);
  auto entry = [&](std::uint32_t tag, std::uint32_t type, std::uint32_t count,
                   std::uint32_t value) {
    PutLe16(out, tag);
    PutLe16(out, type);
    PutLe32(out, count);
    if (type == 3 && count == 1) {
      PutLe16(out, value);
      PutLe16(out, 0);
    } else {
      PutLe32(out, value);
    }
  };
  entry(256, 3, 1, kSide);
  entry(257, 3, 1, kSide);
  entry(258, 3, 3, kBitsOffset);
  entry(259, 3, 1, 1);
  entry(262, 3, 1, 2);
  entry(273, 4, 1, kPixelsOffset);
  entry(277, 3, 1, 3);
  entry(278, 3, 1, kSide);
  entry(279, 4, 1, kPixels);
  PutLe32(out, 0);
  PutLe16(out, 8);
  PutLe16(out, 8);
  PutLe16(out, 8);
  for (std::uint32_t i = 0; i < kSide * kSide; ++i) {
    out.push_back(static_cast<char>(rgb.r));
    out.push_back(static_cast<char>(rgb.g));
    out.push_back(static_cast<char>(rgb.b));
  }
  return out;
}

// A 32 x 32 icon holding a PNG image.
Bytes Ico(Rgb rgb) {
  const Bytes png = Png(rgb);
  Bytes out("\0\0\1\0\1\0", 6);
  out += std::string("\x20\x20\x00\x00", 4);
  PutLe16(out, 1);
  PutLe16(out, 32);
  PutLe32(out, static_cast<std::uint32_t>(png.size()));
  PutLe32(out, 22);
  return out + png;
}

constexpr std::array<std::string_view, 11> kKindNames = {
    "jpeg", "png",     "gif89a",      "gif87a",  "bmp", "tiff",
    "ico",  "unknown", "placeholder", "missing", "page"};

}  // namespace

bool PictureKindFromName(std::string_view name, PictureKind& kind) {
  for (std::size_t i = 0; i < kKindNames.size(); ++i) {
    if (kKindNames[i] == name) {
      kind = static_cast<PictureKind>(i);
      return true;
    }
  }
  return false;
}

std::string_view PictureKindName(PictureKind kind) {
  return kKindNames[static_cast<std::size_t>(kind)];
}

Bytes PlaceholderGif() {
  static const std::array<unsigned char, 49> kBytes = {
      0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x91, 0x00, 0x00,
      0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x21,
      0xf9, 0x04, 0x01, 0x00, 0x00, 0x02, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x01,
      0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x54, 0x01, 0x00, 0x3b};
  return Bytes(reinterpret_cast<const char*>(kBytes.data()), kBytes.size());
}

Bytes MakePicture(PictureKind kind, std::uint32_t colour) {
  const Rgb rgb = ColourOf(colour);
  switch (kind) {
    case PictureKind::kJpeg:
      return Jpeg();
    case PictureKind::kPng:
      return Png(rgb);
    case PictureKind::kGif89a:
      return Gif(rgb, true);
    case PictureKind::kGif87a:
      return Gif(rgb, false);
    case PictureKind::kBmp:
      return Bmp(rgb);
    case PictureKind::kTiff:
      return Tiff(rgb);
    case PictureKind::kIco:
      return Ico(rgb);
    case PictureKind::kUnknown: {
      // A format of no recognised signature (a "WEBP"-less RIFF would read as "ani").
      Bytes out("\x12\x34PELMORA-RAW", 13);
      for (int i = 0; i < 64; ++i) out.push_back(static_cast<char>((colour >> (i % 24)) + i));
      return out;
    }
    case PictureKind::kPlaceholder:
      return PlaceholderGif();
    case PictureKind::kWebPage:
      return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>安全验证</title></head>"
             "<body><p>请登录后继续访问</p></body></html>";
    case PictureKind::kMissing:
      break;
  }
  return "<html><head><title>404 Not Found</title></head><body><h1>404 Not "
         "Found</h1></body></html>";
}

}  // namespace pelmora
