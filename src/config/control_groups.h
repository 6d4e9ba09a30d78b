#pragma once
// Enabling and showing a group of controls together.

#include <initializer_list>

#include "platform/controls.h"

namespace pav::config {

inline void SetEnabledAll(std::initializer_list<ui::Control*> controls, bool enabled) {
  for (ui::Control* c : controls) c->SetEnabled(enabled);
}

inline void SetVisibleAll(std::initializer_list<ui::Control*> controls, bool visible) {
  for (ui::Control* c : controls) c->SetVisible(visible);
}

}  // namespace pav::config
