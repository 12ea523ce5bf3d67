// The capture thread driven directly, as the voice recording functions and
// hosts drive it.
#include <gtest/gtest.h>
#include "Melvox.h"
#include "RecorderFixtures.h"
