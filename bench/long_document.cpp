/*
 * Generates the JSON documents that the measurements run on. The mixed long document grows story
 * by story: a story adds one spread per page, and the spreads refer to linked files written into a
 * Links folder beside the document. The other documents each grow in one direction and are built
 * from a few shared helpers that end in WriteJson. UIDs start at 100 in each document and are
 * unique only within it. Random numbers come from fixed seeds, so the same arguments give the same
 * document again.
 */
#include "long_document.h"

#include <array>
#include <cctype>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <stdexcept>

namespace bench {
namespace {

using nlohmann::json;

constexpr double kPageWidth = 612;
constexpr double kPageHeight = 792;
constexpr int32_t kWordsPerPage = 400;
constexpr double kTextSize = 9.5;
constexpr int32_t kShapesPerPage = 6;
constexpr int32_t kImagesPerPage = 2;
// How often, in pages, a table or a planted problem turns up.
constexpr int32_t kTableEvery = 9;
// A page is hit when its remainder is one less than the interval, so the first hits fall on pages
// 96, 60, 112 and 52, counted from 0. From page 0, 100 pages hold one lost link, one
// low-resolution image, one colour image and no missing font; 1,000 pages hold 10, 16, 18 and 8.
constexpr int32_t kMissingLinkEvery = 97;
constexpr int32_t kLowResolutionEvery = 61;
constexpr int32_t kMissingFontEvery = 113;
constexpr int32_t kColourImageEvery = 53;
constexpr uint32_t kSeed = 20261229;

constexpr std::array kWords = {
    "the",     "harbour", "of",       "and",      "boats",  "to",      "a",        "market", "in",     "quay",
    "with",    "evening", "light",    "over",     "water",  "town",    "old",      "stone",  "fish",   "for",
    "morning", "tide",    "sails",    "from",     "coast",  "people",  "gather",   "along",  "street", "windows",
    "gallery", "painter", "ropewalk", "festival", "music",  "lantern", "bridge",   "shore",  "gulls",  "north",
    "wind",    "summer",  "winter",   "is",       "was",    "their",   "long",     "narrow", "houses", "harbourmaster",
    "season",  "weather", "nets",     "ferry",    "island", "village", "boatyard", "chapel", "square", "lighthouse"};

class Writer {
 public:
  // The first page also shifts the seed, so chapters that start on different pages get different
  // text, while picture names depend on the page number alone.
  Writer(const std::filesystem::path& file, int32_t pages, uintmax_t link_bytes, int32_t first_page)
      : folder_(file.parent_path()),
        pages_(pages),
        first_page_(first_page),
        link_bytes_(link_bytes),
        random_(kSeed + static_cast<uint32_t>(first_page)) {
    result_.file = file;
    result_.pages = pages;
  }

  LongDocument Write() {
    std::filesystem::create_directories(folder_ / "Links");
    json spreads = json::array();
    json stories = json::array();
    for (int32_t first = first_page_; first < first_page_ + pages_;) {
      // The last story takes what is left and may be shorter than four pages: for 10 pages, draws
      // of 7 and 12 give stories of 7 and 3.
      const int32_t length = std::min(first_page_ + pages_ - first, StoryPages());
      AddStory(first, length, spreads, stories);
      first += length;
    }
    json document = {
        {"setup", {{"pageWidth", kPageWidth}, {"pageHeight", kPageHeight}}},
        {"swatches",
         {{{"name", "Slate"}, {"space", "cmyk"}, {"components", {0, 0, 0, 70}}},
          {{"name", "Mist"}, {"space", "cmyk"}, {"components", {0, 0, 0, 15}}}}},
        {"stories", std::move(stories)},
        {"spreads", std::move(spreads)},
    };
    std::ofstream out(result_.file);
    out << document.dump();
    // A failed open leaves the stream failed, so this one test covers opening, writing and
    // flushing.
    if (!out.flush()) throw std::runtime_error("Cannot write " + result_.file.string() + ".");
    return std::move(result_);
  }

 private:
  uint32_t NewUID() { return next_uid_++; }
  int32_t StoryPages() { return std::uniform_int_distribution<int32_t>(4, 16)(random_); }
  const char* Word() { return kWords[std::uniform_int_distribution<size_t>(0, kWords.size() - 1)(random_)]; }

  // A paragraph of 40 to 120 words, the first capitalised, closed by a full stop.
  std::string Paragraph(int32_t& words_left) {
    // The last paragraph of a page is cut to the words that remain, so it can have fewer than 40.
    // The caller must pass at least 1, since one word is written whatever the count.
    const int32_t count = std::min(words_left, std::uniform_int_distribution<int32_t>(40, 120)(random_));
    words_left -= count;
    std::string text = Word();
    text.front() = static_cast<char>(std::toupper(text.front()));
    for (int32_t i = 1; i < count; ++i) text.append(" ").append(Word());
    return text + ".\r";
  }

