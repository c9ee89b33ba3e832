/*
 * Turns host text into UTF-8 bytes and hands them to a stream, one write per block. WriteLine goes
 * through WriteBlock, and WriteBlock through ToUtf8, which converts the whole text before the
 * stream sees a byte. When a conversion throws or a write has failed, AbandonWrite or
 * DiscardUnfinished ends the stream.
 */
#include "reports/report_lines.h"

#include <stdexcept>

#include "host/api/characters.h"
#include "host/api/session.h"

namespace reports {

std::string ToUtf8(const VXString& text) {
  const std::u16string& units = text.Utf16Units();
  std::string bytes;
  bytes.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    char32_t code = units[i];
    if (code >= 0xDC00 && code <= 0xDFFF) {
      throw std::runtime_error("unicode: utf16 low surrogate found without high surrogate");
    }
    if (code >= 0xD800 && code <= 0xDBFF) {
      if (i + 1 >= units.size() || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF) {
        throw std::runtime_error("unicode: utf16 high surrogate found without low surrogate");
      }
      // Joins the ten low bits of both halves: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      // The ++i consumes the second half, so a low surrogate that reaches the first check has no
      // partner.
      code = 0x10000 + ((code - 0xD800) << 10) + (units[++i] - 0xDC00);
    }
    if (code < 0x80) {
      bytes += static_cast<char>(code);
    } else if (code < 0x800) {
      bytes += static_cast<char>(0xC0 | (code >> 6));
      bytes += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      bytes += static_cast<char>(0xE0 | (code >> 12));
      bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      bytes += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      bytes += static_cast<char>(0xF0 | (code >> 18));
      bytes += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      bytes += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return bytes;
}

void AbandonWrite(IVXStream& stream) {
  // The mark has to come before Close, because it keeps the closed file from taking the name.
  stream.MarkFailed();
  stream.Close();
}

void DiscardUnfinished(IVXStream& stream, const TRFile& file) {
  AbandonWrite(stream);
  if (FileUtils::IsRegularFile(file)) MFileUtility(file).DeleteFile();
}

void WriteBlock(const VXString& block, IVXStream& stream) {
  const std::string bytes = ToUtf8(block);
  // A failed write stays on the stream, which the writer asks once it has closed it.
  stream.WriteBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
}

void WriteLine(const VXString& line, IVXStream& stream) {
  // Append changes the string it is called on, so the caller's line is copied first.
  VXString copy = line;
  WriteBlock(copy.Append("\r\n"), stream);
}

void LocaliseDecimalSeparator(VXString& text) {
  const auto style = QuerySession<INumberStyle>();
  if (!style) return;
  const int32_t point = text.Find('.');
  if (point < 0) return;
  VXString before = text;
  before.EraseAt(point, before.WCharLength() - point);
  if (!before.GetAsDouble()) return;
  text.EraseAt(point, 1);
  text.InsertAt(point, style->DecimalSeparator());
}

}  // namespace reports
