#include "config/number_box.h"

#include <algorithm>
#include <string>
#include <utility>

#include "document/conversions.h"

namespace pav::config {

int BoxNumber(const std::string& text, NumberBoxRule rule) {
  double n = document::RoundHalfEven(document::LeadingNumber(text));
  return static_cast<int>(
      std::clamp(n, static_cast<double>(rule.low), static_cast<double>(rule.high)));
}

void SetSpinFromNumber(ui::ScrollBar& spin, NumberBoxRule rule, std::int64_t number) {
  std::int64_t n = std::clamp<std::int64_t>(number, rule.low, rule.high);
  spin.SetValue(rule.k - static_cast<int>(n));
}

void BindNumberBox(ui::TextBox& box, ui::ScrollBar& spin, NumberBoxRule rule,
                   std::function<void()> changed) {
  box.onChange = [&box, &spin, rule, changed] {
    if (rule.boxUpdatesSpin) spin.SetValue(rule.k - BoxNumber(box.Text(), rule));
    if (changed) changed();
  };
  spin.onChange = [&box, &spin, rule, changed = std::move(changed)] {
    box.SetText(std::to_string(rule.k - spin.Value()));
    if (changed) changed();
  };
}

}  // namespace pav::config
