// The line output that both reports share: text to UTF-8 with CR LF, one stream write per hand-over.
#pragma once

#include "host/api/files.h"
#include "host/api/stream.h"
#include "host/api/vx_string.h"

namespace reports {

// Throws std::runtime_error for an unpaired surrogate; nothing of that text is written then.
std::string ToUtf8(const VXString& text);

// Closes the stream of a file that the writer could not finish, whether a write failed or a text could not be
// converted, without giving it the name: what the name stood for before stays, and no cut-off file takes its place.
void AbandonWrite(IVXStream& stream);
// The same for a file of a package that is being made: an earlier package's plain file of that name goes as well,
// so that the package holds no instructions but its own. What the path names that is no plain file, such as a
// device, is not ours to remove.
void DiscardUnfinished(IVXStream& stream, const TRFile& file);

// Writes the text as it is: a block whose lines already end in CR LF.
void WriteBlock(const VXString& block, IVXStream& stream);
// Writes the line followed by CR LF.
void WriteLine(const VXString& line, IVXStream& stream);

// Builds a block of lines: T("key") for a translated key, literals and values as they are.
class Lines {
 public:
  Lines& T(const char* key) {
    text_.Append(Translated(key));
    return *this;
  }
  Lines& Add(const VXString& value) {
    text_.Append(value);
    return *this;
  }
  Lines& Add(const char* literal) {
    text_.Append(literal);
    return *this;
  }
  Lines& Add(int64_t number) {
    text_.AppendNumber(number);
    return *this;
  }
  Lines& End() {
    text_.Append("\r\n");
    return *this;
  }
  Lines& Blank(int count = 1) {
    for (int i = 0; i < count; ++i) End();
    return *this;
  }
  void WriteTo(IVXStream& stream) {
    WriteBlock(text_, stream);
    text_.clear();
  }

 private:
  VXString text_;
};

// "." in a number's text becomes the session's decimal separator.
void LocaliseDecimalSeparator(VXString& text);

}  // namespace reports
