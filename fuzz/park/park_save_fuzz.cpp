// Fuzzes the park save reader with any bytes as the text of "vandu-save": the answer is a layout that
// fits the park (24 blocks, every entry "" or a building of the catalogue) or a refusal with a reason;
// a crash, a sanitizer report or a layout that breaks those rules is a fault.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "park/park_save_reader.h"

namespace {

bool IsKnownItem(const std::string& itemId) {
  static const char* const known[] = {"1_0", "1_1", "1_2", "2_0", "2_1", "3_4", "4_10"};
  for (const char* id : known) {
    if (itemId == id) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const ParkSaveRule rule{24, IsKnownItem};
  const ParkSaveRead read = ReadParkSave(text, rule);
  if (!read.Layout) {
    if (read.Refusal.empty()) std::abort();
    return 0;
  }
  if (!read.Layout->empty() && read.Layout->size() != rule.BlockCount) std::abort();
  for (const auto& entry : *read.Layout) {
    if (!entry.empty() && !IsKnownItem(entry)) std::abort();
  }
  return 0;
}
