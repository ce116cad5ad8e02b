// A competition for the results server's tests, filled by the program's own import, and the copy
// of it that the server answers from.
#pragma once

#include <string>
#include <vector>

#include "exchange/import.h"
#include "server/results_snapshot.h"
#include "../exchange/iof_fixture.h"

namespace olbrax::test {

// The import log goes to `log` (the IOF fixture's), and exports are validated as there.
class ServerDataTest : public IofDataTest {
 protected:
  // A competition of `stages` stages, names shown as stored.
  void Competition(int stages = 1) {
    AddCompetition("V\xE5rsprinten", "", stages);
    InfoRec.gemen = 0;
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    WriteFileBytes(dir.path() / name, bytes);
    return (dir.path() / name).string();
  }
  void Import(const std::string& bytes) { ASSERT_TRUE(ImportFiles(nullptr, {Write("in.txt", bytes)})); }
  // The copy the server would answer from now.
  server::ResultsSnapshot Copy() {
    auto slot = std::make_shared<server::SnapshotSlot>();
    server::SnapshotPublisher publisher(slot);
    return *slot->Current();
  }
};

// A class of one stage (first start at minute 60, interval 60 s) and one of two stages.
inline std::string ClassLine(const std::string& name) {
  return name + ",,0,0,1,0,05:00,09:00,60,4500,A,60,1,1,1,1,0,3,3,\r\n";
}
inline std::string TwoStageClassLine(const std::string& name) {
  return name + ",,0,0,2,0,05:00,09:00,60,120,4200,4000,A,B,60,60,1,1,1,1,1,1,1,1,0,0,3,3,3,,\r\n";
}

}  // namespace olbrax::test
