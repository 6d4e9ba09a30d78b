#pragma once
// Pictures for the preflight check: what a browser control shows, PNG files, and the
// contact sheet that lays every page's picture out with its title.

#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace pav::platform::qt {

// The page of a control of this backend as it is painted, at its own size; none when the
// control is not one of ours or cannot be grabbed.
std::optional<Bitmap> PictureOfControl(BrowserControl& control);

// PNG files of 24-bit bitmaps. LoadPng converts whatever it reads to packed RGB.
bool SavePng(const Bitmap& picture, const std::string& path);
std::optional<Bitmap> LoadPng(const std::string& path);

struct SheetTile {
  std::optional<Bitmap> picture;  // none: a grey tile ("not loaded")
  std::string title;              // first line bold, the rest beneath it
  bool bad = false;               // a red frame
  bool changed = false;           // an orange frame (when not bad)
};

// Tiles in rows of up to four, each picture scaled to one width; false when the file
// cannot be written.
bool WriteContactSheet(const std::vector<SheetTile>& tiles, const std::string& heading,
                       const std::string& path);

}  // namespace pav::platform::qt
