// What the spelling watch last read of a document, for the spelling rule. Session data: it is not saved, marks
// nothing dirty and takes no part in undo, so a document always opens with every flag false.
#pragma once

#include "host/api/unknown.h"

// On each document.
class IPreflightSpellState : public IVXUnknown {
 public:
  static constexpr VXIID kIID{80483};

  // The watch has read the document at least once.
  virtual bool IsValid() const = 0;
  virtual void SetValid(bool valid) = 0;
  virtual bool IsSpellingEnabled() const = 0;
  virtual void SetSpellingEnabled(bool enabled) = 0;
  // Always false while spelling is not enabled.
  virtual bool HasSpellingErrors() const = 0;
  virtual void SetHasSpellingErrors(bool errors) = 0;
  // Asks the watch to store and announce its reading at its next run, even when nothing changed.
  virtual bool IsRefreshRequested() const = 0;
  virtual void SetRefreshRequested(bool requested) = 0;
};
