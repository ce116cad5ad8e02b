/*
 * Opens a storage block, a data file plus an index file holding one tree per key, read-only, and
 * checks or lists it without trusting its headers. RawBlock opens both files and decodes the data
 * header and every index header. CheckBlock then checks, in this order, the journal, the in-use
 * mark, the header counts against the file sizes, the free record chain and each index tree, and
 * stops at the first fault. DumpBlock and ReadBlockContents use the same reads but follow a
 * header's numbers only once HeaderFault is empty. PendingCommits separately scans a folder's
 * transaction files for the blocks their chunks name.
 */
#include "storage/block_check.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <set>

#include "storage/disk_file.h"
#include "storage/file_names.h"
#include "storage/header_bounds.h"
#include "storage/journal_scan.h"
#include "storage/layout.h"
#include "storage/txn_file.h"

namespace olbrax::isam {

namespace {

// key_len is derived from the page size; slot is the byte offset of this index's header, and of
// its page in every later row, within one row of the index file.
struct RawIndex {
  IndexHeader h;
  int key_len = 0;
  std::int64_t slot = 0;
};

// A page as read: leftmost is the child left of item 1 and is 0 on a leaf.
struct RawPage {
  int count = 0;
  std::int32_t leftmost = 0;
  std::vector<Cell> items;  // items[0] unused
};

// A missing file or path names which file it was; a sharing violation reads the same for either
// file; any other code is shown as its number.
std::string OpenFault(const char* file, int win_error) {
  switch (win_error) {
    case disk::kErrFileNotFound: case disk::kErrPathNotFound: return std::string(file) + " file missing";
    case disk::kErrSharingViolation: return "in use by another program";
    default: return std::string(file) + " file cannot be opened (error " + std::to_string(win_error) + ")";
  }
}

// The files of a block opened read-only, with their headers decoded.
class RawBlock {
 public:
  // An empty text when the block could be opened, else why not.
  std::string Open(std::string_view name) {
    names_ = SplitBlockName(name);
    if (int e = disk::Open(names_.data, false, data_); e != 0) return OpenFault("data", e);
    unsigned char raw[kDataHeaderSize];
    std::size_t got = 0;
    // The header must be read whole; a short file is reported rather than decoded in part.
    if (disk::Read(data_, 0, raw, sizeof raw, got) != 0 || got != sizeof raw)
      return "data header cannot be read";
    dh_ = DataHeader::Decode(raw);
    // key_count is bounded before it drives the loops and allocations below.
    if (dh_.key_count < 0 || dh_.key_count > kMaxKeys)
      return "data header: key count " + std::to_string(dh_.key_count);
    // With no keys the index file is never opened; Shape then reports an index size of 0, and
    // HeaderFault loops zero times.
    if (dh_.key_count == 0) return {};
    if (int e = disk::Open(names_.index, false, index_file_); e != 0) return OpenFault("index", e);
    std::int64_t at = 0;
    // Index headers lie back to back from offset 0, each taking its index's page size, so the next
    // header starts where this one's page slot ends.
    for (int k = 1; k <= dh_.key_count; ++k) {
      unsigned char ih[kIndexHeaderSize];
      if (disk::Read(index_file_, at, ih, sizeof ih, got) != 0 || got != sizeof ih)
        return "index " + std::to_string(k) + ": header cannot be read";
      RawIndex ri;
      ri.h = IndexHeader::Decode(ih);
      ri.slot = at;
      int items = ri.h.ItemsPerPage();
      // Each item takes the key length plus 9 bytes; a page whose item area divides into items of
      // 30 bytes each gives a key length of 21.
      ri.key_len = items > 0 ? (ri.h.page_size - kPageHeadSize) / items - 9 : 0;
      // Only the fixed item count and a page size that exactly matches the derived key length are
      // accepted, so later offset arithmetic uses sizes that agree.
      if (items != kItemsPerPage || ri.key_len < 1 || ri.key_len > kMaxKeyLen ||
          ri.h.page_size != PageSizeFor(ri.key_len))
        return "index " + std::to_string(k) + ": page size " + std::to_string(ri.h.page_size) +
               " does not fit its key length";
      at += ri.h.page_size;
      idx_.push_back(ri);
    }
    // One row holds one page of every index, so a row is as long as all page sizes together; page
    // p of index k lies at p * row_size_ + slot, and row 0 holds the headers.
    row_size_ = at;
    return {};
  }

