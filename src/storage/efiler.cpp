/*
 * Wraps each engine call with a same-named function that passes the engine the arguments the
 * program always uses, then reports the operation's name to a trace hook. Keys given to AddKey,
 * FindKey and DeleteKey are cut before the call. The engine's status globals are left for the
 * caller to read. CommitTransaction can also run a hook after the outermost successful commit,
 * keeping the status as it was. StartIsam starts the engine and builds the failure message.
 */
#include "storage/efiler.h"

#include "base/memory.h"
#include "base/messages.h"
#include "base/text.h"
#include "storage/transaction.h"

namespace olbrax {

namespace {

// The default hook, so g_trace is never null and no call has to check it.
void Silent(std::string_view) {}
IsamTraceHook g_trace = Silent;
CommitHook g_commit_hook = nullptr;

// Keeps at most 30 characters: a 45-character key passes its first 30, and a 10-character key
// passes unchanged. SearchKey and NextKey are not cut because their key is written back to the
// caller.
std::string_view Cut(std::string_view key) { return key.substr(0, std::min<std::size_t>(key.size(), 30)); }

}  // namespace

void SetIsamTrace(IsamTraceHook hook) { g_trace = hook ? hook : Silent; }

void ExitIsam() {
  isam::ExitIsam();
  g_trace("ExitIsam");
}

std::int32_t FileLen(FileBlock* fb) {
  std::int32_t n = isam::FileLen(fb);
  g_trace("FileLen");
  return n;
}

std::int32_t UsedRecs(FileBlock* fb) {
  std::int32_t n = isam::UsedRecs(fb);
  g_trace("UsedRecs");
  return n;
}

void CloseFileBlock(FileBlock*& fb) {
  isam::CloseFileBlock(fb);
  g_trace("CloseFileBlock");
}

void CreateFileBlock(std::string_view name, int rec_len, int keys, const KeyDescs& desc) {
  isam::CreateFileBlock(name, rec_len, keys, desc);
  g_trace(Text("CreateFileBlock:").append(name));
}

void DeleteFileBlock(std::string_view name) {
  isam::DeleteFileBlock(name);
  g_trace("DeleteFileBlock");
}

void OpenFileBlock(FileBlock*& fb, std::string_view name) {
  isam::OpenFileBlock(fb, name, false, false, true, false);
  g_trace(Text("OpenFileBlock: ").append(name));
}

void OpenScratchFileBlock(FileBlock*& fb, std::string_view name) {
  // Differs from OpenFileBlock only in the fifth argument (false there, true here).
  isam::OpenFileBlock(fb, name, false, false, false, false);
  g_trace(Text("OpenScratchFileBlock: ").append(name));
}

void AddKey(FileBlock* fb, int k, std::int32_t recno, std::string_view key) {
  isam::AddKey(fb, k, recno, Cut(key));
  g_trace("AddKey");
}

void FindKey(FileBlock* fb, int k, std::int32_t& recno, std::string_view key) {
  isam::FindKey(fb, k, recno, Cut(key));
  g_trace("FindKey");
}

void SearchKey(FileBlock* fb, int k, std::int32_t& recno, Text& key) {
  isam::SearchKey(fb, k, recno, key);
  g_trace("SearchKey");
}

void NextKey(FileBlock* fb, int k, std::int32_t& recno, Text& key) {
  isam::NextKey(fb, k, recno, key);
  g_trace("NextKey");
}

void DeleteKey(FileBlock* fb, int k, std::int32_t recno, std::string_view key) {
  isam::DeleteKey(fb, k, recno, Cut(key));
  g_trace("DeleteKey");
}

void ClearKey(FileBlock* fb, int k) {
  isam::ClearKey(fb, k);
  g_trace("ClearKey");
}

void AddRec(FileBlock* fb, std::int32_t& recno, const void* buffer) {
  isam::AddRec(fb, recno, buffer);
  g_trace("AddRec");
}

void GetRec(FileBlock* fb, std::int32_t recno, void* buffer, std::uint8_t flag) {
  isam::GetRec(fb, recno, buffer, flag);
  g_trace("GetRec");
}

void PutRec(FileBlock* fb, std::int32_t recno, const void* buffer, std::uint8_t flag) {
  isam::PutRec(fb, recno, buffer, flag);
  g_trace("PutRec");
}

void DeleteRec(FileBlock* fb, std::int32_t recno) {
  isam::DeleteRec(fb, recno);
  g_trace("DeleteRec");
}

void BeginTransaction() {
  isam::BeginTransaction();
  g_trace("BeginTransaction");
}

void SetCommitHook(CommitHook hook) { g_commit_hook = hook; }

void CommitTransaction() {
  isam::CommitTransaction();
  g_trace("CommitTransaction");
  // The hook runs only when one is set, the commit succeeded, and no enclosing transaction is
  // still open.
  if (!g_commit_hook || !IsamOK || isam::InTransaction()) return;
  // The caller reads the status of its commit after this: whatever the hook does, it stays.
  int dos = IsamDosError;
  std::uint16_t func = IsamDosFunc;
  g_commit_hook();
  // Clears whatever status the hook left, then puts back the DOS error and function from before
  // the hook.
  isam::ResetStatus();
  IsamDosError = dos;
  IsamDosFunc = func;
}

void RollbackTransaction() {
  isam::RollbackTransaction();
  g_trace("RollbackTransaction");
}

bool StartIsam(std::span<const Text> args) {
  int mode = 0;
  for (const Text& a : args)
    if (UpStr(a).find("/NET") != Text::npos) mode = 2;
  isam::IsamExtendHandles(64);
  std::int64_t before = ReadMemoryStatus().avail_phys;
  // InitIsam is skipped when extending the handles already failed.
  if (IsamOK) isam::InitIsam(mode, 200);
  // The memory the engine took is the drop in available physical memory, clamped to 0 when it
  // rose.
  std::int64_t used = before - ReadMemoryStatus().avail_phys;
  MemAvail(used > 0 ? used : 0);
  if (IsamOK) return true;

  int workstations = mode == 2 ? isam::IsamMaxWorkstation() : 50;
  Text t = "IsamDosError: " + IntStr(IsamDosError, 3) + " IsamError: " + IntStr(IsamError, 3) +
           " IsamErrorClass:" + IntStr(IsamErrorClass(), 3);
  t += "Ej tillräckligt minne vid initiering av BTREE!"_w;
  t += "eller, Fel nätverk. Kan endast köras lokalt!"_w;
  t += "eller, Arbetsstationens nummer för högt >"_w;
  t += IntStr(workstations, 0);
  t += " eller >";
  // The limit is also shown as one character, its number plus 64: 26 gives 'Z'.
  t += static_cast<char>(workstations + 64);
  // MsgLine takes at most kMsgLineMax characters, while ShowText gets the whole text.
  MsgLine = t.substr(0, kMsgLineMax);
  ShowText(201, t);
  return false;
}

}  // namespace olbrax
