#include "platform/sim/sim_platform.h"