  const DataHeader& Data() const { return dh_; }
  const RawIndex& Index(int k) const { return idx_[static_cast<std::size_t>(k - 1)]; }
  disk::File& DataFile() { return data_; }
  const BlockNames& Names() const { return names_; }

  // Empty when every header's counts fit its file (header_bounds.h), else the first that does
  // not; nothing a header says is followed before this.
  std::string HeaderFault() const {
    // The data header is checked against the data file's size before any index header.
    if (std::string e = DataHeaderFault(dh_, data_.Size()); !e.empty()) return "data header: " + e;
    for (int k = 1; k <= dh_.key_count; ++k) {
      const RawIndex& ri = Index(k);
      // The count of pages the file holds for this index comes from the file size, the row size
      // and the slot; the header's counts are checked against it.
      std::int64_t held = PagesInFile(index_file_.Size(), row_size_, ri.slot);
      if (std::string e = IndexHeaderFault(ri.h, held); !e.empty()) return "index " + std::to_string(k) + " header: " + e;
    }
    return {};
  }
  // The block as its journal's replay sees it.
  JournalShape Shape() const {
    JournalShape s;
    s.data = dh_;
    s.data_size = data_.Size();
    s.index_size = index_file_.IsOpen() ? index_file_.Size() : 0;
    s.row_size = row_size_;
    for (const RawIndex& ri : idx_) s.index.push_back({ri.key_len, ri.slot, ri.h});
    return s;
  }

  bool ReadInt(disk::File& f, std::int64_t at, std::int32_t& v) {
    unsigned char raw[4];
    std::size_t got = 0;
    // A short read counts as a failure, so a link past the end of the file is reported and not
    // read as garbage.
    if (disk::Read(f, at, raw, 4, got) != 0 || got != 4) return false;
    v = GetI32(raw);
    return true;
  }
  bool RecordLink(std::int32_t rec, std::int32_t& v) {
    // A free record links to the next through its first 4 bytes; record r lies at r * rec_len, so
    // record numbers start at 1.
    return ReadInt(data_, static_cast<std::int64_t>(rec) * dh_.rec_len, v);
  }
  std::int64_t PageOffset(int k, std::int32_t page) const {
    return static_cast<std::int64_t>(page) * row_size_ + Index(k).slot;
  }
  bool PageLink(int k, std::int32_t page, std::int32_t& v) {
    // A free page links to the next through its first 4 bytes.
    return ReadInt(index_file_, PageOffset(k, page), v);
  }
  // Reads a page; an empty text when it is readable and well-formed.
  std::string ReadPage(int k, std::int32_t page, RawPage& out) {
    const RawIndex& ri = Index(k);
    std::vector<unsigned char> raw(static_cast<std::size_t>(ri.h.page_size));
    std::size_t got = 0;
    // Near the end of the file the read may return less than a whole page; only the page head is
    // required here, and the items are checked against the count below.
    if (disk::Read(index_file_, PageOffset(k, page), raw.data(), raw.size(), got) != 0 ||
        got < kPageHeadSize)
      return "cannot be read";
    out.count = GetU16(raw.data());
    out.leftmost = GetI32(raw.data() + 2);
    if (out.count > kItemsPerPage) return "item count " + std::to_string(out.count);
    // For a count of 3, the read must have returned at least kPageHeadSize plus three item sizes.
    if (got < static_cast<std::size_t>(kPageHeadSize + out.count * ItemSize(ri.key_len)))
      return "cut short by the end of the file";
    // One cell more than the count, so that items are numbered from 1.
    out.items.assign(static_cast<std::size_t>(out.count) + 1, Cell{});
    if (!UnpackItems(raw.data() + kPageHeadSize, out.count, ri.key_len, out.items.data()))
      return "a key longer than the index's key length";
    return {};
  }

