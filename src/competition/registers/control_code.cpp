/*
 * Turns control codes into the key form the control file holds, and looks codes up under that
 * form, falling back to the form as typed.
 */
#include "competition/registers/control_code.h"

#include "competition/registers/definitions.h"
#include "competition/registers/register_find.h"

namespace olbrax {

namespace {

Text Trimmed(std::string_view code) {
  while (!code.empty() && code.front() == ' ') code.remove_prefix(1);
  while (!code.empty() && code.back() == ' ') code.remove_suffix(1);
  return Text(code);
}

}  // namespace

Text NormaliseControlCode(std::string_view code) {
  // The blanks go before the cut: "  31" is control 31, not control 3.
  Text c = Cut(UpStr(Trimmed(code)), kControlCodeMax);
  // A code that starts with a digit is right-aligned to three places, so "7" becomes "  7" and
  // "31" becomes " 31". A code that starts with a letter stays left-aligned.
  if (!c.empty() && c[0] >= '0' && c[0] <= '9') c = PadLeft(c, ' ', kControlCodeMax);
  return c;
}

void FindControlCode(std::string_view code, std::int32_t& ref, bool& found) {
  bool at_end = false;
  const Text key = NormaliseControlCode(code);
  found = false;
  if (key.empty()) return;
  FindControl(kFindExact, key, ref, at_end, found);
  const Text typed = Cut(UpStr(Trimmed(code)), kControlCodeMax);
  if (!found && typed != key) FindControl(kFindExact, typed, ref, at_end, found);
}

}  // namespace olbrax
