// What the rules ask of a mark that the composer draws beside a run's glyphs: the font that draws it, and whether it
// overprints. Kenten and ruby take both from the attributes of the text they adorn; a list marker is text of its own.
#pragma once

#include "api/object_model.h"

class WaxAdornmentHelper {
 public:
  // The object may be nil; only kenten, ruby and list markers make a valid helper.
  explicit WaxAdornmentHelper(IPreflightObject* object);

  bool IsValid() const { return valid_; }

  // The full name of the adornment's font and whether it is missing, each when asked for. False when the run no
  // longer draws the adornment, or kenten or ruby name no font; the outputs then stay empty and false.
  bool GetFontName(VXString* name, bool* missing) const;
  // Whether the adornment overprints its fill and its stroke, each when asked for; false when they cannot be read.
  bool GetOverprintFlags(bool* fill, bool* stroke) const;

 private:
  InterfacePtr<IPreflightObject> object_;
  bool valid_ = false;
};

// The name under which a family's style goes when the font is not installed: the text, its marks and placed files
// that use it then group under one name.
VXString FullFontName(const VXString& family, const VXString& style);
