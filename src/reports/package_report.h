// The sections of a package's instructions file, which the writers of a document's and a book's file share.
#pragma once

#include "api/inventory.h"
#include "api/package.h"

namespace reports {

// Whether the instructions file calls the font packaged: the copy-fonts option that the calling writer's run went by
// is on, and the font is one whose files that run copied, not held back by the host's technology test.
bool IsPackagedFont(const FontDesc& record, bool copy_fonts);

// The font counts and, with a list, the fonts grouped by whether they were packaged.
void WriteFonts(const IW7SPPreflight::FontSummary& counts, const std::optional<N4Vector<const FontDesc*>>& records,
                bool copy_fonts, IVXStream& stream);
// The ink counts, the colour-management note and, with a list, one line for each ink.
void WriteColorsAndInks(const IW7SPPreflight::ColorSummary& colors,
                        const std::optional<N4Vector<InterfacePtr<IInkDesc>>>& inks, IVXStream& stream);
// The link counts and the missing or stored links.
void WriteLinksAndImages(const IW7SPPackage& package, IW7SPPreflight& preflight, IVXStream& stream);

}  // namespace reports
