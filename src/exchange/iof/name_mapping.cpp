/*
 * Turns an incoming name or control id into text that fits a fixed-width field. It cuts the text
 * to the width and, when the cut text is already taken, tries numbered forms until `taken` reports
 * a free one.
 */
#include "exchange/iof/name_mapping.h"

#include "exchange/exchange_format.h"

namespace olbrax::iof {

Text MapName(std::string_view name, std::size_t width, const Taken& taken) {
  Text up = UpStr(name);
  if (up.size() <= width) return up;
  Text cut = up.substr(0, width);
  if (!taken(cut)) return cut;
  // Example: at width 8, "MEN 21 LONG" is cut to "MEN 21 L"; when that is taken, n=2 gives "MEN
  // 21~2". An empty numbered form ends the search.
  for (int n = 2; n < 1000; ++n) {
    Text candidate = NumberedName(up, width, n);
    if (candidate.empty()) break;
    if (!taken(candidate)) return candidate;
  }
  return {};
}

Text NumberedName(std::string_view up, std::size_t width, int n) {
  Text suffix = "~" + std::to_string(n);
  if (suffix.size() >= width) return {};
  return Text(up.substr(0, std::min(up.size(), width - suffix.size()))) + suffix;
}

Text MapControlCode(std::string_view id, const Taken& taken) {
  Text up = UpStr(id);
  std::size_t zeros = 0;
  while (zeros + 1 < up.size() && up[zeros] == '0') ++zeros;
  up.erase(0, zeros);
  if (up.size() <= kControlCodeWidth) return NormaliseControlCode(up);
  Text first = NormaliseControlCode(up.substr(0, kControlCodeWidth));
  if (!taken(first)) return first;
  for (int n = 1; n <= 99; ++n) {
    Text candidate = "Z" + ZeroStr(n, 2);
    if (!taken(candidate)) return candidate;
  }
  return {};
}

}  // namespace olbrax::iof
