/*
 * Checks that a second stack of layers gets parts of its own, and that ending its scope makes the
 * outer stack's changed values reachable again.
 */
#include "base/session_layer.h"

#include <gtest/gtest.h>

#include "base/base_parts.h"

namespace {

struct CounterParts {
    int value = 7;
};
using CounterLayers = SessionLayer<CounterParts, BaseLayers>;

int& Value() {
    return InstalledParts<CounterParts>::Get().value;
}

TEST(SessionLayer, ALayerInstallsFreshPartsAndItsEndPutsBackTheOuterOnes) {
    const CounterLayers outer;
    Value() = 1;
    Settings().hex_display = 1;
    {
        const CounterLayers inner;
        EXPECT_EQ(Value(), 7);
        EXPECT_EQ(Settings().hex_display, 0) << "the layers below are fresh too";
        Value() = 2;
        // Had the inner stack shared the outer's settings, this 0 would show in the check after
        // the block.
        Settings().hex_display = 0;
    }
    EXPECT_EQ(Value(), 1);
    EXPECT_EQ(Settings().hex_display, 1);
}

}  // namespace
