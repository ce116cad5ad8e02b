#include "competition/dialogs/control_edit.h"

#include "competition/registers/control_code.h"
#include "competition/registers/definitions.h"
#include "competition/registers/register_find.h"

namespace olbrax {

ControlEdit::ControlEdit(bool adding) : EditForm(adding), saved_(KontrRec) {
  code = KontrRec.KodNr.get();
  for (int i = 0; i < kColumns; ++i) columns[static_cast<std::size_t>(i)] = KontrRec.R[i].get();
}

bool ControlEdit::Ok() {
  Text key = NormaliseControlCode(code);
  if (key.empty()) return Refuse(Text(kCodeMissing), kCode);
  // The look-up reads a control it finds into KontrRec: keep the edited record's buffer, whose
  // position fields the window does not show.
  const TKontrRec edited = KontrRec;
  std::int32_t ref = 0;
  bool found = false;
  // The control's own code keeps the form it is stored under, so that OK without a change
  // changes nothing, also for a control stored before codes were normalised.
  const Text own = saved_.KodNr.get();
  if (!adding && !own.empty() && NormaliseControlCode(own) == key) {
    key = own;
    bool at_end = false;
    FindControl(kFindExact, key, ref, at_end, found);
  } else {
    FindControlCode(key, ref, found);
  }
  // The message names the code as the other control is stored.
  const Text taken = found ? KontrRec.KodNr.get() : Text();
  KontrRec = edited;
  if (found) return Refuse(ControlExistsText(taken), kCode);
  KontrRec.KodNr.set(key);
  for (int i = 0; i < kColumns; ++i) KontrRec.R[i].set(Cut(UpStr(columns[static_cast<std::size_t>(i)]), kColumnMax));
  return true;
}

}  // namespace olbrax
