// Collects the table lookups that bind nothing (PlacedSprites::unbound_),
// so that a screens test fails on a misspelt element name.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "module/game/screens/placement.h"

struct PlacedSpritesTestAccess {
  // "element: why", in the order they came since watch().
  static std::vector<std::string>& unbound() {
    static std::vector<std::string> reports;
    return reports;
  }
  static void watch() {
    unbound().clear();
    PlacedSprites::unbound_ = [](std::string_view element, const char* why) {
      unbound().push_back(std::string(element) + ": " + why);
    };
  }
  static void stop() { PlacedSprites::unbound_ = nullptr; }
  // The reports since watch() or the last take, which it clears.
  static std::vector<std::string> take() { return std::exchange(unbound(), {}); }
  // Fails the running test on each report left (a screen asked its table
  // for a row it lacks: a misspelt name), and stops watching.
  static void expectNoneAndStop() {
    for (const std::string& report : take()) ADD_FAILURE() << "table lookup bound nothing: " << report;
    stop();
  }
};
