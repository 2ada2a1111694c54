#include "platform/pc/machine.h"

#include <gtest/gtest.h>
