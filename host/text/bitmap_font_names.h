// The names of a bitmap font in the compiled X11 format (PCF, often gzipped), read from its properties alone. FreeType
// reads every table of such a file to open it, and the system's folders hold hundreds of them, of which a document
// uses few or none: the catalog lists them by these names and opens a face only when it is asked for.
#pragma once

#include <optional>
#include <string>

namespace host {

struct BitmapFontNames {
  std::string family;  // Empty for a font that has none, which no one can ask for.
  std::string style;
};

// The family and style that FreeType gives the face; none when the file is not one that this reading understands,
// which FreeType then reads itself.
std::optional<BitmapFontNames> ReadBitmapFontNames(const std::string& path);

}  // namespace host