 private:
  BlockNames names_;
  disk::File data_;
  disk::File index_file_;
  DataHeader dh_;
  std::vector<RawIndex> idx_;
  std::int64_t row_size_ = 0;
};

// Control bytes and DEL become \xHH, so byte 31 becomes "\x1F" (hex[1], hex[15]); every other byte
// is converted from the Windows code page one byte at a time.
std::string Printable(std::string_view key) {
  std::string out;
  for (unsigned char c : key) {
    if (c < 32 || c == 127) {
      static const char* hex = "0123456789ABCDEF";
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += Utf8FromWin(std::string_view(reinterpret_cast<const char*>(&c), 1));
    }
  }
  return out;
}

// Walks a free chain from `first`; an empty text when it is in range, without a cycle, and of
// the counted length.
std::string WalkChain(std::int32_t first, std::int32_t count, std::int32_t highest,
                      const std::function<bool(std::int32_t, std::int32_t&)>& link,
                      std::set<std::int32_t>* members = nullptr) {
  // `seen` both detects a cycle and counts the elements; the check against count inside the loop
  // stops a long chain early. -1 ends the chain, so a first element of -1 is an empty chain, valid
  // only with a count of 0. With a count of 2, the chain 5, 7, -1 passes and 5, 7, 5 fails as a
  // cycle at 5.
  std::set<std::int32_t> seen;
  std::int32_t at = first;
  while (at != -1) {
    if (at < 1 || at > highest) return "free chain: element " + std::to_string(at) + " out of range";
    if (!seen.insert(at).second) return "free chain: cycle at " + std::to_string(at);
    if (static_cast<std::int32_t>(seen.size()) > count)
      return "free chain: longer than its count " + std::to_string(count);
    std::int32_t next;
    if (!link(at, next)) return "free chain: element " + std::to_string(at) + " cannot be read";
    at = next;
  }
  if (static_cast<std::int32_t>(seen.size()) != count)
    return "free chain: " + std::to_string(seen.size()) + " elements, counted " + std::to_string(count);
  // The members are handed out only when the whole chain passed.
  if (members) *members = std::move(seen);
  return {};
}

// In an index with duplicates, equal keys are ordered by record number, so the strict order checks
// in Walk still hold; in a unique index, equal keys count as out of order.
int CompareEntries(const RawIndex& ri, const Cell& a, const Cell& b) {
  int r = CompareKeys(a.Key(), b.Key());
  if (r == 0 && ri.h.dups) r = a.rec < b.rec ? -1 : (a.rec > b.rec ? 1 : 0);
  return r;
}

// State carried through the recursion: the pages already reached, the entries counted, the depth
// of the first leaf found and the first fault's text.
struct TreeWalk {
  RawBlock& block;
  int k;
  const RawIndex& ri;
  std::set<std::int32_t> visited;
  std::int64_t entries = 0;
  int leaf_depth = -1;
  std::string fault;

  // Returns false so that callers can return it directly; item 0 stands for the page itself.
  bool Fault(std::int32_t page, int item, const std::string& what) {
    fault = "index " + std::to_string(k) + " page " + std::to_string(page);
    if (item > 0) fault += " item " + std::to_string(item);
    fault += ": " + what;
    return false;
  }

