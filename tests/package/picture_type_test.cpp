#include <gtest/gtest.h>

#include <string>

#include "package/picture_downloader.h"
#include "sandbox/pictures.h"

namespace pelmora {
namespace {

Bytes Raw(std::initializer_list<unsigned char> bytes) {
  return Bytes(reinterpret_cast<const char*>(std::data(bytes)), bytes.size());
}

struct TypeCase {
  const char* label;
  Bytes data;
  std::string type;
};

TEST(DetectPictureTypeTest, FirstMatchingSignatureDecides) {
  const TypeCase cases[] = {
      {"jpg", Raw({0xFF, 0xD8, 0xFF, 0xE0}), "jpg"},
      {"jpg at its two bytes", Raw({0xFF, 0xD8}), "jpg"},
      {"tga 00000200", Raw({0x00, 0x00, 0x02, 0x00, 0x00}), "tga"},
      {"tga 00001000", Raw({0x00, 0x00, 0x10, 0x00, 0x00, 0x01}), "tga"},
      {"gif89a", Raw({'G', 'I', 'F', '8', '9', 'a', 0x01}), "gif"},
      {"gif87a", Raw({'G', 'I', 'F', '8', '7', 'a'}), "gif"},
      {"png", Raw({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}), "png"},
      {"bmp", Raw({'B', 'M', 0x36}), "bmp"},
      {"pcx", Raw({0x0A, 0x05, 0x01}), "pcx"},
      {"tiff big-endian", Raw({'M', 'M', 0x00, 0x2A}), "tiff"},
      {"tiff little-endian", Raw({'I', 'I', 0x2A, 0x00}), "tiff"},
      {"ico", Raw({0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x20, 0x20}), "ico"},
      {"ico, short form", Raw({0x00, 0x00, 0x10, 0x01, 0x00, 0x20, 0x20}), "ico"},
      {"cur", Raw({0x00, 0x00, 0x02, 0x00, 0x01, 0x00, 0x20, 0x20}), "cur"},
      {"iff", Raw({'F', 'O', 'R', 'M', 0x00}), "iff"},
      {"ani", Raw({'R', 'I', 'F', 'F', 0x10}), "ani"},
      {"unknown takes ten hex digits", Raw({0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x11}),
       "123456789A.JPG"},
      {"only ten bytes are read", Bytes("<html><head>404"), "3C68746D6C.JPG"},
      {"short data matches no longer signature", Raw({0x00, 0x00, 0x02}), "000002.JPG"},
      {"half a jpg signature", Raw({0xFF}), "FF.JPG"},
      {"cur cut short reads as nothing", Raw({0x00, 0x00, 0x02, 0x00, 0x01}), "0000020001.JPG"},
      {"empty", Bytes(), ".JPG"},
  };
  for (const TypeCase& c : cases) {
    EXPECT_EQ(DetectPictureType(c.data), c.type) << c.label;
  }
}

TEST(DetectPictureTypeTest, NamesTheSandboxPictures) {
  const struct {
    PictureKind kind;
    std::string type;
  } cases[] = {
      {PictureKind::kJpeg, "jpg"},   {PictureKind::kPng, "png"},
      {PictureKind::kGif89a, "gif"}, {PictureKind::kGif87a, "gif"},
      {PictureKind::kBmp, "bmp"},    {PictureKind::kTiff, "tiff"},
      {PictureKind::kIco, "ico"},    {PictureKind::kPlaceholder, "gif"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DetectPictureType(MakePicture(c.kind, 0x336699)), c.type) << c.type;
  }
}

TEST(IsFailedPictureTest, OnlyThePicturesAListingTakesPass) {
  const struct {
    const char* label;
    Bytes data;
    bool failed;
  } cases[] = {
      {"jpeg", MakePicture(PictureKind::kJpeg, 0), false},
      {"png", MakePicture(PictureKind::kPng, 0), false},
      {"gif89a", MakePicture(PictureKind::kGif89a, 0), false},
      {"gif87a", MakePicture(PictureKind::kGif87a, 0), false},
      {"bmp", MakePicture(PictureKind::kBmp, 0), false},
      {"webp", Bytes("RIFF\x1a\0\0\0WEBPVP8 \x0e\0\0\0", 20), false},
      {"tiff", MakePicture(PictureKind::kTiff, 0), true},
      {"ico", MakePicture(PictureKind::kIco, 0), true},
      {"no known format", MakePicture(PictureKind::kUnknown, 0), true},
      {"an HTML page without 404", Bytes("<!DOCTYPE html><html><body>登录</body></html>"), true},
      {"riff of another kind", Bytes("RIFF\x1a\0\0\0AVI LIST", 16), true},
      {"half a jpeg signature", Bytes("\xFF\xD8", 2), true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsFailedPicture(c.data), c.failed) << c.label;
  }
}

TEST(IsFailedPictureTest, EmptyPlaceholderAndNotFoundTextFail) {
  const Bytes placeholder = PlaceholderGif();
  const struct {
    const char* label;
    Bytes data;
    bool failed;
  } cases[] = {
      {"empty", Bytes(), true},
      {"the 1 x 1 placeholder", placeholder, true},
      {"placeholder with one more byte", placeholder + "x", false},
      {"placeholder less its last byte", placeholder.substr(0, 48), false},
      {"an error page", Bytes("<html><title>404 Not Found</title></html>"), true},
      {"404 before a zero byte", Bytes("GIF89a404\0rest", 14), true},
      {"404 only after a zero byte", Bytes("\x89PNG\r\n\x1a\n\0\0\0404", 12), false},
      {"a real jpeg", MakePicture(PictureKind::kJpeg, 0), false},
      {"a real png", MakePicture(PictureKind::kPng, 0x404040), false},
      {"40 and 4 apart", Bytes("GIF89a 40 4"), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsFailedPicture(c.data), c.failed) << c.label;
  }
}

}  // namespace
}  // namespace pelmora
