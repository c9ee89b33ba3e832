// The host's own script codes: the application and its documents.
#pragma once

#include "host/api/script_data.h"

inline constexpr ScriptID kApplicationScriptType = ScriptCode("Host");
inline constexpr ScriptID kDocumentScriptType = ScriptCode("docu");
inline constexpr ScriptID kBookScriptType = ScriptCode("Book");
inline constexpr ScriptID kBookEntryScriptType = ScriptCode("BkEn");

inline constexpr ScriptID kNameProperty = ScriptCode("pnam");
inline constexpr ScriptID kFileProperty = ScriptCode("kfil");  // Also the parameter that names a file.
inline constexpr ScriptID kModifiedProperty = ScriptCode("imod");
inline constexpr ScriptID kActiveDocumentProperty = ScriptCode("actd");

inline constexpr ScriptID kOpenMethod = ScriptCode("open");
inline constexpr ScriptID kSaveMethod = ScriptCode("save");
inline constexpr ScriptID kCloseMethod = ScriptCode("clos");
// Makes an element of a collection; it goes to the provider of the element's type, with the parent as target.
inline constexpr ScriptID kCreateMethod = ScriptCode("crel");
// A chapter of a book: another document file in its place, and leaving the book.
inline constexpr ScriptID kReplaceMethod = ScriptCode("rplc");
inline constexpr ScriptID kRemoveMethod = ScriptCode("remv");
// The named argument that callers hand to a script file or function that they run.
inline constexpr ScriptID kArgumentParameter = ScriptCode("pArg");

// The host's proxy for both kinds of check settings. It reports the type it was made with and its parent's database.
inline constexpr ClassID kOptionsProxyClass{30474};
inline constexpr ScriptID kCheckSettingsScriptType = ScriptCode("PFOp");
