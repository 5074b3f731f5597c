// The files nodes leave each other: page.dat's slot table, a page file and a duel file. The first
// byte says which. A page written again from what was read reads the same; a duel message is
// one that the game can act on, or none.
#include <cstdint>
#include <string>

#include "common/pages.h"
#include "common/slots.h"
#include "fuzz/support/fuzz_dir.h"

namespace {

void SlotTableFile(std::string_view bytes) {
  auto& scratch = fuzz::ScratchDir::Get();
  scratch.Put(PageFileName, bytes);
  const SlotTable table = skarn::ReadSlotTable(scratch.Dir());
  const int taken = skarn::CountTakenSlots(table);
  fuzz::Require(taken >= 0 && taken <= PageSlotCount, "the slots taken are counted within 1..100");
}

void PageFile(std::string_view bytes) {
  auto& scratch = fuzz::ScratchDir::Get();
  scratch.Put(skarn::SlotPageFile(7), bytes);
  const auto page = skarn::TakePage(scratch.Dir(), 7);
  fuzz::Require(page.has_value(), "a page file that is there is taken");
  fuzz::Require(!scratch.Dir().Exists(skarn::SlotPageFile(7)), "a page taken is gone");
  const skarn::Bytes written = skarn::EncodePage(*page);
  const skarn::Page again = skarn::DecodePage(written);
  fuzz::Require(again.Kind == page->Kind, "a page written again keeps its kind");
  fuzz::Require(skarn::EncodePage(again) == written,
                "a page written again from what was read reads the same");
}

void DuelFile(std::string_view bytes) {
  const auto message = skarn::DecodeDuelMessage(bytes);
  if (!message) return;
  fuzz::Require(message->Amount >= -999999999 && message->Amount <= 999999999,
                "a duel amount has at most nine digits");
  std::string written(1, message->Kind);
  if (message->Kind == 'H') written += message->Attack;
  written += std::to_string(message->Amount) + "\r\n";
  const auto again = skarn::DecodeDuelMessage(written);
  fuzz::Require(again && again->Kind == message->Kind && again->Attack == message->Attack &&
                    again->Amount == message->Amount,
                "a duel message written again reads the same");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::PickReader(data, size, {SlotTableFile, PageFile, DuelFile});
  return 0;
}
