#pragma once
// A number that can be typed and stepped: a text box paired with a vertical scroll bar
// used as a spin. The number shown is K minus the spin's value, so the upper arrow (which
// lowers the value) raises the number.

#include <cstdint>
#include <functional>

#include "platform/controls.h"

namespace pav::config {

struct NumberBoxRule {
  int k;
  int low, high;        // the number range
  bool boxUpdatesSpin;  // a typed number moves the spin
};

constexpr NumberBoxRule kDelayRule{61, 1, 60, true};
constexpr NumberBoxRule kDefaultTimeRule{1000, 0, 999, true};
constexpr NumberBoxRule kMaxTimeRule{10000, 1, 9999, true};  // seconds
constexpr NumberBoxRule kRefreshRule{1000, 0, 999, true};    // minutes; 0 never
constexpr NumberBoxRule kRebootHourRule{24, 0, 23, false};
constexpr NumberBoxRule kRebootMinuteRule{60, 0, 59, false};

// Connects the box and its spin by the rule; changed (may be empty) runs after every
// change of either.
void BindNumberBox(ui::TextBox& box, ui::ScrollBar& spin, NumberBoxRule rule,
                   std::function<void()> changed);
// Sets the spin from a number, limited to the rule's range first.
void SetSpinFromNumber(ui::ScrollBar& spin, NumberBoxRule rule, std::int64_t number);
// The number a box change reads: the number at the start of the text, rounded half to
// even, limited to the range.
int BoxNumber(const std::string& text, NumberBoxRule rule);

}  // namespace pav::config
