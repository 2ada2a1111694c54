#pragma once
// The one fixture of every test that uses the composer's state: a fresh session of the layers
// the test's folder can see (ComposerSession in app/, PlayerLayers in player/, SongLayers in
// song/, ...), built before the rest of the test's fixture and destroyed after it. A fresh
// session holds what start-up leaves before the card: default settings, a cleared Song, a
// stopped Player, an empty clipboard and editor table, no Song open.
#include <gtest/gtest.h>

template <typename Layers>
class SessionTest : public ::testing::Test {
  protected:
    Layers session_;
};
