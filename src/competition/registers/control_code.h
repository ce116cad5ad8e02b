// The one form of a control code: what the import stores and what the edit windows type must be
// the same key, or a course typed in a window cannot name an imported control and a typed code
// slips past the uniqueness check beside its imported twin.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/text.h"

namespace olbrax {

inline constexpr std::size_t kControlCodeMax = 3;

// A control code as the control file's key holds it: blanks around it dropped, upper case, at
// most 3 characters, and a code that starts with a digit right-aligned in 3 with blanks (" 31").
Text NormaliseControlCode(std::string_view code);

// Looks up the control a typed code names (definition set open): first under its normalised
// form, then under the code as typed (upper case, without blanks), the form an edit window that
// did not normalise stored, so that such older controls are still found. `found` and `ref` as the
// register's find; when found, KontrRec holds the control and its KodNr is the code as stored.
void FindControlCode(std::string_view code, std::int32_t& ref, bool& found);

}  // namespace olbrax
