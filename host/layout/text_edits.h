// Edits of a story's text. Each sends the story-list protocol and the frame-text protocol, for all frames of the
// story, and leaves the story to be composed again.
#pragma once

#include <functional>

#include "host/layout/document.h"

namespace host {

// Characters go in before `index`, in the format in force there; anchored objects, footnotes, cells and hidden
// text after it move on.
void InsertText(Document& document, UID story, int32_t index, const std::u32string& text);
// Changes the format of the characters from `start` to `end`, which must lie in one of the story's texts.
void ChangeFormat(Document& document, UID story, int32_t start, int32_t end,
                  const std::function<void(CharacterFormat&)>& change);
// Removes characters of one range; its closing character and anchor characters stay.
void DeleteText(Document& document, UID story, int32_t index, int32_t count);

// Accepts every change tracked in the story; this sends the tracked-changes protocol.
void AcceptTrackedChanges(Document& document, UID story);
// Redefines a style; this sends the protocol of the document's definitions. `change` may set keys of a run, which
// the style then sets too.
void ChangeStyle(Document& document, UID style, const std::function<void(StyleModel&)>& change);

}  // namespace host