  // The text is one string for the whole story, with no break at pages; each frame only adds a
  // page's worth of words. Table indices and run lengths are counted on the text so far, so the
  // order of counting and appending matters.
  void AddStory(int32_t first_page, int32_t pages, json& spreads, json& stories) {
    json story = {{"uid", NewUID()}, {"frames", json::array()}};
    std::string text;
    json runs = json::array();
    json tables = json::array();
    int32_t plain_from = 0;
    for (int32_t page = first_page; page < first_page + pages; ++page) {
      const uint32_t frame = NewUID();
      story["frames"].push_back(frame);
      spreads.push_back(Spread(page, frame));
      int32_t words = kWordsPerPage;
      if (page % kTableEvery == kTableEvery - 1) {
        words -= 60;  // The table takes their room.
        // Counted before the anchor is appended, so the index is the place where the anchor then
        // stands.
        tables.push_back(Table(Characters(text)));
        text += "\xEF\xBF\xBC\r";
      }
      if (page % kMissingFontEvery == kMissingFontEvery - 1) {
        const std::string quote = "Set in a face that this machine does not have.\r";
        // Closes the plain text since the last quotation. A story that opens with the quotation
        // has none, and an empty run is left out.
        if (Characters(text) > plain_from) {
          runs.push_back({{"length", Characters(text) - plain_from}, {"size", kTextSize}});
        }
        runs.push_back({{"length", Characters(quote)},
                        {"font", "Garamond Premier"},
                        {"fontStyle", "Italic"},
                        {"size", kTextSize}});
        text += quote;
        plain_from = Characters(text);
        words -= 9;
      }
      while (words > 0) text += Paragraph(words);
    }
    runs.push_back({{"length", 1}, {"size", kTextSize}});
    story["text"] = text;
    story["runs"] = std::move(runs);
    if (!tables.empty()) story["tables"] = std::move(tables);
    stories.push_back(std::move(story));
  }

  // Counts in characters, as story indices do; the text is ASCII but for the table's anchor.
  static int32_t Characters(const std::string& text) {
    // UTF-8 continuation bytes have 10 as their top two bits and are skipped: the anchor's EF BF
    // BC counts as 1, so the anchor and its paragraph end add 2 characters in 4 bytes.
    int32_t count = 0;
    for (const char byte : text) count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    return count;
  }

  json Table(int32_t at) {
    json cells = json::array();
    constexpr int32_t kRows = 4;
    constexpr int32_t kColumns = 3;
    for (int32_t row = 0; row < kRows; ++row) {
      for (int32_t column = 0; column < kColumns; ++column) {
        cells.push_back({{"uid", NewUID()}, {"row", row}, {"column", column}, {"text", Word()}});
      }
    }
    return {{"uid", NewUID()}, {"at", at}, {"rows", kRows}, {"columns", kColumns}, {"cells", std::move(cells)}};
  }

  json Spread(int32_t page, uint32_t text_frame) {
    json items = json::array();
    items.push_back(
        {{"kind", "textFrame"}, {"uid", text_frame}, {"bounds", {48, -360, 564, 30}}, {"columns", 2}, {"gutter", 12}});
    for (int32_t i = 0; i < kImagesPerPage; ++i) items.push_back(Image(page, i));
    for (int32_t i = 0; i < kShapesPerPage; ++i) items.push_back(Shape(i));
    // Records the last shape of the page, so the list has one entry per page in page order. This
    // relies on shapes being added last, and must come before `items` is moved from.
    result_.shapes.push_back(items.back()["uid"]);
    return {{"uid", NewUID()}, {"pages", {json::object()}}, {"items", std::move(items)}};
  }

  json Image(int32_t page, int32_t index) {
    const double left = index == 0 ? 48 : 316;
    const json bounds = {left, 50, left + 248, 230};
    // Page 8 gives 17 and 18 in whichever chapter contains it, so chapters that overlap there link
    // the same files.
    const int32_t number = page * kImagesPerPage + index + 1;
    char name[32];
    std::snprintf(name, sizeof name, "photo-%05d.tif", number);
    json link = {{"path", std::string("Links/") + name}, {"format", "TIFF"}, {"size", link_bytes_}};
    // A lost link names a file that is neither written nor listed among the linked files; on page
    // 96 it is lost-photo-00194.tif.
    if (index == 1 && page % kMissingLinkEvery == kMissingLinkEvery - 1) {
      link["path"] = std::string("Links/lost-") + name;
    } else {
      WriteLinkedFile(folder_ / "Links" / name, number);
    }
    // The linked files hold random bytes, so resolution and colour space are stated in the
    // document itself. Low resolution goes to the first image only, so it never coincides with a
    // lost link or a colour image.
    const int32_t ppi = index == 0 && page % kLowResolutionEvery == kLowResolutionEvery - 1 ? 96 : 300;
    const bool in_colour = index == 1 && page % kColourImageEvery == kColourImageEvery - 1;
    const uint32_t frame = NewUID();
    return {{"kind", "graphicFrame"},
            {"uid", frame},
            {"bounds", bounds},
            {"items",
             {{{"kind", "image"},
               {"uid", NewUID()},
               {"bounds", bounds},
               {"link", std::move(link)},
               {"facts", {{"colorSpace", in_colour ? "cmyk" : "gray"}, {"ppi", {ppi, ppi}}}}}}}};
  }

