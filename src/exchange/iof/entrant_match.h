// The entrant a person or team of an IOF message stands for.
//
// A person is the entrant its Person Id was stored with, else the one its entry's Id was stored
// with; many entry systems write neither, and then an entrant of the same name, club and class
// (and birth date, when both have one) is the same person. A team is the entrant of its entry's
// Id, else of the same team name, club and class. An entrant found or added for one record of a
// file is not found again by name for another: two runners of one name in one club and class
// stay two.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "base/text.h"
#include "exchange/iof/message.h"

namespace olbrax::iof {

class IdRegister;

class EntrantMatch {
 public:
  explicit EntrantMatch(const IdRegister& ids) : ids_(ids) {}

  // The entrant's record number, or 0. `name` is the person's name as stored, `club` and
  // `klass` the record numbers the message's club and class have (0: not stored).
  std::int32_t Person(const PersonItem& p, const std::string& entry_id, const Text& name, std::int32_t club,
                      std::int32_t klass);
  std::int32_t Team(const std::string& entry_id, const std::string& team_name, std::int32_t club, std::int32_t klass);
  // The entrant of an entry Id, or of a person's or team's name (upper case) in a class (any
  // club), or 0.
  std::int32_t ByEntryId(const std::string& entry_id);
  std::int32_t InClass(const Text& name, std::int32_t klass, bool team);
  // The entrant is taken by a record of this file (added or found), as what it is now.
  void Claim(std::int32_t ref);

 private:
  using Key = std::tuple<Text, std::int32_t, std::int32_t>;  // name, club, class
  void Index();
  // Whether `ref` is a live entrant that still holds the check of `entry`.
  bool Holds(std::int32_t ref, const Text& check) const;
  std::int32_t Unclaimed(const std::multimap<Key, std::int32_t>& index, const Key& key, const std::string& birth) const;

  const IdRegister& ids_;
  bool indexed_ = false;
  std::multimap<Key, std::int32_t> persons_, teams_;
  std::map<std::string, std::int32_t> entry_ids_;
  std::map<std::string, std::int32_t> other_ids_;  // a person's ids beside the first
  std::set<std::int32_t> claimed_;
};

}  // namespace olbrax::iof
