/*
 * Translates between the configuration's stored font records and Qt fonts in both directions.
 * ApplyFont writes a FontSpec onto a QFont, and CaptureFont reads one back with a negative height.
 * InstalledFont and CaptureChosenFont wrap these two around a font dialog, so that a face the
 * system substitutes does not overwrite the stored name. ApplyLogFont passes a logical font
 * through ApplyFont and keeps only the boldness of the font it changes.
 */
#include "printing/config_fonts.h"

#include <cmath>
#include <cstdlib>

#include <QFontInfo>

#include "platform/qt/qtext.h"

namespace olbrax {

namespace {
// A cell height (positive) is about 1.15 times the character height of the usual faces.
constexpr double kCellToEm = 1.15;
}

void ApplyFont(const FontSpec& spec, QFont& font) {
  // Colour and character set have no place on a QFont; the order size, height, face, pitch,
  // style leaves the height deciding the size, as the stored settings expect.
  if (spec.size > 0) font.setPointSize(spec.size);
  if (spec.height != 0) {
    // Example: a stored cell height of 23 gives 23 / 1.15 = 20 pixels, and 20 * 72 / 96 = 15
    // points; a height of -20 skips the division and also gives 15 points.
    double px = std::abs(spec.height);
    if (spec.height > 0) px /= kCellToEm;
    font.setPointSizeF(px * 72.0 / 96.0);
  }
  Text face = spec.name.get();
  if (!face.empty()) font.setFamily(platform::ToQ(face));
  // Any pitch value but 2 clears fixed pitch, so every other stored pitch ends up proportional.
  font.setFixedPitch(spec.pitch == 2);
  if (spec.pitch == 2) font.setStyleHint(QFont::Monospace);
  font.setBold(spec.style & 1);
  font.setItalic(spec.style & 2);
  font.setUnderline(spec.style & 4);
  font.setStrikeOut(spec.style & 8);
}

void CaptureFont(const QFont& font, FontSpec& spec) {
  spec.charset = 1;
  spec.color = 0;
  // A font sized in pixels reports a point size of -1, so its pixels are turned into points at 96
  // per inch.
  double pt = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 72.0 / 96.0;
  spec.size = static_cast<std::int32_t>(std::lround(pt));
  // Example: 12 points is stored as the character height -16.
  spec.height = -static_cast<std::int32_t>(std::lround(pt * 96.0 / 72.0));
  spec.name.set(platform::FromQ(font.family()).substr(0, 80));
  spec.pitch = font.fixedPitch() ? 2 : 0;
  spec.style = static_cast<std::uint8_t>((font.bold() ? 1 : 0) | (font.italic() ? 2 : 0) |
                                         (font.underline() ? 4 : 0) | (font.strikeOut() ? 8 : 0));
}

QFont InstalledFont(const FontSpec& spec) {
  QFont font;
  ApplyFont(spec, font);
  // QFontInfo reports the face actually matched, so the returned font names the face the dialog
  // can select.
  font.setFamily(QFontInfo(font).family());
  return font;
}

void CaptureChosenFont(const QFont& chosen, const QFont& offered, FontSpec& spec) {
  const bool same_face = chosen.family() == offered.family();
  if (same_face && qRound(chosen.pointSizeF()) == qRound(offered.pointSizeF()) && chosen.bold() == offered.bold() &&
      chosen.italic() == offered.italic() && chosen.underline() == offered.underline() &&
      chosen.strikeOut() == offered.strikeOut())
    return;
  const FontSpec stored = spec;
  CaptureFont(chosen, spec);
  if (same_face) {
    spec.name = stored.name;
    spec.pitch = stored.pitch;
  }
}

void ApplyLogFont(const LogFont& log, QFont& font) {
  FontSpec spec{};
  spec.charset = log.charset;
  spec.height = log.height;
  spec.name.set(log.face);
  spec.style = font.bold() ? 1 : 0;
  ApplyFont(spec, font);
}

}  // namespace olbrax