  // Fill alternates by 2 and form by 3, so the six shapes show each pairing once. The last spans
  // 48 + 5 * 86 = 478 to 550, within the text frame's right edge of 564.
  json Shape(int32_t index) {
    const double left = 48 + index * 86;
    json shape = {{"kind", "graphicFrame"},
                  {"uid", NewUID()},
                  {"bounds", {left, 250, left + 72, 330}},
                  {"fill", index % 2 == 0 ? "Mist" : "Slate"},
                  {"stroke", "Black"},
                  {"strokeWeight", 1}};
    switch (index % 3) {
      case 1: shape["shape"] = "oval"; break;
      case 2:
        shape["shape"] = "polygon";
        shape["points"] = {{left, 330}, {left + 36, 250}, {left + 72, 330}};
        break;
      default: break;
    }
    return shape;
  }

  // Random bytes, different in each file, so that no file system takes a shortcut.
  void WriteLinkedFile(const std::filesystem::path& file, int32_t number) {
    result_.linked_files.push_back(file);
    // For a missing file, file_size answers the largest value of its type, which does not match,
    // so the file is written. Size alone decides whether an existing file is kept; its bytes
    // follow from its number and size, so rewriting would repeat them.
    if (std::error_code ignored; std::filesystem::file_size(file, ignored) == link_bytes_) return;
    if (block_.empty()) {
      std::mt19937_64 bytes(7);
      block_.resize(link_bytes_);
      for (char& byte : block_) byte = static_cast<char>(bytes());
    }
    // Only these first bytes differ from file to file; the link size must be large enough to hold
    // them.
    std::memcpy(block_.data(), &number, sizeof number);
    std::ofstream out(file, std::ios::binary);
    out.write(block_.data(), static_cast<std::streamsize>(block_.size()));
    if (!out.flush()) throw std::runtime_error("Cannot write " + file.string() + ".");
  }

  std::filesystem::path folder_;
  int32_t pages_;
  int32_t first_page_;
  uintmax_t link_bytes_;
  LongDocument result_;
  std::mt19937 random_;
  uint32_t next_uid_ = 100;
  std::string block_;
};

void WriteJson(const std::filesystem::path& file, const json& document) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file);
  out << document.dump();
  if (!out.flush()) throw std::runtime_error("Cannot write " + file.string() + ".");
}

json TextFrame(uint32_t uid) {
  return {{"kind", "textFrame"}, {"uid", uid}, {"bounds", {48, -360, 564, 30}}, {"columns", 2}, {"gutter", 12}};
}

json OnePageSpread(uint32_t uid, json items) {
  return {{"uid", uid}, {"pages", {json::object()}}, {"items", std::move(items)}};
}

json SmallShape(uint32_t uid, double left, double top) {
  constexpr double kSide = 4;
  return {{"kind", "graphicFrame"}, {"uid", uid},        {"bounds", {left, top, left + kSide, top + kSide}},
          {"fill", "Mist"},         {"stroke", "Black"}, {"strokeWeight", 1}};
}

// A story threaded through a new text frame on each of `pages` new spreads.
json ThreadedStory(uint32_t& next_uid, int32_t pages, std::string text, json& spreads) {
  // The caller's counter carries on: from 100, the story gets 100, the first frame 101 and its
  // spread 102.
  json story = {{"uid", next_uid++}, {"frames", json::array()}, {"text", std::move(text)}};
  for (int32_t page = 0; page < pages; ++page) {
    const uint32_t frame = next_uid++;
    story["frames"].push_back(frame);
    spreads.push_back(OnePageSpread(next_uid++, {TextFrame(frame)}));
  }
  return story;
}

// SmallShape fills with Mist, so a document that uses it must declare these swatches.
const json kSwatches = {{{"name", "Mist"}, {"space", "cmyk"}, {"components", {0, 0, 0, 15}}}};

}  // namespace

