#include "data/catalogue.h"

#include <algorithm>

#include "data/table_layouts.h"
#include "xbase/codepage.h"

namespace {

size_t WidthOf(const char* object, const char* field) {
  return static_cast<size_t>(TableLayoutOf(object).Find(field)->width);
}

// The text cut or blank-padded to `width` bytes of the file's code page, as
// the field holds it (a letter beyond ASCII takes one byte there, two or
// more in the text).
std::string Padded(const std::string& text, size_t width) {
  const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  const Codepage& cp = Codepage::Instance();
  std::string part = (ascii ? text : cp.Utf8ToOem(text)).substr(0, width);
  part.append(width - part.size(), ' ');
  return ascii ? part : cp.OemToUtf8(part);
}

}  // namespace

size_t CardNumberWidth() {
  static const size_t width = WidthOf("Sor0000", "SOR_KAV");
  return width;
}

size_t VariantIndexWidth() {
  static const size_t width = WidthOf("Skl0000", "SKL_IND");
  return width;
}

std::string CardKey(const std::string& kav) { return Padded(kav, CardNumberWidth()); }

std::string VariantKey(const std::string& kav, const std::string& ind) {
  return CardKey(kav) + Padded(ind, VariantIndexWidth());
}

TKeyRange CardVariantRange(const std::string& kav) {
  const std::string card = CardKey(kav);
  return {card + std::string(VariantIndexWidth(), '0'), card + std::string(VariantIndexWidth(), '9')};
}
