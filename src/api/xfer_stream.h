// A symmetric in-memory stream for the payloads of a process's database: one transfer routine writes a value on a
// writing stream and reads it back into the same variable on a reading stream. Nothing of it reaches a file.
#pragma once

#include <cstdint>

class VXString;
class WideString;

// Values are written in the machine's byte order, one after the other. A reading stream never passes its end: a
// transfer that needs more bytes than remain transfers nothing, and the variable keeps its value.
class PreflightXferStream {
 public:
  PreflightXferStream() = default;
  PreflightXferStream(const PreflightXferStream&) = delete;
  PreflightXferStream& operator=(const PreflightXferStream&) = delete;
  virtual ~PreflightXferStream() = default;

  virtual bool IsReading() const = 0;
  virtual bool IsWriting() const = 0;

  // Tags are written like numbers; a reader skips them unchecked.
  virtual void XferTag(uint32_t tag) = 0;
  // No length is written; a reader given nil only skips the bytes.
  virtual void XferBytes(void* bytes, uint32_t count) = 0;
  virtual void XferU32(uint32_t* value) = 0;
  // In single precision, held in a double.
  virtual void XferReal(double* value) = 0;
  virtual void XferVXString(VXString* text) = 0;
  virtual void XferWideString(WideString* text) = 0;

  // Only a writing stream writes; a reading one ignores these.
  virtual void WriteBytes(const void* bytes, uint32_t count) = 0;
  virtual void WriteU32(const uint32_t* value) = 0;
  virtual void WriteReal(const double* value) = 0;
  virtual void WriteVXString(const VXString& text) = 0;
  virtual void WriteWideString(const WideString& text) = 0;
};
