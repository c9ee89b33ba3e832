#pragma once

#include <map>
#include <unordered_map>

#include "host/api/errors.h"
#include "host/api/files.h"

namespace host {

// The texts under resources/: strings/*.json map keys to texts, errors/*.json map codes to theirs.
class StringTables {
 public:
  struct ErrorTexts {
    WideString text;
    WideString description;
  };

  // Throws HostError for a table that is faulty, and for a key that two tables give different texts.
  void Load(const TRFile& resources);

  const WideString* Find(const WideString& key) const;
  // `table` is the file's name without its ending. The texts are empty for a code that it lacks.
  ErrorTexts FindError(const std::string& table, ErrorCode code) const;

 private:
  std::unordered_map<WideString, WideString> texts_;
  std::map<std::pair<std::string, std::string>, ErrorTexts> errors_;
};

}  // namespace host
