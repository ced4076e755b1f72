// For tests and benchmarks: the spawn runner of a Spawn element at (x, y)
// with an Animation, placed where it stands as a layer places it, together
// with the document that holds its element.
#pragma once

#include <pugixml.hpp>

#include <memory>
#include <string>

#include "module/game/world/runners/spawn_runner.h"

struct PlacedSpawn {
  explicit PlacedSpawn(double x, double y, const std::string& animation = "", const std::string& name = "") {
    pugi::xml_node spawn = document.append_child("Spawn");
    spawn.append_attribute("X") = x;
    spawn.append_attribute("Y") = y;
    spawn.append_attribute("Name") = name.c_str();
    if (!animation.empty()) spawn.append_attribute("Animation") = animation.c_str();
    runner = std::make_unique<SpawnRunner>(spawn);
    runner->placeAt(Point3D{});
    runner->saveStartState(Point3D{});
  }
  SpawnRunner* get() const { return runner.get(); }

  pugi::xml_document document;
  std::unique_ptr<SpawnRunner> runner;
};
