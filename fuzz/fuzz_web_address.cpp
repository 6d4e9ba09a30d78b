// Random text taken as a web address and as a list entry by the navigation filter's
// normaliser. Checks: no crash; an address's normalised text reads back as itself; an
// include entry written as that text admits the address, and an exclude entry written as
// the address refuses it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "document/address_rules.h"
#include "platform/web_address.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pav;
  const std::string text(reinterpret_cast<const char*>(data), size);
  (void)platform::AddressForms(text);
  (void)platform::EntryForms(text);
  const auto address = platform::ParseWebAddress(text);
  if (!address || address->host.empty() || address->anySubdomain) return 0;
  const std::string normalised = platform::NormalisedText(*address);
  const auto again = platform::ParseWebAddress(normalised);
  if (!again || platform::NormalisedText(*again) != normalised) std::abort();

  document::Presentation p;
  p.Includes = {{normalised}};
  if (document::DecideAddress(p, text, {}).refused) std::abort();
  p.Includes.clear();
  p.Excludes = {{text}};
  if (!document::DecideAddress(p, text, {}).refused) std::abort();
  return 0;
}
