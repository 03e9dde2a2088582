/*
 * Computes an MD5 digest in one call with the whole message in memory. It pads a copy of the text
 * to a multiple of 64 bytes, folds the blocks one after another into four 32-bit words, and writes
 * those words as 32 uppercase hexadecimal digits. The bytes are hashed as given, so the caller
 * decides the encoding.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pelmora::testing {

// MD5 as RFC 1321 writes it out, for tests that check a digest the product computed with a
// library (OpenSSL on Linux, BCrypt on Windows) against one it did not.
inline std::string Md5UpperHex(std::string_view text) {
  static constexpr std::array<std::uint32_t, 64> kSine = {
      0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613,
      0xfd469501, 0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193,
      0xa679438e, 0x49b40821, 0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d,
      0x02441453, 0xd8a1e681, 0xe7d3fbc8, 0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed,
      0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a, 0xfffa3942, 0x8771f681, 0x6d9d6122,
      0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70, 0x289b7ec6, 0xeaa127fa,
      0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665, 0xf4292244,
      0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
      0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb,
      0xeb86d391};
  static constexpr std::array<int, 16> kShifts = {7, 12, 17, 22, 5, 9,  14, 20,
                                                  4, 11, 16, 23, 6, 10, 15, 21};

  std::string message(text);
  const std::uint64_t bit_length = static_cast<std::uint64_t>(text.size()) * 8;
  // The 0x80 byte is always added, then zeros up to 8 bytes short of a full block, which the bit
  // length fills. "abc" takes 3 + 1 + 52 + 8 = 64 bytes, while a text of 56 bytes spills into a
  // second block.
  message += '\x80';
  while (message.size() % 64 != 56) message += '\0';
  for (int i = 0; i < 8; ++i) message += static_cast<char>((bit_length >> (8 * i)) & 0xFF);

  std::uint32_t state[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
  for (std::size_t block = 0; block < message.size(); block += 64) {
    std::uint32_t words[16];
    for (int i = 0; i < 16; ++i) {
      words[i] = 0;
      // Reads each word with its lowest byte first, whatever the machine's byte order: 61 62 63 80
      // becomes 0x80636261. The cast to unsigned char keeps bytes from 0x80 up from being
      // sign-extended.
      for (int b = 3; b >= 0; --b) {
        words[i] = (words[i] << 8) | static_cast<unsigned char>(message[block + 4 * i + b]);
      }
    }
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i) {
      std::uint32_t mixed;
      int word;
      if (i < 16) {
        mixed = (b & c) | (~b & d);
        word = i;
      } else if (i < 32) {
        mixed = (d & b) | (~d & c);
        // Takes the block's words in another order: step 16 uses word 1, step 17 word 6.
        word = (5 * i + 1) % 16;
      } else if (i < 48) {
        mixed = b ^ c ^ d;
        word = (3 * i + 5) % 16;
      } else {
        mixed = c ^ (b | ~d);
        word = (7 * i) % 16;
      }
      const std::uint32_t sum = a + mixed + kSine[i] + words[word];
      // Each group of 16 steps cycles through its own four shifts. Step 21 reads index 1 * 4 + 1 =
      // 5, a shift of 9.
      const int shift = kShifts[(i / 16) * 4 + i % 4];
      // The order matters: `sum` already holds the old `a`, and each variable is copied on before
      // it is overwritten, so `b` still has its old value when the rotated sum is added.
      a = d;
      d = c;
      c = b;
      b += (sum << shift) | (sum >> (32 - shift));
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
  }

  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (const std::uint32_t value : state) {
    for (int i = 0; i < 4; ++i) {
      // Lowest byte first again, so a word of 0x67452301 is written as "01234567".
      const unsigned byte = (value >> (8 * i)) & 0xFF;
      hex += kDigits[byte >> 4];
      hex += kDigits[byte & 0x0F];
    }
  }
  return hex;
}

}  // namespace pelmora::testing
