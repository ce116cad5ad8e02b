#include "storage/whole_file.h"

namespace olbrax::disk {

Text TemporaryNameFor(std::string_view target) { return Text(target) + ".olbrax-tmp"; }

WholeFile::~WholeFile() { Discard(); }

int WholeFile::Begin(std::string_view target) {
  Discard();
  target_ = Text(target);
  temp_ = TemporaryNameFor(target);
  written_ = 0;
  started_ = true;
  return error_ = Create(temp_, file_);
}

int WholeFile::Append(std::string_view bytes) {
  if (!started_) return error_ = kErrInvalidHandle;
  if (error_ != kErrNone || bytes.empty()) return error_;
  std::size_t put = 0;
  error_ = Write(file_, written_, bytes.data(), bytes.size(), put);
  written_ += static_cast<std::int64_t>(put);
  // A write that comes up short without an error: the disk had no more room.
  if (error_ == kErrNone && put != bytes.size()) error_ = kErrDiskFull;
  return error_;
}

int WholeFile::Finish() {
  if (!started_) return error_ = kErrInvalidHandle;
  if (error_ == kErrNone) error_ = Flush(file_);
  // Closed before the rename: the file layer renames only a file that nobody holds.
  int closed = Close(file_);
  if (error_ == kErrNone) error_ = closed;
  if (error_ == kErrNone) error_ = Rename(temp_, target_);
  int result = error_;
  if (result == kErrNone) started_ = false;
  else Discard();
  return error_ = result;
}

void WholeFile::Discard() {
  if (!started_) return;
  Close(file_);
  // The temporary file only: the target was never touched. A file that cannot be removed now is
  // replaced by the next write of the same target.
  if (Exists(temp_)) Delete(temp_);
  started_ = false;
}

int WriteWholeFile(std::string_view target, std::string_view bytes) {
  WholeFile f;
  if (int e = f.Begin(target); e != kErrNone) return e;
  if (int e = f.Append(bytes); e != kErrNone) return e;
  return f.Finish();
}

}  // namespace olbrax::disk
