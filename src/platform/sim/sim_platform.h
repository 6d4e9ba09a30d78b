#pragma once
// The simulated platform: a clock that tests set and advance, timers whose ticks a test
// delivers, in-memory windows, a scripted cursor, scripted browsers and dialogs.
// Filled by the run-engine work.
