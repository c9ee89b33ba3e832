// Text attributes as the host makes them from the formats of its model: what a run sets, what its styles set, and
// where the two differ.
#pragma once

#include <string_view>
#include <vector>

#include "host/api/text_attributes.h"
#include "host/layout/document.h"

namespace host {

// Whether a run's paragraph settings have one of that key in a file, or a yes/no one of that name.
bool IsParagraphSettingKey(std::string_view key);

// The format run that holds the index, and the index at which it ends; nil outside the story.
const FormatRun* FormatRunAt(const StoryModel& story, int32_t index, int32_t* run_end = nullptr);

// The attributes of these classes as the format sets them; classes that text does not have are left out.
void FillAttributes(const CharacterFormat& format, const std::vector<ClassID>& classes, AttributeBossList& list);

// What a style sets; see IStyleDefinitions.
std::unique_ptr<AttributeBossList> StyleAttributes(const Document& document, UID style);

// Where the format differs from its styles: its paragraph settings against the paragraph style, or its other
// attributes against the character style and, where that sets nothing, the paragraph style.
AttributeBossList LocalOverrides(const Document& document, const CharacterFormat& format, bool paragraph_settings);

}  // namespace host
