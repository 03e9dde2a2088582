#pragma once

#include <cstdint>
#include <string_view>

#include "base/bytes.h"

namespace pelmora {

// The picture kinds the sandbox serves: one per signature the picture namer recognises that a
// listing is likely to hold, bytes that match no signature, the 1 x 1 placeholder the picture
// space answers for a missing picture, an HTML error page (404), and an HTML page answered with
// 200 and no "404" in it, as a login or an anti-robot check answers in a picture's place.
enum class PictureKind {
  kJpeg,
  kPng,
  kGif89a,
  kGif87a,
  kBmp,
  kTiff,
  kIco,
  kUnknown,
  kPlaceholder,
  kMissing,
  kWebPage
};

// The kind named by an address segment ("jpeg", "png", "gif89a", ...); false if none.
bool PictureKindFromName(std::string_view name, PictureKind& kind);
std::string_view PictureKindName(PictureKind kind);

// A small solid-colour picture drawn from code; `colour` picks the colour (0xRRGGBB).
Bytes MakePicture(PictureKind kind, std::uint32_t colour);

// The 49-byte GIF89a of 1 x 1 pixel served in place of missing pictures.
Bytes PlaceholderGif();

}  // namespace pelmora
