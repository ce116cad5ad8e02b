// Fonts of the configuration on Qt fonts: ApplyFont sets a QFont from a FontSpec (the height,
// in pixels at 96 per inch, decides the size), CaptureFont stores a QFont back, ApplyLogFont
// takes face and height from a logical font.
#pragma once

#include <QFont>

#include "printing/config/config_layout.h"

namespace olbrax {

void ApplyFont(const FontSpec& spec, QFont& font);
void CaptureFont(const QFont& font, FontSpec& spec);

// The font a font dialog starts at for a stored font: the stored size and style, in the face
// this computer draws it with. The faces the configuration names (Arial, Courier New) are
// seldom installed on Linux; fontconfig stands a metric-compatible face in for them (Liberation
// Sans, Liberation Mono), which is the face the dialog can show and select.
QFont InstalledFont(const FontSpec& spec);
// Stores a font chosen in a font dialog that started at `offered` (InstalledFont(spec)): a
// choice of the very font offered (face, size as the dialog rounds it, style) stores nothing;
// a choice in the face that stands in for the stored one keeps the stored face name and pitch.
void CaptureChosenFont(const QFont& chosen, const QFont& offered, FontSpec& spec);

// The parts of a logical font that ApplyLogFont uses.
struct LogFont {
  int height = 0;  // pixels at 96 per inch, negative = character height
  std::uint8_t charset = 1;
  Text face;
};
void ApplyLogFont(const LogFont& log, QFont& font);

}  // namespace olbrax