  // Checks the subtree at `page`, all of whose entries must lie strictly between lo and hi.
  bool Walk(std::int32_t page, int depth, const Cell* lo, const Cell* hi) {
    if (page < 1 || page > ri.h.page_count) return Fault(page, 0, "page number out of range");
    // The depth limit bounds the recursion; `visited` separately stops a page from being walked
    // twice.
    if (depth >= kMaxHeight) return Fault(page, 0, "tree deeper than 8 levels");
    if (!visited.insert(page).second) return Fault(page, 0, "page reached twice");
    RawPage p;
    if (std::string e = block.ReadPage(k, page, p); !e.empty()) return Fault(page, 0, e);
    bool root = depth == 0;
    // Only the root may hold fewer than kMinItems, and it still needs one item.
    if (p.count < (root ? 1 : kMinItems))
      return Fault(page, 0, "only " + std::to_string(p.count) + " items");
    for (int i = 1; i <= p.count; ++i) {
      const Cell& c = p.items[static_cast<std::size_t>(i)];
      // Item 1 is compared against the parent's lower bound. Both bounds are exclusive, so a key
      // equal to a separator fails.
      const Cell* prev = i > 1 ? &p.items[static_cast<std::size_t>(i - 1)] : lo;
      if (prev && CompareEntries(ri, *prev, c) >= 0) return Fault(page, i, "keys out of order");
      if (hi && CompareEntries(ri, c, *hi) >= 0) return Fault(page, i, "keys out of order");
      if (c.rec < 1) return Fault(page, i, "record number " + std::to_string(c.rec));
    }
    entries += p.count;
    // A page is a leaf when leftmost is 0, and then every item's right link must be 0 as well.
    bool leaf = p.leftmost == 0;
    for (int i = 1; i <= p.count; ++i)
      if ((p.items[static_cast<std::size_t>(i)].right == 0) != leaf)
        return Fault(page, i, "a leaf and inner page at once");
    if (leaf) {
      // The first leaf fixes the depth; every other leaf must be at the same depth.
      if (leaf_depth == -1) leaf_depth = depth;
      if (leaf_depth != depth) return Fault(page, 0, "leaves at different depths");
      return true;
    }
    // Child i lies between item i and item i+1, the leftmost child between lo and item 1, and the
    // last child between the last item and hi. With 2 items the three children get (lo, item 1),
    // (item 1, item 2) and (item 2, hi).
    for (int i = 0; i <= p.count; ++i) {
      const Cell* clo = i == 0 ? lo : &p.items[static_cast<std::size_t>(i)];
      const Cell* chi = i == p.count ? hi : &p.items[static_cast<std::size_t>(i + 1)];
      std::int32_t child = i == 0 ? p.leftmost : p.items[static_cast<std::size_t>(i)].right;
      if (!Walk(child, depth + 1, clo, chi)) return false;
    }
    return true;
  }
};

// A root of 0 is an empty tree. The free chain is walked first, then the tree, and then every page
// from 1 to page_count must be in exactly one of the two.
std::string CheckIndex(RawBlock& block, int k) {
  const RawIndex& ri = block.Index(k);
  std::string where = "index " + std::to_string(k) + ": ";
  const IndexHeader& h = ri.h;
  if (h.page_count < 0) return where + "page count " + std::to_string(h.page_count);
  if (h.root < 0 || h.root > h.page_count) return where + "root page " + std::to_string(h.root) + " out of range";
  std::set<std::int32_t> free_pages;
  std::string e = WalkChain(h.first_free, h.free_count, h.page_count,
                            [&](std::int32_t p, std::int32_t& next) { return block.PageLink(k, p, next); },
                            &free_pages);
  if (!e.empty()) return where + e;
  TreeWalk walk{block, k, ri, {}, 0, -1, {}};
  // An empty tree counts 0 entries, so its header's key count must be 0.
  if (h.root != 0 && !walk.Walk(h.root, 0, nullptr, nullptr)) return walk.fault;
  if (walk.entries != h.key_count)
    return where + std::to_string(walk.entries) + " entries in the tree, counted " + std::to_string(h.key_count);
  for (std::int32_t p : free_pages)
    if (walk.visited.count(p)) return where + "page " + std::to_string(p) + " both in the tree and free";
  // With 10 pages, 6 in the tree and 3 free, this reports "1 pages neither in the tree nor free".
  if (static_cast<std::int64_t>(walk.visited.size() + free_pages.size()) != h.page_count)
    return where + std::to_string(h.page_count - static_cast<std::int64_t>(walk.visited.size() + free_pages.size())) +
           " pages neither in the tree nor free";
  return {};
}

// Empty when the journal holds no change; otherwise whether the repair at the next open will
// roll the change back or refuse the journal, by the same reading the repair makes.
std::string CheckJournal(const RawBlock& block) {
  const BlockNames& names = block.Names();
  if (!disk::Exists(names.journal)) return {};
  disk::File j;
  if (int e = disk::Open(names.journal, false, j); e != 0)
    return e == disk::kErrSharingViolation ? "in use by another program" : "journal cannot be opened";
  // A journal of at most 1 byte holds no change.
  if (j.Size() <= 1) return {};
  unsigned char tag[2];
  std::size_t got = 0;
  // An end tag at offset 1 marks an empty journal. When this read fails, the full scan below runs
  // and reports the fault.
  if (disk::Read(j, 1, tag, 2, got) == 0 && got == 2 && GetU16(tag) == kEndTag) return {};
  // The scan reads the journal against the block's shape, as the repair would.
  JournalScan scan = ScanJournal(block.Shape(), [&j](std::int64_t at, void* out, std::size_t len, std::size_t& n) {
    return disk::Read(j, at, out, len, n) == 0;
  });
  std::string size = std::to_string(j.Size()) + " bytes";
  if (scan.read_failed) return "journal (" + size + ") cannot be read: the repair at the next open will fail";
  if (!scan.fault.empty())
    return "journal damaged (" + size + "): " + scan.fault + "; the repair refuses it, so the block cannot be opened";
  return "journal not empty (" + size + "): an interrupted change, repaired at the next open";
}

}  // namespace

// Open faults come first. The journal is checked before the in-use mark and the header counts,
// because a pending change may leave both unfitting.
CheckResult CheckBlock(std::string_view name) {
  RawBlock block;
  if (std::string e = block.Open(name); !e.empty()) return {false, e};
  const DataHeader& d = block.Data();
  // The record length is checked before any record offset is computed from it.
  if (d.rec_len < kMinRecLen) return {false, "data header: record length " + std::to_string(d.rec_len)};
  // An interrupted change first: until the repair has run, the headers may be those of the
  // change, not yet fitting the files.
  if (std::string e = CheckJournal(block); !e.empty()) return {false, e};
  if (d.in_use != 0) return {false, "data header: in-use mark set (not closed properly)"};
  if (std::string e = block.HeaderFault(); !e.empty()) return {false, e};
  // Free records must be numbered from 1 to num_recs.
  std::string e = WalkChain(d.first_free, d.free_count, d.num_recs,
                            [&](std::int32_t r, std::int32_t& next) { return block.RecordLink(r, next); });
  if (!e.empty()) return {false, "data " + e};
  // The first index with a fault ends the check.
  for (int k = 1; k <= d.key_count; ++k)
    if (e = CheckIndex(block, k); !e.empty()) return {false, e};
  return {true, "ok"};
}

namespace {

// The elements of a free chain as far as they can be followed: in range, each once.
std::string ChainText(std::int32_t first, std::int32_t highest, const std::function<bool(std::int32_t, std::int32_t&)>& link) {
  // Prints every element followed, including the one that stopped the walk; link writes the next
  // element into `at` in place. The chain 4, 9, 4 prints " 4 9 4" and stops at the repeat.
  std::string out;
  std::set<std::int32_t> seen;
  for (std::int32_t at = first; at != -1;) {
    out += " " + std::to_string(at);
    if (at < 1 || at > highest || !seen.insert(at).second || !link(at, at)) break;
  }
  return out;
}

// Visits the entries of index k in key order; false when a page is out of range, cannot be
// read or is reached twice (a damaged tree is never walked round in circles).
bool WalkKeys(RawBlock& block, int k, const std::function<void(const Cell&)>& entry,
              const std::function<void(const std::string&)>& fault) {
  // In key order: the leftmost subtree, then each item followed by its right subtree. The first
  // fault is passed to `fault`, and false then unwinds the whole walk.
  std::set<std::int32_t> visited;
  std::function<bool(std::int32_t, int)> walk = [&](std::int32_t page, int depth) {
    RawPage rp;
    if (depth > kMaxHeight || page < 1 || page > block.Index(k).h.page_count || !visited.insert(page).second) {
      fault("page " + std::to_string(page) + " out of range or reached twice");
      return false;
    }
    if (std::string e = block.ReadPage(k, page, rp); !e.empty()) {
      fault("page " + std::to_string(page) + ": " + e);
      return false;
    }
    if (rp.leftmost != 0 && !walk(rp.leftmost, depth + 1)) return false;
    for (int i = 1; i <= rp.count; ++i) {
      const Cell& c = rp.items[static_cast<std::size_t>(i)];
      entry(c);
      if (c.right != 0 && !walk(c.right, depth + 1)) return false;
    }
    return true;
  };
  // A root of 0 is an empty index: true, with no entries visited.
  return block.Index(k).h.root == 0 || walk(block.Index(k).h.root, 0);
}

}  // namespace

// Writes a summary line for the data header and for each index header; with an index number of 1
// or more it then lists that index's entries, each as a record number, a tab and the quoted key.
bool DumpBlock(std::string_view name, int index, std::string& out, std::string& error) {
  RawBlock block;
  if (error = block.Open(name); !error.empty()) return false;
  const DataHeader& d = block.Data();
  auto line = [&](const std::string& s) { out += s + "\n"; };
  line("data " + Utf8FromWin(block.Names().data) + ": record length " + std::to_string(d.rec_len) +
       ", records " + std::to_string(d.num_recs) + ", first free " + std::to_string(d.first_free) +
       ", free " + std::to_string(d.free_count) + ", indexes " + std::to_string(d.key_count) +
       ", in use " + std::to_string(d.in_use));
  // A header that does not fit its file is shown, and its numbers are not followed.
  std::string fault = block.HeaderFault();
  if (!fault.empty()) line("  " + fault);
  // Free chains are followed only when every header fits its file.
  if (fault.empty())
    line("  free records:" + ChainText(d.first_free, d.num_recs,
                                       [&](std::int32_t r, std::int32_t& next) { return block.RecordLink(r, next); }));
  for (int k = 1; k <= d.key_count; ++k) {
    const IndexHeader& h = block.Index(k).h;
    line("index " + std::to_string(k) + ": key length " + std::to_string(block.Index(k).key_len) +
         (h.dups ? ", duplicates" : ", unique") + ", page size " + std::to_string(h.page_size) +
         ", pages " + std::to_string(h.page_count) + ", root " + std::to_string(h.root) +
         ", keys " + std::to_string(h.key_count) + ", first free " + std::to_string(h.first_free) +
         ", free " + std::to_string(h.free_count));
    if (fault.empty())
      line("  free pages:" + ChainText(h.first_free, h.page_count,
                                       [&](std::int32_t p, std::int32_t& next) { return block.PageLink(k, p, next); }));
  }
  // An index below 1 asks for the summary only.
  if (index < 1) return true;
  if (index > d.key_count) {
    error = "no index " + std::to_string(index) + " (the block has " + std::to_string(d.key_count) + ")";
    return false;
  }
  // A header fault refuses the listing of entries, while the summary already written into `out`
  // stays.
  if (!fault.empty()) {
    error = fault;
    return false;
  }
  // A page that cannot be read is reported in place.
  WalkKeys(
      block, index, [&](const Cell& c) { line("  " + std::to_string(c.rec) + "\t\"" + Printable(c.Key()) + "\""); },
      [&](const std::string& e) { line("  <" + e + ">"); });
  return true;
}

bool ReadBlockContents(std::string_view name, BlockContents& out, std::string& error) {
  RawBlock block;
  if (error = block.Open(name); !error.empty()) return false;
  // The data file is read whole: only as much as its header says, once that is known to fit.
  if (error = block.HeaderFault(); !error.empty()) return false;
  const DataHeader& d = block.Data();
  out.rec_len = d.rec_len;
  // Record 0's slot is read too: with 3 records of length 100, the buffer is 400 bytes, and record
  // r starts at r * 100.
  out.data.resize(static_cast<std::size_t>(d.num_recs + std::int64_t{1}) * static_cast<std::size_t>(d.rec_len));
  std::size_t got = 0;
  if (disk::Read(block.DataFile(), 0, out.data.data(), out.data.size(), got) != 0 || got != out.data.size()) {
    error = "data file cannot be read";
    return false;
  }
  // Live records are those from 1 to num_recs that are not on the free chain, in ascending order.
  std::set<std::int32_t> free;
  std::string e = WalkChain(d.first_free, d.free_count, d.num_recs,
                            [&](std::int32_t r, std::int32_t& next) { return block.RecordLink(r, next); }, &free);
  if (!e.empty()) {
    error = "data " + e;
    return false;
  }
  out.live.clear();
  for (std::int32_t r = 1; r <= d.num_recs; ++r)
    if (!free.count(r)) out.live.push_back(r);
  out.keys.assign(static_cast<std::size_t>(d.key_count), {});
  for (int k = 1; k <= d.key_count; ++k) {
    auto& list = out.keys[static_cast<std::size_t>(k - 1)];
    // Faults are ignored by the callback, but a walk that stops still fails the whole read.
    if (!WalkKeys(
            block, k, [&](const Cell& c) { list.emplace_back(Text(c.Key()), c.rec); }, [](const std::string&) {})) {
      error = "index " + std::to_string(k) + " cannot be read";
      return false;
    }
  }
  return true;
}

// Names ending in ".DAT" in any case, longer than the extension alone, become the folder, a slash
// and the name without the extension: "RES.dat" gives "folder/RES". A folder that cannot be listed
// yields no blocks.
std::vector<Text> BlocksInFolder(std::string_view folder) {
  std::vector<Text> names, blocks;
  if (!disk::ListFolder(folder, names)) return blocks;
  Text base(folder);
  if (!base.empty() && base.back() != '/') base += '/';
  for (const Text& n : names) {
    if (n.size() > 4 && UpStr(n.substr(n.size() - 4)) == ".DAT") blocks.push_back(base + n.substr(0, n.size() - 4));
  }
  return blocks;
}

std::vector<PendingCommit> PendingCommits(std::string_view folder) {
  std::vector<PendingCommit> out;
  std::vector<Text> names;
  if (!disk::ListFolderByExtension(folder, ".TXN", names)) return out;
  for (const Text& leaf : names) {
    PendingCommit p;
    p.file = Text(folder) + "/" + leaf;
    disk::File f;
    if (disk::Open(p.file, false, f) != 0) continue;  // held: its transaction is still running
    std::string bytes(static_cast<std::size_t>(f.Size()), '\0');
    std::size_t got = 0;
    if (disk::Read(f, 0, bytes.data(), bytes.size(), got) != 0) continue;
    // Only the bytes actually read are scanned.
    bytes.resize(got);
    // Chunks back to back: "OLTX", kind, payload length, payload, CRC; the first one cut short
    // or not matching its CRC ends the file. Each payload begins with its count of blocks,
    // each named by a length-prefixed name; a block list names nothing else, a commit chunk
    // follows each name with the block's journal length and CRC and its rewritten records.
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    // 13 bytes is the size of a chunk without its payload: 4 for the tag, 1 for the kind, 4 for
    // the length and 4 for the CRC.
    for (std::size_t at = 0; at + 13 <= bytes.size() && bytes.compare(at, 4, "OLTX") == 0;) {
      const char kind = bytes[at + 4];
      const std::size_t len = static_cast<std::uint32_t>(GetI32(b + at + 5));
      // The length is checked against the bytes left before the CRC is read, so the read stays
      // inside the buffer; the CRC covers the kind, the length and the payload, which is 5 + len
      // bytes.
      if (len > bytes.size() - at - 13 || Crc32(b + at + 4, 5 + len) != static_cast<std::uint32_t>(GetI32(b + at + 9 + len))) break;
      std::vector<Text> blocks;
      std::size_t r = at + 9, end = at + 9 + len;
      // A payload shorter than 2 bytes names no blocks.
      const std::size_t count = r + 2 <= end ? GetU16(b + r) : 0;
      r += 2;
      for (std::size_t i = 0; i < count && r + 2 <= end; ++i) {
        const std::size_t n = GetU16(b + r);
        if (r + 2 + n > end) break;
        const std::string name = bytes.substr(r + 2, n);  // "data file;index file"
        blocks.push_back(name.substr(0, name.find(';')));
        r += 2 + n;
        if (kind != 'C') continue;
        // After its name, each block in a commit chunk has 16 bytes, with the record count at
        // offset 12; each record that follows is 8 bytes, with its length at offset 4, then that
        // many bytes.
        if (r + 16 > end) break;
        std::uint32_t records = static_cast<std::uint32_t>(GetI32(b + r + 12));
        r += 16;
        for (std::uint32_t k = 0; k < records && r + 8 <= end; ++k) r += 8 + static_cast<std::uint32_t>(GetI32(b + r + 4));
      }
      // Each valid chunk replaces the result, so the last valid chunk in the file decides the kind
      // and the block list.
      p.committed = kind == 'C';
      p.blocks = std::move(blocks);
      // Skips the payload and its 4-byte CRC to the next chunk.
      at = end + 4;
    }
    // A file with no valid chunk is still listed; this loop sets only its path.
    out.push_back(std::move(p));
  }
  return out;
}

}  // namespace olbrax::isam