void WriteTableDocument(const std::filesystem::path& file, int32_t rows) {
  constexpr int32_t kColumns = 3;
  constexpr int32_t kRowsPerPage = 40;
  uint32_t next_uid = 100;
  json cells = json::array();
  for (int32_t row = 0; row < rows; ++row) {
    for (int32_t column = 0; column < kColumns; ++column) {
      cells.push_back({{"uid", next_uid++},
                       {"row", row},
                       {"column", column},
                       {"text", kWords[static_cast<size_t>(row * kColumns + column) % kWords.size()]}});
    }
  }
  const std::string before = "Tide tables for the season.\r";
  // The opening line is ASCII, so its 28 bytes are also 28 characters, the index of the anchor
  // appended right after it.
  const json table = {
      {"uid", next_uid++}, {"at", before.size()}, {"rows", rows}, {"columns", kColumns}, {"cells", std::move(cells)}};
  json spreads = json::array();
  json story = ThreadedStory(next_uid, rows / kRowsPerPage + 1, before + "\xEF\xBF\xBC\r", spreads);
  story["tables"] = {table};
  WriteJson(file, {{"stories", {std::move(story)}}, {"spreads", std::move(spreads)}});
}

// Each font gets one line and a run of the same length: the line for Harbour Face 00007 has 27
// characters with its paragraph end. Bytes can stand for characters because the text is ASCII.
void WriteFontsDocument(const std::filesystem::path& file, int32_t fonts) {
  constexpr int32_t kFontsPerPage = 40;
  json declared = json::array();
  json runs = json::array();
  std::string text;
  for (int32_t font = 0; font < fonts; ++font) {
    char family[32];
    std::snprintf(family, sizeof family, "Harbour Face %05d", font);
    declared.push_back({{"family", family}, {"style", "Regular"}});
    const std::string line = std::string("Set in ") + family + ".\r";
    text += line;
    runs.push_back({{"length", line.size()}, {"font", family}, {"fontStyle", "Regular"}});
  }
  runs.push_back({{"length", 1}});
  uint32_t next_uid = 100;
  json spreads = json::array();
  json story = ThreadedStory(next_uid, fonts / kFontsPerPage + 1, std::move(text), spreads);
  story["runs"] = std::move(runs);
  WriteJson(file, {{"fonts", std::move(declared)}, {"stories", {std::move(story)}}, {"spreads", std::move(spreads)}});
}

void WriteShapePages(const std::filesystem::path& file, int32_t pages) {
  uint32_t next_uid = 100;
  json spreads = json::array();
  for (int32_t page = 0; page < pages; ++page) {
    // Taken in a statement of its own, because C++ does not fix the order in which a call's
    // arguments are evaluated; two increments in the call below could swap the numbers of shape
    // and spread.
    const uint32_t shape = next_uid++;
    spreads.push_back(OnePageSpread(next_uid++, {SmallShape(shape, 100, 100)}));
  }
  WriteJson(file, {{"swatches", kSwatches}, {"spreads", std::move(spreads)}});
}

void WriteThreadedStory(const std::filesystem::path& file, int32_t pages) {
  // With the same seed at each size, a shorter story is the beginning of a longer one.
  std::mt19937 random(kSeed);
  std::string text;
  for (int32_t page = 0; page < pages; ++page) {
    for (int32_t word = 0; word < kWordsPerPage; ++word) {
      text.append(kWords[std::uniform_int_distribution<size_t>(0, kWords.size() - 1)(random)]);
      // Closes a paragraph after words 80, 160, 240, 320 and 400 of each page, so the text ends
      // with a closed paragraph.
      text.append(word % 80 == 79 ? ".\r" : " ");
    }
  }
  uint32_t next_uid = 100;
  json spreads = json::array();
  json story = ThreadedStory(next_uid, pages, std::move(text), spreads);
  WriteJson(file, {{"stories", {std::move(story)}}, {"spreads", std::move(spreads)}});
}

void WriteCrowdedSpread(const std::filesystem::path& file, int32_t items) {
  constexpr int32_t kPerRow = 100;
  constexpr double kPitch = 5;
  json shapes = json::array();
  for (int32_t item = 0; item < items; ++item) {
    // Squares of side 4 at a pitch of 5 leave gaps of 1. Item 250 lands in column 50 of row 2, at
    // 260 and 20. Rows wrap after 150, so items from 15,000 on would lie over the first ones.
    shapes.push_back(SmallShape(static_cast<uint32_t>(100 + item), 10 + (item % kPerRow) * kPitch,
                                10 + (item / kPerRow) % 150 * kPitch));
  }
  WriteJson(file, {{"swatches", kSwatches},
                   {"spreads", {OnePageSpread(static_cast<uint32_t>(100 + items), std::move(shapes))}}});
}

LongDocument WriteLongDocument(const std::filesystem::path& file, int32_t pages, uintmax_t link_bytes,
                               int32_t first_page) {
  // A new Writer for each call starts the UIDs and random numbers afresh, so earlier calls do not
  // affect the document.
  return Writer(file, pages, link_bytes, first_page).Write();
}

}  // namespace bench
