// A long document as people send it to press: each page with about 400 words of running text, two placed images and
// six shapes, in black and greys; stories that thread through many pages; now and then a table, and now and then a
// problem for the check to find. The same numbers always give the same document.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

struct LongDocument {
  std::filesystem::path file;
  int32_t pages = 0;
  // Items that an edit may move, each on its own page.
  std::vector<uint32_t> shapes;
  std::vector<std::filesystem::path> linked_files;
};

// Writes the linked files, each `link_bytes` long, into "Links" beside the document; files that are there already
// are kept. A document that goes on from `first_page` of a longer work, such as a chapter of a book, has that page's
// text, pictures and problems: two documents whose pages overlap share the linked files of those pages.
LongDocument WriteLongDocument(const std::filesystem::path& file, int32_t pages, uintmax_t link_bytes,
                               int32_t first_page = 0);

// Other shapes of long work, each growing in one direction only, so that a cost that grows faster than that
// direction shows. Each writes the document alone: none of them links a file.

// One table of `rows` rows of three cells, threaded on through as many pages as it takes.
void WriteTableDocument(const std::filesystem::path& file, int32_t rows);

// `fonts` declared fonts that have no file here, each setting a line of text.
void WriteFontsDocument(const std::filesystem::path& file, int32_t fonts);

// `pages` spreads, each with one page and one shape on it.
void WriteShapePages(const std::filesystem::path& file, int32_t pages);

// One story of running text threaded through one frame on each of `pages` pages.
void WriteThreadedStory(const std::filesystem::path& file, int32_t pages);

// One spread whose page holds `items` small shapes.
void WriteCrowdedSpread(const std::filesystem::path& file, int32_t items);

}  // namespace bench
