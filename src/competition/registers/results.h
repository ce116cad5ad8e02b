// The text of a result time and the course allocation of relay teams.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "base/text.h"

namespace olbrax {

struct TKlassRec;

// A time as the lists show it (at most 10 characters): the status words of runners without a
// valid time, "Struken" for a struck class, otherwise the time in `format`.
Text ResultText(int format, std::int32_t time, int stage);
// The same for the class `klass` rather than the class buffer: for lists written from a copy of
// the data while a command uses the buffers.
Text ResultText(const TKlassRec& klass, int format, std::int32_t time, int stage);

// Whether a running time is a time that takes a place: neither missing nor a status.
bool IsPlacedTime(std::int32_t time);
// The order of results in a list: placed times, fastest first; then the statuses 0..7 in the
// order of their codes; then no result (0, or 5999948 "no time"). Negative when `a` comes
// first, 0 when they tie.
int CompareResults(std::int32_t a, std::int32_t b);

// The record numbers of the entrants of each class, by the class's record number, read from the
// whole entrant file (it has no index by class). The entrant buffer is as before. False when a
// read failed.
bool EntrantsOfClasses(std::map<std::int32_t, std::vector<std::int32_t>>& out);

// The best valid running time of `stage` (0: the total) at intermediate time `d` among the
// entrants in records `refs`, leaving out the one in record `skip` (whose new time the caller has
// not stored yet): the time and its entrant's record number, or no time and 0 when none has one.
// The entrant buffer is as before. False when a read failed.
bool ClassBest(const std::vector<std::int32_t>& refs, int stage, int d, std::int32_t skip, std::int32_t& time,
               std::int32_t& ref);

// One leg order: value j (leg j) is the number of the class's course that leg runs.
using LegOrder = std::array<std::int16_t, 5>;
using AllocationTable = std::array<LegOrder, 250>;

// The allocation of the class in KlassRec for team positions 1..250 (index 0..249): from the
// allocation file of the competition when it has rows for the class, otherwise every permitted
// order of the class's allocation digits spread over the teams.
void RelayAllocation(AllocationTable& table);

}  // namespace olbrax
