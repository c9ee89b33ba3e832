// The names of a face read from the few bytes of its file that hold them, for the formats whose files FreeType reads
// whole to open: compiled X11 bitmap fonts (PCF, often gzipped), which it decompresses and indexes, and Type 1 fonts,
// which it decrypts. The system's folders hold hundreds of them, of which a document uses few or none, so the catalog
// lists them by these names and opens a face only when it is asked for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace host {

// Each reading gives what FreeType would give for the file's one face.
struct ListedNames {
  std::string family;  // Empty for a font that has none, which no one can ask for.
  std::string style;
  uint16_t embedding_flags = 0;  // The font's licence, as FreeType's FT_Get_FSType_Flags.
};

// None when the file is not one that the reading understands; FreeType then reads it itself.
std::optional<ListedNames> ReadCompiledBitmapNames(const std::string& path);
std::optional<ListedNames> ReadType1Names(const std::string& path);

}  // namespace host
